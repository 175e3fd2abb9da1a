#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine if needed, builds Velmora (only what
# changed since the last run) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh release
exec cmake-build/release/velmora
