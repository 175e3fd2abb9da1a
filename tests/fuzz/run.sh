#!/usr/bin/env bash
# Runs every fuzz target for a short while, side by side, starting from its committed seeds
# (and dictionary). Inputs the run finds go to a scratch folder, so the seeds
# stay as committed; an input that crashes a target is kept in
# <build>/artifacts/ and fails the run.
#   tests/fuzz/run.sh [build folder] [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/../.."
# Absolute paths: the bridge target works inside a private folder of its own.
root=$PWD
build=$(cd "${1:-cmake-build/fuzz}" && pwd)
seconds=${2:-20}
mkdir -p "$build/artifacts"

# run_target NAME: one target's run; its log is shown only when it fails.
run_target() {
  local target=$1 scratch
  scratch=$(mktemp -d)
  local opts=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$target-")
  [ -f "$root/tests/fuzz/$target.dict" ] && opts+=(-dict="$root/tests/fuzz/$target.dict")
  # The image readers' own bounds: no single allocation past the largest
  # buffer a thumbnail or a decoder may take.
  [ "$target" = image ] && opts+=(-malloc_limit_mb=600)
  local corpus=()
  [ -d "$root/tests/fuzz/corpus/$target" ] && corpus=("$root/tests/fuzz/corpus/$target")
  local status=0
  if "$build/tests/fuzz/fuzz_$target" "${opts[@]}" "$scratch" "${corpus[@]}" >"$scratch/log" 2>&1; then
    echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/log" | grep -o '[0-9]*$') runs, no crash"
  else
    tail -n 40 "$scratch/log"
    echo "fuzz_$target: FAILED (input kept in $build/artifacts/)"
    status=1
  fi
  rm -rf "$scratch"
  return $status
}

# Every target the build made, all at once: the run takes the time of one.
targets=()
for f in "$build"/tests/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] && targets+=("${f##*/fuzz_}")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/tests/fuzz (scripts/build.sh fuzz builds them)" >&2
  exit 1
fi
pids=()
for target in "${targets[@]}"; do
  run_target "$target" >"$build/artifacts/.$target.out" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$build/artifacts/.${targets[$i]}.out"
  rm -f "$build/artifacts/.${targets[$i]}.out"
done
exit $status
