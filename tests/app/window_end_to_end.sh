#!/usr/bin/env bash
# Drives the real program as a user would, under a virtual X server with a window manager:
# types values into the fields, clicks "Calc", reads the result field through the clipboard,
# sees an error box captioned with the program's title, and closes the window once with "Exit"
# and once with Alt+F4; the program must end with exit code 0 each time.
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

# The window was designed at 120 pixels per inch; Qt lays it out at 96 logical ones here.
scaled() { echo $((($1 * 96 * 2 + 120) / 240)); }

program_pid=
window=
start_program() {
    (cd "$work/run" && exec env LC_ALL=C QT_QPA_PLATFORM=xcb "$program" "$@") \
        >"$work/program.log" 2>&1 &
    program_pid=$!
    background+=("$program_pid")
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ORVANE 4$' | head -n 1) ||
        fail "the window 'ORVANE 4' did not appear: $(cat "$work/program.log")"
    xdotool windowactivate --sync "$window"
}

click_at() {
    xdotool mousemove --window "$window" "$(scaled "$1")" "$(scaled "$2")" click 1
}

# Clicks into a field at its place in the layout and replaces its text.
set_field() {
    click_at "$1" "$2"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 -- "$3"
}

result_text() {
    click_at 212 456
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null
}

expect_exit_code_zero() {
    local how=$1 status=0
    wait_for 100 sh -c "! kill -0 $program_pid" || fail "the program did not end after $how"
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit code $status after $how: $(cat "$work/program.log")"
    echo "ok: the program ended with exit code 0 after $how"
}

# First run: type values (the focus starts in Edit1), Calc, read the result, an error box, Exit.
start_program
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
click_at 213 396
shown=
for _ in 1 2 3 4 5; do
    shown=$(result_text) || true
    [ "$shown" = "$expected" ] && break
    sleep 0.3
done
[ "$shown" = "$expected" ] || fail "the result field shows '$shown', expected '$expected'"
echo "ok: Calc wrote '$shown' into the result field"

set_field 212 296 x
click_at 213 396
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Project1$' | head -n 1) ||
    fail "no error box captioned 'Project1' appeared"
# While the box is up the window takes no input: a click on "Exit" does nothing.
click_at 213 508
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "a click on the window went through the error box"
xdotool windowactivate --sync "$box" key Return
wait_for 100 sh -c "! xdotool search --onlyvisible --name '^Project1\$'" ||
    fail "the error box did not close on Return"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended when the error box closed"
shown=$(result_text) || true
[ "$shown" = "$expected" ] || fail "after the error the result field shows '$shown'"
echo "ok: the error box 'Project1' came and went, the result stayed"

click_at 213 508
expect_exit_code_zero '"Exit"'

# Second run: closed by the window manager on Alt+F4. The program takes no arguments, so Qt's
# own options change nothing: the window keeps its caption and opens on the X display.
start_program -qwindowtitle "not the caption" -platform offscreen
xdotool key --clearmodifiers alt+F4
expect_exit_code_zero "Alt+F4"
