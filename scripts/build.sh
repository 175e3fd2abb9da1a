#!/usr/bin/env bash
# Builds the interface and the host into cmake-build/<kind>, rebuilding only
# what changed since the last build of that kind in this tree.
#   scripts/build.sh release   the app as users run it
#   scripts/build.sh test      with test-only hooks and warnings as errors
#   scripts/build.sh asan      the host's test programs under AddressSanitizer and UBSan
#   scripts/build.sh tsan      the threaded host tests under ThreadSanitizer
#   scripts/build.sh fuzz      the libFuzzer targets (clang)
# The sanitizer and fuzz builds need no interface. One line per step; the
# full output goes to cmake-build/logs/build-<kind>.log. VELMORA_JOBS sets the
# number of parallel compiles (default: the cores this process may use);
# VELMORA_UNITY=OFF compiles each source on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
kind=${1:-release}

case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DVELMORA_ASSET_QUALITY=11 -DVELMORA_BUILD_TESTS=OFF) ;;
  # The test build embeds its own bundle, with the end-to-end tests' probes.
  test) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=5
               "-DVELMORA_FRONTEND_DIST=$PWD/build-test") ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=0) ;;
  tsan) flags=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE_THREAD=ON -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=0) ;;
  fuzz) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_ASSET_QUALITY=0) ;;
  *) echo "usage: scripts/build.sh release|test|asan|tsan|fuzz" >&2; exit 2 ;;
esac
# Sources compile in batches (one compiler run per batch of files): the large
# headers (GTK, JSON, GoogleTest) are read once per batch, which halves the
# compile time of a whole build. VELMORA_UNITY=OFF compiles file by file, for
# quicker rebuilds while changing one source over and over.
flags+=("-DCMAKE_UNITY_BUILD=${VELMORA_UNITY:-ON}")
jobs=${VELMORA_JOBS:-$(nproc)}
dir=cmake-build/$kind
open_log "build-$kind"

embeds_interface=0
case "$kind" in
  release) embeds_interface=1 interface_dir=build interface_args=() ;;
  test) embeds_interface=1 interface_dir=build-test interface_args=(-- --mode automation --outDir "$PWD/build-test") ;;
esac

# The interface's inputs: everything the type check and the bundle read,
# and the build settings passed through the environment.
interface_hash() {
  { inputs_hash web tests/e2e tests/unit vite.config.ts vitest.config.ts vitest.e2e.config.ts \
      tsconfig.json package.json package-lock.json scripts/thirdPartyLicenses.ts
    env | grep '^VITE_' | LC_ALL=C sort || true
  } | sha1sum | cut -d' ' -f1
}
interface_stamp=cmake-build/interface-$kind.inputs
interface_pid=""
if [ "$embeds_interface" -eq 1 ]; then
  interface_now=$(interface_hash)
  if [ ! -f "$interface_dir/index.html" ] || [ "$(cat "$interface_stamp" 2>/dev/null)" != "$interface_now" ]; then
    # Vite's output folder is emptied and rewritten, so an unchanged interface
    # is not rebuilt: new files would make the host re-embed and relink.
    (
      open_log "build-interface-$kind"
      step "build: interface (type check and bundle)" npm run --silent build "${interface_args[@]}"
      echo "$interface_now" >"$interface_stamp"
    ) &
    interface_pid=$!
  fi
fi

# The host's inputs, with the interface it embeds and the build's flags.
host_hash() {
  { inputs_hash CMakeLists.txt src config tests/host tests/fuzz
    echo "${flags[*]}"
    [ "$embeds_interface" -eq 0 ] || cat "$interface_stamp" 2>/dev/null || true
  } | sha1sum | cut -d' ' -f1
}
host_now=$(host_hash)
host_stamp=$dir/.velmora-inputs

finish_interface() {
  [ -z "$interface_pid" ] && return 0
  local status=0
  wait "$interface_pid" || status=$?
  interface_pid=""
  host_now=$(host_hash)
  return "$status"
}

if [ -z "$interface_pid" ] && [ -f "$dir/build.ninja" ] && [ "$(cat "$host_stamp" 2>/dev/null)" = "$host_now" ]; then
  echo "build: host ($kind) unchanged"
  exit 0
fi

# One configure per build folder, reused by later builds (the build itself
# configures again when a CMakeLists.txt changes).
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.velmora-flags" 2>/dev/null)" != "${flags[*]}" ]; then
  rm -f "$host_stamp"
  step "build: configure ($kind)" cmake -S . -B "$dir" -G Ninja "${flags[@]}" || { finish_interface || true; exit 1; }
  echo "${flags[*]}" >"$dir/.velmora-flags"
fi

case "$kind" in
  asan) targets=(velmora_unit_tests velmora_plugin_tests velmora_runtime_tests) ;;
  tsan) targets=(velmora_unit_tests velmora_runtime_tests) ;;
  fuzz) mapfile -t targets < <(ninja -C "$dir" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p') ;;
  *) targets=(all) ;;
esac

if [ -n "$interface_pid" ]; then
  # While the interface builds, compile every object that does not wait for
  # it (the executable's own objects are ordered after the asset table).
  mapfile -t objects < <(ninja -C "$dir" -t targets all |
    sed -n 's/^\([^:]*\.o\): .*/\1/p' | grep -v -e 'generated/assets' -e 'CMakeFiles/velmora.dir/' -e 'CMakeFiles/bench_')
  object_status=0
  step "build: host objects ($kind)" ninja -C "$dir" -j "$jobs" "${objects[@]}" || object_status=$?
  finish_interface || exit 1
  [ "$object_status" -eq 0 ] || exit 1
fi
step "build: host ($kind)" cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
echo "$host_now" >"$host_stamp"
