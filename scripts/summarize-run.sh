#!/usr/bin/env bash
# Prints an at-a-glance summary of a finished run, computed from its result
# files: the range of the shoreline change between the first and the last
# record of the shoreline file, the mean annual net transport at a few cell
# boundaries, and where the files are.
#
# Usage: summarize-run.sh PRINTFILE [BOUNDARY[=LABEL] ...]
#
# PRINTFILE is the print file of the run (the PRFILE of its configuration);
# the result files are found beside it by the program's own naming rule. The
# boundaries default to the two ends and the quarter points of the grid; a
# label after "=" is shown beside the boundary ("30=first groin").
set -euo pipefail

usage() {
  echo "Usage: $(basename "$0") PRINTFILE [BOUNDARY[=LABEL] ...]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
prt=$1
shift
for b in "$@"; do
  case ${b%%=*} in
    '' | *[!0-9]*) echo "Not a boundary number: $b" >&2; exit 2 ;;
  esac
done

# Result files are named from the print file: its name up to and including
# the first "." after the name's first character (a name without one gets a
# "." added), followed by the ending of each file.
name=${prt##*/}
case $prt in
  */*) dir=${prt%/*}/ ;;
  *) dir= ;;
esac
rest=${name:1}
if [ -n "$name" ] && [ "${rest#*.}" != "$rest" ]; then
  base=${name:0:1}${rest%%.*}.
else
  base=$name.
fi
base=$dir$base

for ext in slo mqn; do
  if [ ! -r "${base}$ext" ]; then
    echo "Cannot read ${base}$ext: is $prt the print file of a finished run?" >&2
    exit 1
  fi
done

# Units as the print file states them; the result files carry none.
length="length units"
volume="volume units"
if [ -r "$prt" ]; then
  if grep -q "AMERICAN CUSTOMARY UNITS" "$prt"; then
    length="ft"
    volume="yd3/yr"
  elif grep -q "METRIC UNITS" "$prt"; then
    length="m"
    volume="m3/yr"
  fi
fi

# The boundaries reach awk as its arguments; BEGIN ends with exit, so they
# are never opened as files.
awk -v length_unit="$length" -v volume_unit="$volume" \
  -v slo="${base}slo" -v mqn="${base}mqn" '
function numeric(v) {
  return v ~ /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][-+]?[0-9]+)?$/
}
function value(v) {
  sub(/[dD]/, "e", v)
  return v + 0
}
# Reads the first and the last record of a result file (the line after the
# title line, and the last non-empty line).
function records(file, first_fields, last_fields,    line, n, k, parts, got) {
  n = 0
  got = 0
  while ((getline line < file) > 0) {
    if (++n == 1) continue
    if (line ~ /^[ \t]*$/) continue
    k = split(line, parts, " ")
    if (!got) {
      for (i in first_fields) delete first_fields[i]
      for (i = 1; i <= k; i++) first_fields[i] = parts[i]
      first_fields[0] = k
      got = 1
    }
    for (i in last_fields) delete last_fields[i]
    for (i = 1; i <= k; i++) last_fields[i] = parts[i]
    last_fields[0] = k
  }
  close(file)
  return got
}
function fail(text) {
  print text > "/dev/stderr"
  failed = 1
  exit 1
}
BEGIN {
  if (!records(slo, first, last)) fail(slo " holds no record")
  cells = last[0] - 1
  if (cells < 1 || first[0] != last[0]) fail(slo ": records of different lengths")
  for (i = 2; i <= last[0]; i++)
    if (!numeric(first[i]) || !numeric(last[i]))
      fail(slo ": value of cell " (i - 1) " is not a number (\"" last[i] "\"): too wide for its field?")
  if (!records(mqn, q_first, q)) fail(mqn " holds no record")
  bounds = q[0] - 1
  if (bounds != cells + 1) fail(mqn ": expected " (cells + 1) " boundaries, found " bounds)
  n = 0
  for (k = 1; k < ARGC; k++) {
    arg = ARGV[k]
    at = index(arg, "=")
    list[++n] = at ? substr(arg, 1, at - 1) : arg
    label[n] = at ? substr(arg, at + 1) : ""
  }
  if (n == 0) {
    list[1] = 1
    list[2] = int(cells / 4) + 1
    list[3] = int(cells / 2) + 1
    list[4] = int(3 * cells / 4) + 1
    list[5] = cells + 1
    n = 5
  }
  for (k = 1; k <= n; k++)
    if (list[k] + 0 < 1 || list[k] + 0 > bounds) fail("Boundary " list[k] " is outside 1.." bounds)

  sum = 0
  for (c = 1; c <= cells; c++) {
    d = value(last[c + 1]) - value(first[c + 1])
    sum += d
    if (c == 1 || d > most) { most = d; most_cell = c }
    if (c == 1 || d < least) { least = d; least_cell = c }
  }
  printf "Shoreline change from %s to %s (%s, + seaward):\n", first[1], last[1], length_unit
  printf "  largest advance %+12.2f  at cell %d\n", most, most_cell
  printf "  largest retreat %+12.2f  at cell %d\n", least, least_cell
  printf "  mean change     %+12.2f  over %d cells\n", sum / cells, cells

  printf "Mean annual net transport at %s (%s, + towards increasing x):\n", q[1], volume_unit
  for (k = 1; k <= n; k++) {
    b = list[k] + 0
    if (k > 1 && b == list[k - 1] + 0) continue
    note = label[k] != "" ? "  (" label[k] ")" : (b == 1 ? "  (left end)" : (b == bounds ? "  (right end)" : ""))
    if (!numeric(q[b + 1])) printf "  boundary %5d %14s%s\n", b, q[b + 1], note
    else printf "  boundary %5d %+14.0f%s\n", b, value(q[b + 1]), note
  }
  exit 0
}
' "$@"

echo "Files:"
echo "  print file    $prt"
echo "  result files  ${base}slo .qtr .off .mqn .mqr .mql"
