#!/usr/bin/env bash
# Builds the program and runs the two bundled example cases. The print files
# and the result files are written to examples/out/, the inlet volume file of
# the second case to examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target lotrema
mkdir -p examples/out
cd examples
status=0
../build/lotrema example.cfg || status=$?
echo
echo "Print file:   examples/out/example.prt"
echo "Result files: examples/out/example.slo .qtr .off .mqn .mqr .mql"
echo
# The second example: the same beach with a jettied tidal inlet and dredging.
# Its inlet volume file is named after the inlet and written in the folder the
# program runs in.
../build/lotrema inlet.cfg || status=$?
echo
echo "Print file:   examples/out/inlet.prt"
echo "Result files: examples/out/inlet.slo .qtr .off .mqn .mqr .mql"
echo "Inlet volume file: examples/East Pass.irv"
exit "$status"
