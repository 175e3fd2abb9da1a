#!/usr/bin/env bash
# Format and static checks of the host's C++ on the lines changed against a
# base (default: main), with the build's compile commands:
#   scripts/check-host.sh [base] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-main}
build=${2:-cmake-build/test}
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check-host: no base $base, nothing to compare" >&2
  exit 0
fi
files=$(git diff --name-only --diff-filter=AM "$(git merge-base "$base" HEAD)" -- 'src/*.cpp' 'src/*.h' 'config/*.cpp' 'config/*.h' 'tests/host/*.cpp' 'tests/host/*.h' 'bench/*.cpp' || true)
if [ -z "$files" ]; then
  echo "check-host: no changed host files"
  exit 0
fi
status=0
diff_of() { git diff -U0 --no-color "$(git merge-base "$base" HEAD)" -- $files; }
formatting=$(diff_of | clang-format-diff -p1 || true)
if [ -n "$formatting" ]; then
  echo "$formatting"
  echo "check-host: changed lines are not formatted (clang-format-diff -p1 -i fixes them)" >&2
  status=1
fi
# Only files the build compiles have compile commands.
tidy_out=$(diff_of | clang-tidy-diff -p1 -path "$build" -quiet -j "$(nproc)" -iregex '.*\.cpp' 2>&1 || true)
if echo "$tidy_out" | grep -qE ': (warning|error):'; then
  echo "$tidy_out" | grep -E ': (warning|error):' -A3
  status=1
fi
exit $status
