#!/usr/bin/env bash
# Builds the interface and the host into cmake-build/<kind>.
#   scripts/build.sh release   the app as users run it
#   scripts/build.sh test      with test-only hooks and warnings as errors
#   scripts/build.sh fuzz      the libFuzzer targets (clang), no interface
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}

case "$kind" in asan|tsan|fuzz) ;; *) npm run --silent build ;; esac

case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DVELMORA_ASSET_QUALITY=11 -DVELMORA_BUILD_TESTS=OFF) ;;
  test) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=5) ;;
  # Sanitizer builds: only the host's test programs (no interface, no app).
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=0) ;;
  tsan) flags=(-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE_THREAD=ON -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=0) ;;
  fuzz) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_ASSET_QUALITY=0) ;;
  *) echo "usage: scripts/build.sh release|test|asan|tsan|fuzz" >&2; exit 2 ;;
esac
cmake -S . -B "cmake-build/$kind" -G Ninja "${flags[@]}" >/dev/null
case "$kind" in
  asan) cmake --build "cmake-build/$kind" --target velmora_unit_tests velmora_plugin_tests velmora_runtime_tests ;;
  tsan) cmake --build "cmake-build/$kind" --target velmora_unit_tests velmora_runtime_tests ;;
  fuzz) cmake --build "cmake-build/$kind" --target fuzz_bridge fuzz_asset_path fuzz_channel_request fuzz_tensor_args ;;
  *) cmake --build "cmake-build/$kind" ;;
esac
