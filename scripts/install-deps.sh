#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need; does nothing when they
# are all there already. Uses sudo only when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev libeigen3-dev zlib1g-dev nlohmann-json3-dev libfmt-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core
    clang clang-format libclang-rt-14-dev locales
    black  # tests only: the Python files' format (scripts/check-format.sh)
    xvfb xauth xdotool openbox xclip x11-utils fonts-urw-base35 desktop-file-utils
    python3-dev pybind11-dev python3-numpy  # the Python module
    python3-pip python3-venv python3-setuptools python3-wheel  # `pip install .` of the Python module
    python3-pytest python3-pandas python3-xarray  # tests only: the Python module's tests
    librtklib-dev  # tests only: the line-of-sight geometry and IONEX reading are compared with RTKLIB
    gmt  # tests only: the IGRF main field is compared with GMT's mgd77magref
    libhowardhinnant-date-dev  # tests only: the ISO 8601 times are compared with date::parse
    time  # benchmarks only: the peak memory of bench/batch_threads.sh and bench/map_sizes.sh
    libtbb-dev  # benchmarks only: the thread pool is measured against oneTBB (bench/thread_pool_bench.cpp)
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
