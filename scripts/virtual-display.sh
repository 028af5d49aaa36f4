# Sourced by the scripts that drive the real window: a virtual X server on a free display with
# the openbox window manager. The caller sets `work` (a scratch directory) and keeps the
# `background` array; stop_background_processes ends everything started here.

background=()

stop_background_processes() {
    local pid
    for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${background[@]}"; do wait "$pid" 2>/dev/null || true; done
    background=()
}

# Polls a command until it succeeds, for at most $1 tenths of a second.
wait_for() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Starts Xvfb with a screen of $1 pixels (default 1280x1024) and openbox, and exports DISPLAY;
# returns non-zero with a message on failure.
start_virtual_display() {
    local screen=${1:-1280x1024}
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    background+=($!)
    if ! wait_for 100 test -s "$work/display"; then
        echo "the X server did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    background+=($!)
    if ! wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
        echo "the window manager did not start" >&2
        return 1
    fi
}
