#!/usr/bin/env bash
# Installs a build into a fresh prefix (whose name holds a blank) and runs what it installed:
# `orvane point` on the installed coefficient file (named, found without --coefficients in a
# folder without one, and the message when there is none), an `orvane curve` PNG, `orvane-fit`,
# and the window as its menu entry starts it, in the entry's working folder, under a virtual X
# server: its first "Calc" must show the value that `orvane point` gives for the default inputs,
# and "Exit" must end it with exit code 0. Exit code 77 (skipped) when the build has no window or
# the virtual display's tools are missing, after the checks that need neither.
#   installed_programs.sh CMAKE BUILD_DIRECTORY SHIPPED_AIO_BIN
set -euo pipefail

cmake=$1
build=$2
shipped=$3

work=$(mktemp -d)
export XDG_DATA_HOME="$work/user-data"  # no user's own F10.7 table
source "$(dirname "$0")/../../scripts/virtual-display.sh"
source "$(dirname "$0")/../app/window_driver.sh"
cleanup() {
    stop_background_processes
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

prefix="$work/installed programs"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
echo "ok: installed into '$prefix'"

coefficients="$prefix/share/orvane/aio.bin"
cmp -s "$shipped" "$coefficients" || fail "share/orvane/aio.bin is not the shipped data/aio.bin"

# The default inputs of the window, as `orvane point` takes them; run outside every folder
# that holds an aio.bin.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
point=(point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3)
expected=$("$prefix/bin/orvane" "${point[@]}" --coefficients "$coefficients") ||
    fail "the installed orvane point failed"
[[ "$expected" =~ ^[0-9]+\.[0-9]+$ ]] || fail "the installed orvane point printed '$expected'"
echo "ok: the installed orvane computes $expected TECU with the installed aio.bin"
# Without --coefficients, in a folder without aio.bin, it reads the installed one: here replaced
# by the other shipped file for a moment, so that the value shows which file was read.
found=$("$prefix/bin/orvane" "${point[@]}") ||
    fail "the installed orvane point without --coefficients failed"
[ "$found" = "$expected" ] || fail "without --coefficients the installed orvane gives $found, not $expected"
other="$prefix/share/orvane/ionosphere-2000km/aio.bin"
other_value=$("$prefix/bin/orvane" "${point[@]}" --coefficients "$other") ||
    fail "the installed orvane point on $other failed"
[ "$other_value" != "$expected" ] || fail "the two shipped coefficient files give one value"
mv "$coefficients" "$work/aio.bin.installed"
cp "$other" "$coefficients"
found=$("$prefix/bin/orvane" "${point[@]}") || fail "the installed orvane point failed on $other"
[ "$found" = "$other_value" ] ||
    fail "without --coefficients the installed orvane did not read $coefficients"
# With none there, the message names every place looked, as full paths, and --coefficients.
rm "$coefficients"
status=0
message=$("$prefix/bin/orvane" "${point[@]}" 2>&1) || status=$?
real_prefix=$(cd "$prefix" && pwd -P)
places="$(pwd -P)/aio.bin, $real_prefix/share/orvane/aio.bin"
[ "$status" = 1 ] && [ "$message" = "orvane: No coefficient file found (looked for $places); give one with --coefficients FILE" ] ||
    fail "without any aio.bin the installed orvane ends with status $status and '$message'"
mv "$work/aio.bin.installed" "$coefficients"
echo "ok: without --coefficients the installed orvane reads the installed aio.bin, else says: $message"
# The installed F10.7 table, found from the program's own folder where the coefficient file's
# folder has none.
table="$prefix/share/orvane/f107_daily.csv.gz"
cmp -s "$(dirname "$shipped")/f107_daily.csv.gz" "$table" ||
    fail "share/orvane/f107_daily.csv.gz is not the shipped data/f107_daily.csv.gz"
mkdir "$work/site"
cp "$coefficients" "$work/site/aio.bin"
note=$(cd "$work/site" && "$prefix/bin/orvane" point --lat 45 --lon 50 --time 2017-01-01T12:00Z 2>&1 >/dev/null) ||
    fail "the installed orvane point without --f107 failed: $note"
[[ "$note" == *"(F10.7 table $table)"* ]] ||
    fail "the installed orvane took F10.7 from elsewhere than $table: $note"
echo "ok: the installed orvane takes F10.7 from $table"
# Pictures come from the installed picture module, which a build with Qt installs in
# <libdir>/orvane.
if [ -x "$prefix/bin/Project1" ]; then
    "$prefix/bin/orvane" curve --lat 45 --lon 50 --date 2026-03-21 --f107 150 \
        --coefficients "$coefficients" --format png --output "$work/curve.png" ||
        fail "the installed orvane draws no PNG"
    [ "$(head -c 8 "$work/curve.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
        fail "the installed orvane's curve.png is no PNG file"
    echo "ok: the installed orvane draws a PNG with $(cd "$prefix" && find . -name orvane-pictures.so)"
    coastlines="$prefix/share/orvane/coastlines-110m.txt"
    cmp -s "$(dirname "$shipped")/coastlines-110m.txt" "$coastlines" ||
        fail "share/orvane/coastlines-110m.txt is not the shipped data/coastlines-110m.txt"
    (cd "$work/site" && "$prefix/bin/orvane" map --date 2026-03-21 --ut 12 --f107 150 \
        --format png --output map.png) || fail "the installed orvane draws no map"
    echo "ok: the installed orvane draws a map with the installed coastlines"
fi
"$prefix/bin/orvane-fit" --help >/dev/null || fail "the installed orvane-fit does not run"
echo "ok: the installed orvane-fit runs"

if [ ! -x "$prefix/bin/Project1" ]; then
    echo "SKIPPED: this build has no window"
    exit 77
fi
entry="$prefix/share/applications/orvane4.desktop"
[ -f "$entry" ] || fail "no menu entry $entry"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate --no-hints "$entry" || fail "the menu entry is not valid"
fi
# The program is quoted in Exec, because the prefix holds a blank.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
path_line=$(sed -n 's/^Path=//p' "$entry")
[ "$exec_line" = "\"$prefix/bin/Project1\"" ] ||
    fail "the menu entry starts $exec_line, not the installed $prefix/bin/Project1"
[ "$path_line" = "$prefix/share/orvane" ] ||
    fail "the menu entry starts the window in '$path_line', not in $prefix/share/orvane"
echo "ok: the menu entry starts $exec_line in '$path_line'"

for tool in Xvfb openbox xdotool xclip xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: '$tool' is not installed; bash scripts/install-deps.sh installs it"
        exit 77
    fi
done
start_virtual_display || fail "no virtual display"
program="$prefix/bin/Project1"
start_program_in "$path_line"
click_calc
shown=$(result_after_calc "$expected")
[ "$shown" = "$expected" ] ||
    fail "the installed window's first Calc shows '$shown', expected '$expected': $(cat "$work/program.log")"
echo "ok: the installed window's first Calc shows $shown"
click_exit
expect_exit_code_zero '"Exit"'
