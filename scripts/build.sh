#!/usr/bin/env bash
# Builds the interface and the host into cmake-build/<kind>.
#   scripts/build.sh release   the app as users run it
#   scripts/build.sh test      with test-only hooks and warnings as errors
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}

npm run --silent build

case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DVELMORA_ASSET_QUALITY=11 -DVELMORA_BUILD_TESTS=OFF) ;;
  test) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TEST_HOOKS=ON -DVELMORA_WERROR=ON -DVELMORA_ASSET_QUALITY=5) ;;
  *) echo "usage: scripts/build.sh release|test" >&2; exit 2 ;;
esac
cmake -S . -B "cmake-build/$kind" -G Ninja "${flags[@]}" >/dev/null
cmake --build "cmake-build/$kind"
