#!/usr/bin/env bash
# Cold start and idle memory of the release build beside WebKit's own test
# browser (MiniBrowser) on a plain local page, in the same run, measured the
# same way: from process start to the first frame on screen that shows the
# interface itself, a known element's pixels (#f8f9fa: the app's empty
# preview area; a large box of that colour on the plain page), not the page
# background (#f3f4f6, painted when the style sheet arrives, before any
# interface exists); then RSS and PSS of each program and every process it
# started 10 s after the first frame.
# The app paints without accelerated compositing, so the primary reference is
# MiniBrowser configured the same way ("minibrowser-nc"); MiniBrowser with its
# default compositing through GL is printed beside it. The run fails when the
# app's interface never appears.
# Each run starts with a fresh home folder (a first launch, nothing cached by
# WebKit), the programs alternating so load changes hit them alike; each line
# carries the load average when it was taken.
#
#   bench/cold_start.sh [runs]      (default 7; needs scripts/build.sh release,
#                                    or VELMORA_APP=<another build of the app>)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
app=${VELMORA_APP:-$PWD/cmake-build/release/velmora}
mini=${MINIBROWSER:-/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser}
[ -x "$app" ] || { echo "no release build: scripts/build.sh release" >&2; exit 2; }
[ -x "$mini" ] || { echo "no MiniBrowser at $mini (package libwebkit2gtk-4.1-0 test tools)" >&2; exit 2; }

work=$(mktemp -d /tmp/velmora-cold.XXXXXX)
probe=$work/launch_probe
g++ -std=c++20 -O2 -o "$probe" bench/launch_probe.cpp -lX11
cat > "$work/plain.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>plain</title></head>
<body style="margin:0;background:#f3f4f6;font:14px sans-serif"><p>A plain local page.</p>
<div style="position:fixed;left:0;right:0;top:10vh;height:80vh;background:#f8f9fa"></div></body></html>
HTML

display=:$((200 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1

run_one() {  # label, colours, program...
  local label=$1 colours=$2; shift 2
  local home; home=$(mktemp -d "$work/home.XXXXXX")
  local line
  line=$(env -i PATH="$PATH" DISPLAY="$display" HOME="$home" XDG_RUNTIME_DIR="$home" \
    XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" \
    "$probe" "$colours" 10000 30000 -- "$@" 2>&1 | tail -1)
  echo "$label $line load=$(cut -d' ' -f1 /proc/loadavg)"
  rm -rf "$home"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
results=$work/results
for i in $(seq "$runs"); do
  run_one velmora f3f4f6,f8f9fa "$app" | tee -a "$results"
  run_one minibrowser-nc f3f4f6,f8f9fa env WEBKIT_DISABLE_COMPOSITING_MODE=1 "$mini" "file://$work/plain.html" | tee -a "$results"
  run_one minibrowser f3f4f6,f8f9fa "$mini" "file://$work/plain.html" | tee -a "$results"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" <<'PY'
import re, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label = line.split()[0]
    m = dict(re.findall(r'(first_frame_ms|interface_ms|rss_mib|pss_mib)=(-?\d+)', line))
    rows.setdefault(label, []).append({k: int(v) for k, v in m.items()})
def summary(label, key):
    xs = sorted(r[key] for r in rows.get(label, []) if r.get(key, -1) >= 0)
    return (statistics.median(xs), xs[0], xs[-1], len(xs)) if xs else (float('nan'), 0, 0, 0)
def show(x):
    return f"median {x[0]:.0f} ({x[1]}-{x[2]}, {x[3]} runs)" if x[3] else "never measured"
def ratio(x, y):
    # No ratio against a reference that was not measured in this run.
    return f"{x[0] / y[0]:.2f}x" if x[3] and y[3] and y[0] else "no ratio (not measured in this run)"
names = (('interface_ms', 'interface shown, ms'), ('first_frame_ms', 'background painted, ms'),
         ('rss_mib', 'RSS after 10 s, MiB'), ('pss_mib', 'PSS after 10 s, MiB'))
for key, name in names:
    a, nc, c = summary('velmora', key), summary('minibrowser-nc', key), summary('minibrowser', key)
    print(f"{name:24s} velmora {show(a)}  MiniBrowser-nc {show(nc)} ratio {ratio(a, nc)}"
          f"  MiniBrowser (compositing) {show(c)} ratio {ratio(a, c)}")
runs = rows.get('velmora', [])
missing = sum(1 for r in runs if r.get('interface_ms', -1) < 0)
if not runs or missing:
    print(f"FAILED: the app's interface never appeared in {missing} of {len(runs)} runs", file=sys.stderr)
    sys.exit(1)
PY
