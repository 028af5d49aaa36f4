#!/usr/bin/env bash
# Installs what is missing, builds, and computes TEC for the window's default inputs with the
# shipped coefficient file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target orvane
cd data
exec ../build/release/cli/orvane point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3 "$@"
