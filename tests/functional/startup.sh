#!/usr/bin/env bash
# Start-up and shut-down of the real app under a private X server:
#   - closing the only window ends the process with status 0;
#   - a failure while building the context ends it with 101 before any window;
#   - standard output carries only the file commands' diagnostic lines.
# usage: startup.sh <velmora binary>   (run under xvfb-run)
set -u
app=$1
fail=0
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config GDK_BACKEND=x11

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5

wait_for_window() {
  for _ in $(seq 1 100); do
    if wmctrl -l 2>/dev/null | grep -q ' Velmora$'; then return 0; fi
    sleep 0.1
  done
  return 1
}

# 1. Close the window: exit status 0, nothing on standard output.
"$app" >"$home/out.txt" 2>"$home/err.txt" &
pid=$!
if wait_for_window; then
  sleep 1
  wmctrl -c Velmora
  wait $pid
  status=$?
  if [ $status -ne 0 ]; then echo "FAIL: closing the window exited $status"; fail=1; else echo "ok: window close exits 0"; fi
  if [ -s "$home/out.txt" ]; then echo "FAIL: unexpected standard output:"; cat "$home/out.txt"; fail=1; else echo "ok: quiet standard output"; fi
else
  echo "FAIL: the window did not appear"; kill $pid; fail=1
fi

# 2. A context failure: status 101, one message, no window.
VELMORA_TEST_FAIL_CONTEXT=1 "$app" >"$home/out2.txt" 2>"$home/err2.txt" &
pid=$!
wait $pid
status=$?
if [ $status -ne 101 ]; then echo "FAIL: context failure exited $status"; fail=1; else echo "ok: context failure exits 101"; fi
if ! grep -q 'context' "$home/err2.txt"; then echo "FAIL: no message naming the context:"; cat "$home/err2.txt"; fail=1; else echo "ok: message names the step"; fi
if wmctrl -l | grep -q ' Velmora$'; then echo "FAIL: a window appeared"; fail=1; fi

kill $wm 2>/dev/null
if [ $fail -eq 0 ]; then echo "3 passed, 0 failed"; fi
exit $fail
