#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds Velmora with its test
# hooks and runs every test: host unit and window tests (ctest), interface
# tests (Vitest) and end-to-end tests of the real app (WebKitWebDriver, Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh test

export VELMORA_BINARY="$PWD/cmake-build/test/velmora"
status=0
echo "== host tests (ctest)"
ctest --test-dir cmake-build/test --output-on-failure -j "$(nproc)" || status=1
# Debug builds of the host's test programs only (a few minutes each on a
# loaded machine): memory errors and undefined behaviour in every host test,
# data races in the threaded ones.
echo "== host tests under AddressSanitizer and UBSan"
if scripts/build.sh asan >/dev/null; then
  for t in unit plugin runtime; do
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "cmake-build/asan/tests/host/velmora_${t}_tests" --gtest_brief=1 || status=1
  done
else
  status=1
fi
echo "== threaded host tests under ThreadSanitizer"
if scripts/build.sh tsan >/dev/null; then
  export TSAN_OPTIONS="suppressions=$PWD/tests/host/tsan.supp halt_on_error=1"
  cmake-build/tsan/tests/host/velmora_runtime_tests --gtest_brief=1 || status=1
  cmake-build/tsan/tests/host/velmora_unit_tests --gtest_brief=1 \
    --gtest_filter='Dispatch*:WriteMode*:Arena*:*Clipboard*:Download*:*Stall*' || status=1
  unset TSAN_OPTIONS
else
  status=1
fi
echo "== fuzz targets (libFuzzer, 20 s each)"
if scripts/build.sh fuzz >/dev/null; then tests/fuzz/run.sh cmake-build/fuzz 20 || status=1; else status=1; fi
echo "== host format and static checks (lines changed against main)"
scripts/check-host.sh main cmake-build/test || status=1
echo "== interface lint and types"
npx tsc -p tsconfig.json --noEmit || status=1
npx eslint web tests/e2e bench || status=1
echo "== interface tests (vitest)"
npx vitest run || status=1
echo "== end-to-end tests (WebKitWebDriver under Xvfb)"
npx vitest run --config vitest.e2e.config.ts || status=1
exit $status
