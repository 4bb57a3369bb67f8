#!/usr/bin/env bash
# Builds the program, runs the bundled example cases and prints a short summary
# of the first one's results. The print files and the result files are written
# to examples/out/; inlet volume files, named after their inlet, to examples/.
#   example.cfg      groin field and a seawall (the main example)
#   nourishment.cfg  sand bypassing and beach fills
#   inlet.cfg        a tidal inlet between two jetties, with dredging
#   diffracting_groins.cfg  a field of diffracting groins
#   breakwater.cfg   two detached breakwaters with transmission computed in a tide
#   pocket_beach.cfg a closed pocket beach with the cross-shore response to storms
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

# The further examples, each showing one kind of structure or source.
for cfg in nourishment.cfg inlet.cfg diffracting_groins.cfg breakwater.cfg pocket_beach.cfg; do
  echo
  (cd examples && ../build/lotrema "$cfg" >/dev/null) || status=$?
  if [ "$status" -ne 0 ]; then
    echo "The run of examples/$cfg failed (exit status $status); see examples/out/${cfg%.cfg}.prt."
    exit "$status"
  fi
  extra=""
  [ -f "examples/out/${cfg%.cfg}.xsh" ] && extra=" .xsh"
  echo "examples/$cfg: print file examples/out/${cfg%.cfg}.prt, result files examples/out/${cfg%.cfg}.slo .qtr .off .mqn .mqr .mql$extra"
done
echo "Inlet volume file of examples/inlet.cfg: examples/East Pass.irv"
