# Shared by the set-up and build scripts (sourced, not run): each step prints
# one progress line, its full output goes to a log file under cmake-build/logs.

logs_dir="$PWD/cmake-build/logs"

# open_log NAME: later steps append to cmake-build/logs/NAME.log (emptied here).
open_log() {
  mkdir -p "$logs_dir"
  log="$logs_dir/$1.log"
  : >"$log"
}

# step LABEL COMMAND...: runs COMMAND with its output in the log; prints
# "LABEL … done (N s)", or on failure the end of the log and its path.
step() {
  local label=$1 started=$SECONDS status=0
  shift
  echo "== $label" >>"$log"
  "$@" >>"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$label … done ($((SECONDS - started)) s)"
  else
    echo "$label … FAILED (exit $status); the end of its log:" >&2
    tail -n 60 "$log" >&2
    echo "full log: $log" >&2
  fi
  return "$status"
}

# inputs_hash PATH...: one hash over the contents and names of every file
# below the paths (missing paths count as empty), for "did anything change".
inputs_hash() {
  local existing=()
  for p in "$@"; do [ -e "$p" ] && existing+=("$p"); done
  {
    [ ${#existing[@]} -eq 0 ] ||
      find "${existing[@]}" -name .artifacts -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha1sum
  } | sha1sum | cut -d' ' -f1
}
