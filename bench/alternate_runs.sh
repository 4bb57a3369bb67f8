#!/usr/bin/env bash
# Times two programs on one configuration, run alternately, and prints the
# minimum and the median of the user CPU times and of the wall-clock times of
# each, with the ratio of the minima (second / first). On a shared machine
# only alternate runs in one sitting compare.
#
#   bench/alternate_runs.sh FIRST_PROGRAM SECOND_PROGRAM CASE_FOLDER CONFIG [RUNS]
#
# Each run starts in a fresh copy of CASE_FOLDER's inputs, so that neither
# program finds the other's output files; RUNS (default 5) runs of each.
set -euo pipefail
first="$(realpath "$1")"
second="$(realpath "$2")"
folder="$(realpath "$3")"
config="$4"
runs="${5:-5}"
work="$(mktemp -d "${TMPDIR:-/tmp}/lotrema-alternate.XXXXXX")"
trap 'rm -rf "$work"' EXIT

: >"$work/first.times"
: >"$work/second.times"
for ((r = 1; r <= runs; ++r)); do
  for which in first second; do
    program="$first"
    [ "$which" = second ] && program="$second"
    rm -rf "$work/run"
    cp -r "$folder" "$work/run"
    (cd "$work/run" && /usr/bin/time -f "%U %e" -a -o "$work/$which.times" \
      "$program" "$config" >/dev/null 2>&1)
  done
done

summary() {  # summary FILE: minimum and median of the user and wall times
  sort -n -k1 "$1" | awk '{u[NR]=$1} END {printf "user min %.2f s median %.2f s", u[1], u[int((NR+1)/2)]}'
  sort -n -k2 "$1" | awk '{w[NR]=$2} END {printf ", wall min %.2f s median %.2f s\n", w[1], w[int((NR+1)/2)]}'
}
echo "first:  $(summary "$work/first.times")"
echo "second: $(summary "$work/second.times")"
awk 'NR==FNR {if (a=="" || $1<a) a=$1; next} {if (b=="" || $1<b) b=$1} END {printf "ratio of the user minima: %.3f\n", b/a}' \
  "$work/first.times" "$work/second.times"
