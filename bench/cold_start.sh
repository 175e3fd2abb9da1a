#!/usr/bin/env bash
# Cold start and idle memory of the release build beside WebKit's own test
# browser (MiniBrowser) on a plain local page, in the same run, measured the
# same way: from process start to the first frame on screen that shows the
# page's background (#f3f4f6, the app's page colour, also the plain page's),
# then RSS and PSS of each program and every process it started 10 s after
# that frame. For the app the probe also times the first frame that shows the
# interface itself (#f8f9fa, the empty preview area): the page colour alone
# can be painted before the script has built anything.
# The app paints without accelerated compositing; MiniBrowser runs both with
# its default (compositing through GL) and in that same mode
# ("minibrowser-nc"), so the figures can be read against either.
# Each run starts with a fresh home folder (a first launch, nothing cached by
# WebKit), the two programs alternating so load changes hit both alike.
#
#   bench/cold_start.sh [runs]      (default 7; needs scripts/build.sh release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
app=$PWD/cmake-build/release/velmora
mini=${MINIBROWSER:-/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser}
[ -x "$app" ] || { echo "no release build: scripts/build.sh release" >&2; exit 2; }
[ -x "$mini" ] || { echo "no MiniBrowser at $mini (package libwebkit2gtk-4.1-0 test tools)" >&2; exit 2; }

work=$(mktemp -d /tmp/velmora-cold.XXXXXX)
probe=$work/launch_probe
g++ -std=c++20 -O2 -o "$probe" bench/launch_probe.cpp -lX11
cat > "$work/plain.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8"><title>plain</title></head>
<body style="margin:0;background:#f3f4f6;font:14px sans-serif"><p>A plain local page.</p></body></html>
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
  echo "$label $line"
  rm -rf "$home"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
results=$work/results
for i in $(seq "$runs"); do
  run_one velmora f3f4f6,f8f9fa "$app" | tee -a "$results"
  run_one minibrowser f3f4f6 "$mini" "file://$work/plain.html" | tee -a "$results"
  run_one minibrowser-nc f3f4f6 env WEBKIT_DISABLE_COMPOSITING_MODE=1 "$mini" "file://$work/plain.html" | tee -a "$results"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" <<'PY'
import re, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    label = line.split()[0]
    m = dict(re.findall(r'(first_frame_ms|interface_ms|rss_mib|pss_mib)=(-?\d+)', line))
    if m.get('first_frame_ms', '-1') == '-1':
        continue
    rows.setdefault(label, []).append({k: int(v) for k, v in m.items()})
def summary(label, key):
    xs = sorted(r[key] for r in rows.get(label, []) if r.get(key, -1) >= 0)
    return (statistics.median(xs), xs[0], xs[-1]) if xs else (float('nan'),) * 3
for key, name in (('first_frame_ms', 'first frame, ms'), ('rss_mib', 'RSS after 10 s, MiB'), ('pss_mib', 'PSS after 10 s, MiB')):
    a, b, c = summary('velmora', key), summary('minibrowser', key), summary('minibrowser-nc', key)
    ratio = lambda x, y: f"{x[0] / y[0]:.2f}" if y[0] else "n/a"
    print(f"{name:22s} velmora median {a[0]:.0f} ({a[1]}-{a[2]})  MiniBrowser median {b[0]:.0f} ({b[1]}-{b[2]})"
          f" ratio {ratio(a, b)}  MiniBrowser-nc median {c[0]:.0f} ({c[1]}-{c[2]}) ratio {ratio(a, c)}")
a = summary('velmora', 'interface_ms')
print(f"{'interface shown, ms':22s} velmora median {a[0]:.0f} ({a[1]}-{a[2]})")
PY
