#!/usr/bin/env bash
# Drives the real program as a user would, under a virtual X server with a window manager:
# types values into the fields, clicks "Calc", reads the result field through the clipboard,
# sees an error box captioned with the program's title, and closes the window once with "Exit"
# and once with Alt+F4; then opens it on a 1920 x 1080 screen at 200 %, where the whole frame must
# be on the screen and "Exit" reachable. The program must end with exit code 0 each time.
#   window_end_to_end.sh PROJECT1 WINDOW_FIXTURE
set -euo pipefail

program=$(realpath "$1")
fixture=$(realpath "$2")

for tool in Xvfb openbox xdotool xclip xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: '$tool' is not installed; bash scripts/install-deps.sh installs it"
        exit 77
    fi
done

work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/virtual-display.sh"
source "$(dirname "$0")/window_driver.sh"
cleanup() {
    stop_background_processes
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

start_virtual_display || fail "no virtual display"

mkdir "$work/run"
latitude=-12.5 longitude=77.25 ut=3.5 f107=180 month=7 day=21
expected=$("$fixture" "$work/run" "$latitude" "$longitude" "$ut" "$f107" "$month" "$day")

# First run: type values (the focus starts in Edit1), Calc, read the result, an error box, Exit.
start_program_in "$work/run"
# Polled in a plain sh: under pipefail, grep -q leaving early would fail the pipeline by
# SIGPIPE to xprop, which prints the whole icon as text.
wait_for 50 sh -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon (64 x 64)'" ||
    fail "the window does not carry the program's 64 x 64 icon: $(xprop -id "$window" _NET_WM_ICON 2>&1 | head -c 300)"
echo "ok: the window 'ORVANE 4' opened with the program's icon"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 -- "$latitude"
for text in "$longitude" "$ut" "$month" "$day" "$f107"; do
    xdotool key --clearmodifiers Tab ctrl+a
    xdotool type --delay 30 -- "$text"
done
click_calc
shown=$(result_after_calc "$expected")
[ "$shown" = "$expected" ] || fail "the result field shows '$shown', expected '$expected'"
echo "ok: Calc wrote '$shown' into the result field"

set_field 212 296 x
click_calc
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Project1$' | head -n 1) ||
    fail "no error box captioned 'Project1' appeared"
# While the box is up the window takes no input: a click on "Exit" does nothing.
click_exit
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "a click on the window went through the error box"
xdotool windowactivate --sync "$box" key Return
wait_for 100 sh -c "! xdotool search --onlyvisible --name '^Project1\$'" ||
    fail "the error box did not close on Return"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended when the error box closed"
shown=$(result_text) || true
[ "$shown" = "$expected" ] || fail "after the error the result field shows '$shown'"
echo "ok: the error box 'Project1' came and went, the result stayed"

click_exit
expect_exit_code_zero '"Exit"'

# Second run: closed by the window manager on Alt+F4. The program takes no arguments, so Qt's
# own options change nothing: the window keeps its caption and opens on the X display.
start_program_in "$work/run" -qwindowtitle "not the caption" -platform offscreen
xdotool key --clearmodifiers alt+F4
expect_exit_code_zero "Alt+F4"

# Third run: a screen of 1920 x 1080 at 200 %, too low for the designed place. The whole frame,
# border and caption included, lies in the screen's work area, and "Exit" can be clicked.
stop_background_processes
start_virtual_display 1920x1080 || fail "no virtual display of 1920 x 1080"
pixel_scale=2
start_program_in "$work/run"
wait_for 50 sh -c "xprop -id $window _NET_FRAME_EXTENTS | grep -q '='" ||
    fail "the window manager gives no frame extents"
eval "$(xdotool getwindowgeometry --shell "$window")"
IFS=', ' read -r frame_left frame_right frame_top frame_bottom <<<"$(
    xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= *//')"
IFS=', ' read -r area_x area_y area_width area_height _ <<<"$(
    xprop -root _NET_WORKAREA | sed 's/.*= *//')"
frame="$((X - frame_left)),$((Y - frame_top)) to $((X + WIDTH + frame_right)),$((Y + HEIGHT + frame_bottom))"
area="$area_x,$area_y to $((area_x + area_width)),$((area_y + area_height))"
[ $((X - frame_left)) -ge "$area_x" ] && [ $((Y - frame_top)) -ge "$area_y" ] &&
    [ $((X + WIDTH + frame_right)) -le $((area_x + area_width)) ] &&
    [ $((Y + HEIGHT + frame_bottom)) -le $((area_y + area_height)) ] ||
    fail "at 200 % the frame reaches from $frame, beyond the work area $area"
echo "ok: at 200 % on 1920 x 1080 the frame ($frame) lies in the work area ($area)"
click_exit
expect_exit_code_zero '"Exit" at 200 %'
