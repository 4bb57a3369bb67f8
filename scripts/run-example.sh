#!/usr/bin/env bash
# Builds the program and runs the bundled example case. The print file and the
# result files are written to examples/out/.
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
exit "$status"
