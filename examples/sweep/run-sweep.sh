#!/usr/bin/env bash
# The worked example of docs/sweeps.md: a groin-length sweep over a 20-member
# wave-climate ensemble, run through GNU parallel on this machine.
#   bash examples/sweep/run-sweep.sh [JOBS]
# Writes the sweep folder examples/sweep/groins/ with its summary and plots.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target lotrema
cd examples/sweep
[ -f hindcast_west.dat ] && [ -f hindcast_east.dat ] || /usr/bin/python3 make_hindcast.py
../../python/bin/lotrema-sweep plan groins.toml --replace
../../python/bin/lotrema-sweep run groins -j "${1:-$(nproc)}"
../../python/bin/lotrema-sweep collect groins
../../python/bin/lotrema-plot groins --format png
