#!/usr/bin/env bash
# Installs what is missing, builds the window "ORVANE 4" and starts it in data/, the folder that
# holds the shipped coefficient file aio.bin (the program reads aio.bin from its current folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target Project1
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)" >&2
    exit 1
fi
cd data
exec ../build/release/app/Project1
