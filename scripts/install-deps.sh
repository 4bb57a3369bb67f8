#!/usr/bin/env bash
# Installs the build and test tools from Debian's packages when they are missing:
# the C++ tool chain and test libraries, the Python companion's packages (for
# Debian's interpreter, /usr/bin/python3), and the engines that sweeps run on:
# GNU parallel, and Slurm with munge (the tests start a one-node cluster).
set -euo pipefail
packages=(cmake g++ make libgtest-dev libbenchmark-dev
          python3 python3-numpy python3-xarray python3-matplotlib python3-netcdf4 python3-pytest
          parallel slurm-wlm munge)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages: ${missing[*]} (install them with apt-get as root)" >&2
    exit 1
  fi
fi
