#!/usr/bin/env bash
# Builds the fuzz targets of the readers (configuration, grid and shoreline
# files, wave files, water level files, sea-level files, state files) with clang's
# libFuzzer and the address and undefined-behaviour sanitizers, and runs each
# on a corpus seeded from the examples.
#
# Usage: scripts/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]
#   SECONDS-PER-TARGET  default 15; 0 leaves the length to FUZZ_OPTIONS
#   TARGET              config, grid, wave, water_level, sea_level, state (default: all six)
# Further libFuzzer options go in FUZZ_OPTIONS, e.g. FUZZ_OPTIONS=-runs=10000000.
# A crashing input is kept in build-fuzz/artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
if (($# > 0)); then shift; fi
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(config grid wave water_level sea_level state); fi

# libFuzzer comes with clang (Debian: clang and libclang-rt-dev).
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
if ! command -v clang++ >/dev/null 2>&1 ||
  ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o "$probe_dir/probe" >/dev/null 2>&1; then
  echo "Fuzz targets skipped: clang++ with libFuzzer is not available"
  echo "(Debian: apt-get install clang libclang-rt-14-dev)"
  exit 0
fi

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOTREMA_FUZZ=ON \
  -DLOTREMA_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Seeds: the example case, cut to a few records where its files are long,
# and the seed files of tests/fuzz/seeds/.
corpus=build-fuzz/corpus
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
seed() {
  local target=$1
  rm -rf "${corpus:?}/$target"
  mkdir -p "$corpus/$target"
  case $target in
    config) cp examples/example.cfg "$corpus/$target/" ;;
    grid) cp examples/example_shoreline.dat "$corpus/$target/" ;;
    wave)
      head -n 80 examples/example_waves_west.dat >"$corpus/$target/west.dat"
      head -n 1 examples/example_waves_east.dat | cut -d' ' -f3- >"$corpus/$target/constant.dat"
      ;;
  esac
  if [ -d "tests/fuzz/seeds/$target" ]; then cp tests/fuzz/seeds/"$target"/* "$corpus/$target/"; fi
}

# A small quarantine and no fill of new blocks: the readers allocate and free
# small buffers all the time, and fresh pages for each would cost more than
# the reading itself.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=8:max_malloc_fill_size=0}
here=$(pwd)
for target in "${targets[@]}"; do
  seed "$target"
  echo "== fuzz_$target"
  limit=()
  if [ "$seconds" != 0 ]; then limit=(-max_total_time="$seconds"); fi
  # shellcheck disable=SC2086
  build-fuzz/fuzz/fuzz_"$target" "${limit[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$here/$artifacts/$target-" ${FUZZ_OPTIONS:-} \
    "$here/$corpus/$target" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec|==[0-9]+==|SUMMARY|Done )' || true
  if ls "$artifacts/$target-"* >/dev/null 2>&1; then
    echo "fuzz_$target found a failing input: $(ls "$artifacts/$target-"*)"
    exit 1
  fi
done
