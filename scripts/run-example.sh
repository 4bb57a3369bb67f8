#!/usr/bin/env bash
# Builds the program, runs the bundled example case and prints a short summary
# of its results. The print file and the result files are written to
# examples/out/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target lotrema
mkdir -p examples/out
status=0
(cd examples && ../build/lotrema example.cfg) || status=$?
echo
if [ "$status" -ne 0 ]; then
  echo "The run failed (exit status $status); see the messages above and examples/out/example.prt."
  exit "$status"
fi
# An at-a-glance summary, with the net transport at the ends, at the groin
# field and where the seawall begins.
bash scripts/summarize-run.sh examples/out/example.prt "1=left end" "30=first groin" \
  "42=last groin" "52=seawall starts" "81=right end"
