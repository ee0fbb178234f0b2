#!/bin/sh
# Our ExtractLayer against VTK's flying edges and marching cubes, side by side in one run.
# usage: bench/extract_vs_vtk.sh [BUILD_DIR=build-extract] [RUNS=9]
# Needs python3-vtk9 and python3-numpy; the grids are made once into $GRIDS (default /tmp).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-extract}
runs=${2:-9}
kit=${RVX_BENCH_KIT:-/work/shared/bench}
grids=${GRIDS:-/tmp/rvx_bench_grids}
# Debian's interpreter carries python3-vtk9 and python3-numpy; a python3 earlier on PATH may not.
if [ -z "${PYTHON:-}" ]; then
  if [ -x /usr/bin/python3 ]; then PYTHON=/usr/bin/python3; else PYTHON=python3; fi
fi

if [ ! -f "$grids/gauss128.f32" ] || [ ! -f "$grids/gauss256.f32" ]; then
  "$PYTHON" "$kit/make_grids.py" "$grids"
fi

median() { sed -n "s/.*$1.*median_ms=\([0-9.]*\).*/\1/p" | head -n 1; }

for pair in "128 1.0" "256 6.18"; do
  set -- $pair
  n=$1 level=$2
  echo "== gauss$n at $level"
  ours=$("$build/bin/bench_extract" "$grids/gauss$n.f32" "$n" "$level" "$runs")
  peer=$("$PYTHON" "$kit/peer_isosurface.py" "$grids/gauss$n.f32" "$n" "$n" "$n" "$level" "$runs")
  echo "$ours"
  echo "$peer"
  o=$(echo "$ours" | median ExtractLayer)
  fe=$(echo "$peer" | median vtkFlyingEdges3D)
  mc=$(echo "$peer" | median vtkMarchingCubes)
  awk -v o="$o" -v fe="$fe" -v mc="$mc" \
    'BEGIN { printf "speed-up: %.2fx vtkFlyingEdges3D, %.2fx vtkMarchingCubes\n", fe / o, mc / o }'
done
