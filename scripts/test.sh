#!/usr/bin/env bash
# Builds and runs every test, twice: in the Release build (the program's own
# flags) and in a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer.
# The Python companion's tests run once, on the Release program, and so does
# the test of installing (scripts/test-install.sh).
# Then runs each reader's fuzz target for a short while (about a minute in all)
# when clang with libFuzzer is available, and says so when it is not.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== Python companion (reader, plots, export, sweeps, map data, calibration) on the Release program"
# -rs prints the reason of every skipped test (a Slurm cluster that cannot start here).
(cd python && MPLBACKEND=Agg /usr/bin/python3 -m pytest -q -rs)

echo "== Installing: cmake --install, pip install ./python and cpack -G DEB, into temporary places"
bash scripts/test-install.sh

echo "== Debug build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLOTREMA_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")

echo "== Fuzz targets of the readers, 15 seconds each"
bash scripts/fuzz.sh 15
