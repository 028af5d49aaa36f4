#!/usr/bin/env bash
# Installs a build into a fresh prefix and uses the C library from there as a user would: the
# example program of examples/c built with cmake (find_package(orvane)) and with pkg-config, both
# run on the installed aio.bin. Their default-input value must be the one the installed
# `orvane point` prints, and their million-point call must succeed. Also checks the shared
# library's SONAME and that it exports the C functions alone.
#   library_package.sh CMAKE BUILD_DIRECTORY SOURCE_DIRECTORY [C_FLAGS]
set -euo pipefail

cmake=$1
build=$2
source_dir=$3
c_flags=${4:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

prefix="$work/orvane prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
echo "ok: installed into '$prefix'"

library=$(find "$prefix" -name 'liborvane.so.*.*' -type f)
[ -n "$library" ] || fail "no liborvane.so.X.Y installed"
libdir=$(dirname "$library")
for file in "$prefix/include/orvane/orvane.h" "$libdir/liborvane.a" "$libdir/pkgconfig/orvane.pc" \
    "$libdir/cmake/orvane/orvaneConfig.cmake" "$libdir/cmake/orvane/orvaneConfigVersion.cmake" \
    "$prefix/share/orvane/aio.bin" "$prefix/bin/orvane"; do
    [ -f "$file" ] || fail "not installed: $file"
done
soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "liborvane.so.4" ] || fail "SONAME is '$soname', not liborvane.so.4"
[ -L "$libdir/$soname" ] && [ -L "$libdir/liborvane.so" ] || fail "the library's links are missing"
others=$(nm -D --defined-only "$library" | awk '$2 != "A" && $3 !~ /^orvane_/ { print $3 }')
[ -z "$others" ] || fail "liborvane.so exports more than the C functions: $others"
echo "ok: $soname exports only orvane_*"

coefficients="$prefix/share/orvane/aio.bin"
expected=$("$prefix/bin/orvane" point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3 \
    --coefficients "$coefficients") || fail "the installed orvane point failed"

# Runs one build of the example and checks what it prints.
check_example() {
    local how=$1 program=$2 output value
    output=$("$program" "$coefficients") || fail "the example built with $how failed: $output"
    value=$(sed -n 's/^TEC \([^ ]*\) TECU$/\1/p' <<<"$output")
    [ -n "$value" ] || fail "the example built with $how printed no TEC: $output"
    # 15 digits of the double against 15 digits of the extended value: equal to the last digit.
    awk -v a="$value" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 2e-14 * b) }' ||
        fail "the example built with $how gives $value, orvane point $expected"
    grep -q '^1000000 points: min ' <<<"$output" ||
        fail "the example built with $how did not compute its million points: $output"
    grep -q '^point 0 is the single value: yes$' <<<"$output" ||
        fail "the example built with $how: the array's point 0 differs from the single value"
    echo "ok: the example built with $how: $(tr '\n' ';' <<<"$output")"
}

cp -r "$source_dir/examples/c" "$work/example"
"$cmake" -S "$work/example" -B "$work/example/build-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$c_flags" -DCMAKE_EXE_LINKER_FLAGS="$c_flags" >"$work/cmake.log" 2>&1 ||
    fail "configuring the example failed: $(cat "$work/cmake.log")"
"$cmake" --build "$work/example/build-cmake" >>"$work/cmake.log" 2>&1 ||
    fail "building the example with cmake failed: $(cat "$work/cmake.log")"
check_example cmake "$work/example/build-cmake/tec_example"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion orvane)" = "$(sed -n 's/^Version: //p' "$libdir/pkgconfig/orvane.pc")" ] ||
    fail "pkg-config does not find the installed orvane.pc"
# pkg-config escapes the blank of the prefix for a shell, so its output is read as shell words.
eval "pc_flags=($(pkg-config --cflags --libs orvane))"
eval "pc_libdir=($(pkg-config --variable=libdir orvane))"
# shellcheck disable=SC2086  # the flags are words
cc $c_flags -o "$work/example/tec_example_pc" "$work/example/tec_example.c" "${pc_flags[@]}" \
    -Wl,-rpath,"${pc_libdir[0]}" >"$work/cc.log" 2>&1 ||
    fail "building the example with pkg-config failed: $(cat "$work/cc.log")"
check_example pkg-config "$work/example/tec_example_pc"
