#!/usr/bin/env bash
# Time from process start to the first frame on the screen, under Xvfb with Mesa's llvmpipe.
# usage: bench/first_frame.sh BUILD_DIR [MAP] [RUNS]
set -euo pipefail
build="${1:?build folder}"
map="${2:-$(dirname "$0")/../examples/sucrose_fo.fou}"
runs="${3:-9}"
export LIBGL_ALWAYS_SOFTWARE=1
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash -c '
  for i in $(seq '"$runs"'); do
    s=$(date +%s.%N)
    RVX_EXIT_AFTER_FIRST_FRAME=1 "'"$build"'/bin/Rhovista" "'"$map"'" 2>/dev/null
    e=$(date +%s.%N)
    echo "$e - $s" | bc
  done' | sort -n | awk '{a[NR]=$1} END {printf "first_frame_s median=%.3f min=%.3f max=%.3f runs=%d\n", a[int((NR+1)/2)], a[1], a[NR], NR}'
