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
echo "== interface lint and types"
npx tsc -p tsconfig.json --noEmit || status=1
npx eslint web tests/e2e bench || status=1
echo "== interface tests (vitest)"
npx vitest run || status=1
echo "== end-to-end tests (WebKitWebDriver under Xvfb)"
npx vitest run --config vitest.e2e.config.ts || status=1
exit $status
