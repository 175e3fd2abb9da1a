#!/usr/bin/env bash
# What the benchmarks need beyond the app's own set-up (scripts/setup.sh):
# the reference programs they time the app against. Only missing packages
# are installed; safe to run again.
#   libvips-tools  `vips`, the all-core reference of the batch and collage benches
#   time           /usr/bin/time -f, the peak memory of the references
set -euo pipefail
PACKAGES=(libvips-tools time)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench setup: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
