#!/usr/bin/env bash
# Byte identity of every output file against a reference program.
#
#   bench/byte_identity.sh [options]
#     -c COMMIT   the reference program is built from this commit (default b8abb26,
#                 the last commit before the library functions went inline)
#     -r BINARY   take this reference program instead of building one
#     -n BINARY   take this program as the new one (default: build the working tree)
#     -w DIR      work folder (default: a fresh temporary folder, removed on success)
#     -f          the large and the structures cases for their whole five years
#                 (default: their first quarter, 2160 steps)
#     -k          keep the work folder
#
# Both programs run, each in its own copy of the inputs, on
#   - every configuration of examples/ (the example and its variants),
#   - the large benchmark case, its variant with two inlets, the structures
#     case (10 diffracting groins, 4 detached breakwaters): the first quarter,
#     or the five years with -f,
#   - the pocket beach of the calibration shape (the whole 20 years),
# and every file a run writes (print file, result files, inlet files, and the
# console output with the exit status) is compared byte for byte. Exit status 0
# when all are identical, 1 when any differs (each difference is listed).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
commit=b8abb26
ref_bin=""
new_bin=""
work=""
full=0
keep=0
while getopts "c:r:n:w:fk" opt; do
  case "$opt" in
    c) commit="$OPTARG" ;;
    r) ref_bin="$(realpath "$OPTARG")" ;;
    n) new_bin="$(realpath "$OPTARG")" ;;
    w) work="$OPTARG" ;;
    f) full=1 ;;
    k) keep=1 ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
  esac
done
if [ -z "$work" ]; then
  work="$(mktemp -d "${TMPDIR:-/tmp}/lotrema-identity.XXXXXX")"
else
  mkdir -p "$work"
  keep=1
fi
work="$(realpath "$work")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$here")}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

build() {  # build SOURCE_DIR BUILD_DIR: the program alone, Release
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DLOTREMA_TESTS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$2" -j2 --target lotrema >/dev/null
}

if [ -z "$ref_bin" ]; then
  echo "building the reference program of $commit"
  rm -rf "$work/ref-src"
  mkdir -p "$work/ref-src"
  git -C "$here" archive "$commit" | tar -x -C "$work/ref-src"
  build "$work/ref-src" "$work/ref-build"
  ref_bin="$work/ref-build/lotrema"
fi
if [ -z "$new_bin" ]; then
  echo "building the program of the working tree"
  build "$here" "$work/new-build"
  new_bin="$work/new-build/lotrema"
fi

# The benchmark cases, written once by the generator of the working tree and
# copied for each program.
echo "writing the benchmark cases"
"${CXX:-g++}" -std=c++20 -O2 -o "$work/generate_bench_case" "$here/bench/generate_bench_case.cpp"
cases="$work/cases"
rm -rf "$cases"
mkdir -p "$cases/examples" "$cases/large" "$cases/structures" "$cases/pocket"
find "$here/examples" -maxdepth 1 -type f \( -name '*.cfg' -o -name '*.dat' \) \
  -exec cp {} "$cases/examples/" \;
mkdir -p "$cases/examples/out"
"$work/generate_bench_case" "$cases/large" inlets >/dev/null
"$work/generate_bench_case" "$cases/structures" 10 4 >/dev/null
"$work/generate_bench_case" "$cases/pocket" pocket >/dev/null
if [ "$full" -eq 0 ]; then
  for cfg in "$cases/large/bench.cfg" "$cases/large/bench_inlets.cfg" \
    "$cases/structures/bench_structures.cfg"; do
    sed -i 's/^SIMDATE: .*/SIMDATE: 20010401/' "$cfg"
  done
fi

run_all() {  # run_all PROGRAM DIR
  local program="$1" dir="$2" cfg status
  rm -rf "$dir"
  cp -r "$cases" "$dir"
  for cfg in "$dir"/examples/*.cfg "$dir"/large/*.cfg "$dir"/structures/*.cfg "$dir"/pocket/*.cfg; do
    (
      cd "$(dirname "$cfg")"
      status=0
      "$program" "$(basename "$cfg")" >"$(basename "$cfg").console" 2>&1 </dev/null || status=$?
      echo "exit status $status" >>"$(basename "$cfg").console"
    )
  done
}

for side in ref new; do
  program="$ref_bin"
  [ "$side" = new ] && program="$new_bin"
  echo "running the $side program ($program)"
  start=$(date +%s)
  run_all "$program" "$work/run-$side"
  echo "  $(($(date +%s) - start)) s"
done

differ=0
compared=0
while IFS= read -r -d '' file; do
  rel="${file#"$work/run-ref/"}"
  compared=$((compared + 1))
  if [ ! -f "$work/run-new/$rel" ]; then
    echo "MISSING in the new run: $rel"
    differ=$((differ + 1))
  elif ! cmp -s "$file" "$work/run-new/$rel"; then
    echo "DIFFERS: $rel ($(cmp "$file" "$work/run-new/$rel" 2>&1 | head -1))"
    differ=$((differ + 1))
  fi
done < <(find "$work/run-ref" -type f -print0 | sort -z)
while IFS= read -r -d '' file; do
  rel="${file#"$work/run-new/"}"
  if [ ! -f "$work/run-ref/$rel" ]; then
    echo "EXTRA in the new run: $rel"
    differ=$((differ + 1))
  fi
done < <(find "$work/run-new" -type f -print0 | sort -z)

if [ "$differ" -ne 0 ]; then
  echo "byte identity FAILS: $differ of $compared files differ (work folder $work)"
  exit 1
fi
echo "byte identity holds: $compared files identical (inputs included)"
[ "$keep" -eq 0 ] && rm -rf "$work"
exit 0
