# Sourced by the scripts that drive the real window on a virtual display, after
# scripts/virtual-display.sh: starts the program, clicks at places of its layout, reads the result
# field and waits for the program's end. The caller sets `work` and `program` and defines
# `fail MESSAGE`; `pixel_scale` is the number of screen pixels to a logical one (QT_SCALE_FACTOR,
# a whole number, 1 by default).

pixel_scale=1
program_pid=
window=

# A length of the 120 pixels per inch layout on the screen: Qt lays it out at 96 logical pixels
# per inch, each `pixel_scale` screen pixels wide.
scaled() { echo $(((($1 * 96 * 2 + 120) / 240) * pixel_scale)); }

# Starts the program in the directory $1 with the arguments that follow, and waits for its window.
start_program_in() {
    local directory=$1
    shift
    (cd "$directory" && exec env LC_ALL=C QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$pixel_scale" \
        "$program" "$@") >"$work/program.log" 2>&1 &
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

click_calc() { click_at 213 396; }
click_exit() { click_at 213 508; }

# The result field after "Calc", once it shows $1 (or what it shows after a few tries).
result_after_calc() {
    local shown=
    for _ in 1 2 3 4 5; do
        shown=$(result_text) || true
        [ "$shown" = "$1" ] && break
        sleep 0.3
    done
    echo "$shown"
}

expect_exit_code_zero() {
    local how=$1 status=0
    wait_for 100 sh -c "! kill -0 $program_pid" || fail "the program did not end after $how"
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "exit code $status after $how: $(cat "$work/program.log")"
    echo "ok: the program ended with exit code 0 after $how"
}
