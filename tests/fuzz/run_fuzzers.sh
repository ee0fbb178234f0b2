#!/usr/bin/env bash
# Runs every libFuzzer target of tests/fuzz for a bounded time, seeded from the example maps,
# the test fixtures and the shipped data files. Usage:
#   tests/fuzz/run_fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET] [-- extra libFuzzer options]
# BUILD_DIR is a tree configured with CXX=clang++ -DRVX_FUZZ=ON and built with --target
# fuzz_targets. Each target keeps what it finds in BUILD_DIR/fuzz/corpus/NAME; a broken promise
# or a crash stops the run with the input saved as BUILD_DIR/fuzz/crash-NAME-*. Prints the
# executions per target.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-20}"
shift $(( $# >= 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
extra=("$@")

# Seeds per target: files are linked into one folder each, so every target sees its own kind.
seed_files() {
  case "$1" in
    map_mt1) ls "$root"/examples/*.mt1 "$root"/tests/data/*.mt1 "$here"/seeds/*.mt1 ;;
    map_fou) ls "$root"/examples/*.fou "$root"/tests/data/*.fou "$here"/seeds/*.fou ;;
    map_grd) ls "$root"/examples/*.grd "$root"/tests/data/*.grd "$here"/seeds/*.grd ;;
    map_ccp4) ls "$here"/seeds/*.ccp4 ;;
    cell_table) echo "$root/data/cell_table.dat" ;;
    atom_parameters) echo "$root/data/atompar2.txt" ;;
    layer_presets) echo "$root/data/layer_limit_presets.txt" ;;
  esac
}

status=0
for name in map_mt1 map_fou map_grd map_ccp4 cell_table atom_parameters layer_presets; do
  target="$build/fuzz/${name}_fuzz"
  corpus="$build/fuzz/corpus/$name"
  seeds="$build/fuzz/seeds/$name"
  mkdir -p "$corpus" "$seeds"
  for f in $(seed_files "$name"); do ln -sf "$f" "$seeds/"; done
  # Whole example maps are large; inputs up to 64 KiB reach every part of a small map, and the
  # large seeds still lend their headers.
  max_len=65536
  log="$build/fuzz/$name.log"
  if "$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz/crash-$name-" "${extra[@]}" \
      "$corpus" "$seeds" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "$name: ${runs:-?} executions, nothing found"
  else
    echo "$name: FAILED, see $log"
    tail -n 30 "$log"
    status=1
  fi
done
exit "$status"
