#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: all of them in the Release build (the
# GUI and OpenGL ones under xvfb-run with Mesa's software OpenGL), then the tests that need no
# display again in a build with -fsanitize=address,undefined; then, with clang, the fuzz targets
# of tests/fuzz for about 20 s each.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
rvx_install_deps povray povray-includes imagemagick xdotool x11-apps x11-utils clang \
  libclang-rt-14-dev
jobs="$(nproc)"

echo "== Layering of the source folders =="
scripts/check_layers.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"

# Mesa's llvmpipe, whatever hardware the machine has.
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=xcb

echo "== Release build: tests that need no display =="
ctest --test-dir build --output-on-failure -j"$jobs" -LE gui

# One at a time, on a server started with -noreset: without it Xvfb resets whenever its last
# client leaves, and a client that connects during the reset is refused.
echo "== Release build: GUI and OpenGL tests, under Xvfb =="
xvfb-run -a -s "-noreset -screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j1 -L gui

echo "== Sanitizer build: tests that need no display =="
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRVX_SANITIZE=ON -DRVX_GUI=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L core

if command -v clang++ >/dev/null; then
  echo "== Fuzz targets (clang, libFuzzer with ASan and UBSan), 20 s each =="
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRVX_FUZZ=ON \
    -DRVX_GUI=OFF -DRVX_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_targets
  # A fixed seed: the same inputs every run, so a run that passed here passes again; longer,
  # random runs are made by hand (see tests/fuzz/run_fuzzers.sh).
  tests/fuzz/run_fuzzers.sh build-fuzz 20 -- -seed=1
fi
