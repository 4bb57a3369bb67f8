#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages when they are missing:
# the C++ tool chain and test libraries, the Python companion's packages (for
# Debian's interpreter, /usr/bin/python3), and the engines that sweeps run on:
# GNU parallel, and Slurm with munge (the tests start a one-node cluster);
# and what installing is tried with: venv, pip, setuptools and wheel for
# `pip install ./python`, dpkg-dev (dpkg-shlibdeps) and file for cpack -G DEB.
# The fuzz targets also want clang with its libFuzzer runtime; they are
# optional: without them scripts/test.sh skips the fuzzing and says so.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libbenchmark-dev
          python3 python3-numpy python3-xarray python3-matplotlib python3-netcdf4 python3-pytest
          python3-scipy python3-shapely python3-pyproj
          parallel slurm-wlm munge
          python3-venv python3-pip python3-setuptools python3-wheel dpkg-dev file)
optional=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_optional+=("$p")
done
can_install=false
if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then can_install=true; fi
if ((${#missing[@]})); then
  if $can_install; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages: ${missing[*]} (install them with apt-get as root)" >&2
    exit 1
  fi
fi
if ((${#missing_optional[@]})); then
  if $can_install; then
    echo "Installing (for the fuzz targets): ${missing_optional[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing_optional[@]}" ||
      echo "Could not install ${missing_optional[*]}: the fuzz targets will be skipped" >&2
  else
    echo "Optional packages missing: ${missing_optional[*]} (the fuzz targets will be skipped)"
  fi
fi
