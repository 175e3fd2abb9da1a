#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds Velmora with its test
# hooks and runs every test: host unit and window tests (ctest), the host's
# tests under the sanitizers, the fuzz targets, interface tests (Vitest) and
# end-to-end tests of the real app (WebKitWebDriver, Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
logs=$PWD/cmake-build/logs
mkdir -p "$logs"
cores=$(nproc)

# The sanitizer and fuzz builds need no interface and nothing waits on them
# until the end: they build beside each other, the test build and the first
# tests, at low priority, sharing the cores between them.
variants=(asan tsan fuzz)
variant_jobs=$(( cores / ${#variants[@]} ))
[ "$variant_jobs" -ge 1 ] || variant_jobs=1
declare -A variant_pid
for v in "${variants[@]}"; do
  VELMORA_JOBS=$variant_jobs nice -n 15 scripts/build.sh "$v" >"$logs/variant-$v.out" 2>&1 &
  variant_pid[$v]=$!
done

status=0
# The type check runs inside the interface build (and its success is kept
# with the unchanged inputs), so it does not run again below.
scripts/build.sh test

export VELMORA_BINARY="$PWD/cmake-build/test/velmora"
echo "== host tests (ctest)"
ctest --test-dir cmake-build/test --output-on-failure -j "$cores" || status=1
echo "== host format and static checks"
scripts/check-host.sh || status=1
# Every host file's format as well (under a second): a landing whose own lines
# were checked cannot leave older lines unformatted behind it.
scripts/check-host.sh --all || status=1
echo "== interface lint"
npx eslint web tests/e2e bench || status=1
echo "== interface tests (vitest)"
npx vitest run || status=1
echo "== end-to-end tests (WebKitWebDriver under Xvfb)"
npx vitest run --config vitest.e2e.config.ts || status=1

declare -A built
for v in "${variants[@]}"; do
  if wait "${variant_pid[$v]}"; then
    built[$v]=1
  else
    built[$v]=0
    cat "$logs/variant-$v.out"
    echo "build of the $v variant FAILED"
    status=1
  fi
done

# run_quiet NAME COMMAND...: runs COMMAND with its output in a file, and
# prints it only when the command fails.
run_quiet() {
  local name=$1
  shift
  if "$@" >"$logs/$name.out" 2>&1; then
    echo "$name: passed"
  else
    cat "$logs/$name.out"
    echo "$name: FAILED"
    return 1
  fi
}

# Memory errors and undefined behaviour in the host's tests, data races in
# the threaded ones, and the fuzz targets: all at once, each on its own.
echo "== host tests under AddressSanitizer and UBSan, under ThreadSanitizer; fuzz targets (20 s each)"
pids=()
if [ "${built[asan]}" -eq 1 ]; then
  for t in unit plugin runtime; do
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_quiet "asan-$t" "cmake-build/asan/tests/host/velmora_${t}_tests" --gtest_brief=1 &
    pids+=($!)
  done
fi
if [ "${built[tsan]}" -eq 1 ]; then
  export TSAN_OPTIONS="suppressions=$PWD/tests/host/tsan.supp halt_on_error=1"
  run_quiet tsan-runtime cmake-build/tsan/tests/host/velmora_runtime_tests --gtest_brief=1 &
  pids+=($!)
  run_quiet tsan-unit cmake-build/tsan/tests/host/velmora_unit_tests --gtest_brief=1 \
    --gtest_filter='Dispatch*:WriteMode*:Arena*:*Clipboard*:Download*:*Stall*' &
  pids+=($!)
  unset TSAN_OPTIONS
fi
if [ "${built[fuzz]}" -eq 1 ]; then
  tests/fuzz/run.sh cmake-build/fuzz 20 &
  pids+=($!)
fi
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
