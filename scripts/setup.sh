#!/usr/bin/env bash
# Installs what building, running and testing need on a fresh Debian 12
# machine: system packages with apt-get (only the missing ones) and the
# interface's npm packages with `npm ci`. Safe to run again, and quick when
# nothing is missing. One line per step; the full output goes to
# cmake-build/logs/setup.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  libwebkit2gtk-4.1-dev libgtk-3-dev libcurl4-openssl-dev libbrotli-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libsodium-dev libfontconfig-dev libpng-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libwebp-dev zlib1g-dev clang libclang-rt-14-dev clang-tidy clang-format
  # run and test
  xvfb xauth openbox webkit2gtk-driver xdotool wmctrl x11-utils xclip dbus dbus-x11
  imagemagick libimage-exiftool-perl python3 python3-onnx brotli curl ca-certificates
  libjpeg-turbo-progs webp minisign exiv2 stress-ng
  # fonts: without them Chinese text renders as boxes
  fonts-noto-cjk fonts-noto-color-emoji fonts-liberation2
)

open_log setup

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One query for every package, and no process per package: a second run
# must take a blink.
mapfile -t missing < <(
  { dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true; } |
    awk -v want="${PACKAGES[*]}" '
      / install ok installed$/ { have[$1] = 1 }
      END { n = split(want, w, " "); for (i = 1; i <= n; i++) if (!(w[i] in have)) print w[i] }'
)
install_packages() {
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
}
installed_any=0
if [ ${#missing[@]} -gt 0 ]; then
  installed_any=1
  echo "setup: installing ${#missing[@]} system packages (several minutes on a fresh machine; full log: $log)"
  step "setup: system packages" install_packages
fi

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "setup: Node.js 20 or newer with npm is required (the interface build uses Vite)" >&2
  exit 1
fi

# npm ci only when the installed packages don't match the lock file.
stamp=node_modules/.velmora-lock-hash
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  installed_any=1
  echo "setup: installing the npm packages (npm ci; full log: $log)"
  # onnxruntime-node's install script would fetch GPU libraries from another
  # registry; the CPU library it ships in the package is all the app loads.
  step "setup: npm packages" env ONNXRUNTIME_NODE_INSTALL=skip npm ci --no-audit --no-fund --loglevel=error
  echo "$want" >"$stamp"
fi
[ "$installed_any" -eq 1 ] || echo "setup: system and npm packages present"

# Stand-in AI models for the tests, with Debian's python3-onnx (the real
# models are not available to tests).
step "setup: stand-in models" /usr/bin/python3 tests/models/make_models.py tests/models/out
