#!/usr/bin/env bash
# Installs what is missing, builds, and opens Rhovista on the bundled example map (or on $1).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
rvx_install_deps

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target Rhovista RvxHWStereo RvxInterlacedStereo rvxinfo

map="${1:-examples/sucrose_fo.fou}"
case "$map" in /*) ;; *) map="$PWD/$map" ;; esac

if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: starting Rhovista on a virtual X server (Xvfb); nothing will be visible."
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" build/bin/Rhovista "$map"
fi
exec build/bin/Rhovista "$map"
