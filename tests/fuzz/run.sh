#!/usr/bin/env bash
# Runs each fuzz target for a short while, starting from its committed seeds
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
status=0
for target in bridge asset_path channel_request tensor_args; do
  scratch=$(mktemp -d)
  opts=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$target-")
  [ -f "$root/tests/fuzz/$target.dict" ] && opts+=(-dict="$root/tests/fuzz/$target.dict")
  if "$build/tests/fuzz/fuzz_$target" "${opts[@]}" "$scratch" "$root/tests/fuzz/corpus/$target" >"$scratch/log" 2>&1; then
    echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/log" | grep -o '[0-9]*$') runs, no crash"
  else
    tail -n 40 "$scratch/log"
    echo "fuzz_$target: FAILED (input kept in $build/artifacts/)"
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
