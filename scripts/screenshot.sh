#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under a virtual X server with a window manager,
# started in data/ with the shipped aio.bin, after a press of "Calc" on the default inputs.
#   scripts/screenshot.sh [PROJECT1]   (default: build/release/app/Project1)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/app/Project1}")

if ! command -v import >/dev/null 2>&1; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq imagemagick
fi

work=$(mktemp -d)
source scripts/virtual-display.sh
cleanup() {
    stop_background_processes
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display

(cd data && exec env LC_ALL=C QT_QPA_PLATFORM=xcb "$program") >"$work/program.log" 2>&1 &
background+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ORVANE 4$' | head -n 1)
xdotool windowactivate --sync "$window"
# "Calc" sits at (213, 396) in the 120 px/inch layout, shown here at 96 logical pixels per inch.
xdotool mousemove --window "$window" 170 317 click 1
sleep 0.5
import -frame -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
