#!/usr/bin/env bash
# Format and static checks of the host's C++:
#   scripts/check-host.sh [base] [build-dir]   the lines changed since the base
#   scripts/check-host.sh --all                the format of every file
# The static check (clang-tidy) uses the build's compile commands. Without a
# base (nor VELMORA_CHECK_BASE): on a branch, the changes since it parted from
# main; on main itself, what its last landing brought: the changes since the
# merge base of the last merge's parents, or since the commit before when the
# last commit is no merge.
set -euo pipefail
cd "$(dirname "$0")/.."
paths=('src/*.cpp' 'src/*.h' 'config/*.cpp' 'config/*.h' 'tests/host/*.cpp' 'tests/host/*.h'
       'tests/fuzz/*.cpp' 'bench/*.cpp')

if [ "${1:-}" = "--all" ]; then
  mapfile -t all_files < <(git ls-files -- "${paths[@]}")
  format_out=$(mktemp)
  status=0
  if ! clang-format --dry-run -Werror "${all_files[@]}" 2>"$format_out"; then
    grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$format_out" | cut -d: -f1 | sort -u | sed 's/$/: not formatted/'
    echo "check-host: files are not formatted (clang-format -i fixes them)" >&2
    status=1
  fi
  rm -f "$format_out"
  exit $status
fi

base=${1:-${VELMORA_CHECK_BASE:-}}
build=${2:-cmake-build/test}
status=0
main=main
git rev-parse -q --verify 'main^{commit}' >/dev/null || main=origin/main
if [ -z "$base" ]; then
  if git rev-parse -q --verify "$main^{commit}" >/dev/null && ! git merge-base --is-ancestor HEAD "$main"; then
    base=$(git merge-base "$main" HEAD)
  elif [ "$(git rev-list --parents -n1 HEAD | wc -w)" -gt 2 ]; then
    base=$(git merge-base --octopus $(git rev-list --parents -n1 HEAD | cut -d' ' -f2-))
  elif git rev-parse -q --verify 'HEAD~1^{commit}' >/dev/null; then
    base=HEAD~1
  else
    echo "check-host: a single commit, nothing to compare"
    exit 0
  fi
elif ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check-host: no base $base" >&2
  exit 1
else
  base=$(git merge-base "$base" HEAD)
fi

files=$(git diff --name-only --diff-filter=AM "$base" -- "${paths[@]}" || true)
if [ -z "$files" ]; then
  echo "check-host: no host files changed since $(git rev-parse --short "$base")"
  exit 0
fi
diff_of() { git diff -U0 --no-color "$base" -- $files; }
formatting=$(diff_of | clang-format-diff -p1 || true)
if [ -n "$formatting" ]; then
  echo "$formatting"
  echo "check-host: changed lines are not formatted (clang-format-diff -p1 -i fixes them)" >&2
  status=1
fi
# Only files the build compiles have compile commands. A build that compiles
# sources in batches lists the batches: each source gets its batch's command.
commands=$(mktemp -d)
trap 'rm -rf "$commands"' EXIT
python3 - "$build/compile_commands.json" "$commands/compile_commands.json" <<'PY'
import json, re, sys
out = []
for entry in json.load(open(sys.argv[1])):
    batch = entry["file"]
    if "/Unity/unity_" not in batch:
        out.append(entry)
        continue
    for source in re.findall(r'^#include "(.+)"$', open(batch).read(), re.M):
        out.append(dict(entry, file=source, command=entry["command"].replace(" -c " + batch, " -c " + source)))
json.dump(out, open(sys.argv[2], "w"))
PY
tidy_out=$(diff_of | clang-tidy-diff -p1 -path "$commands" -quiet -j "$(nproc)" -iregex '.*\.cpp' 2>&1 || true)
if echo "$tidy_out" | grep -qE ': (warning|error):'; then
  echo "$tidy_out" | grep -E ': (warning|error):' -A3
  status=1
fi
[ "$status" -ne 0 ] || echo "check-host: the changes since $(git rev-parse --short "$base") are formatted and pass the static checks"
exit $status
