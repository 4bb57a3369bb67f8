#!/usr/bin/env bash
# Builds the program and runs the bundled example cases: example.cfg (groins
# and a seawall) and nourishment.cfg (sand bypassing and beach fills). The
# print files and the result files are written to examples/out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target lotrema
mkdir -p examples/out
cd examples
status=0
../build/lotrema example.cfg || status=$?
../build/lotrema nourishment.cfg || status=$?
echo
echo "Print files:  examples/out/example.prt, examples/out/nourishment.prt"
echo "Result files: examples/out/example.slo .qtr .off .mqn .mqr .mql (and nourishment.*)"
exit "$status"
