#!/usr/bin/env bash
# Installs a build into a fresh prefix and uses the library from there as a user would: the
# example program of examples/c built with cmake (find_package(orvane), shared and static) and
# with pkg-config, all run on the installed aio.bin (named, and found by the library itself), with
# the data folder that the library, pkg-config and the CMake package give, and the installed
# Python module. Their
# default-input value must be the one the installed `orvane point` prints, and the example's
# million-point call must succeed. Also checks the shared library's SONAME, that it exports the
# C functions alone and that nothing of it needs Qt.
#   library_package.sh CMAKE BUILD_DIRECTORY SOURCE_DIRECTORY PYTHON [C_FLAGS]
# PYTHON is empty for a build without the Python module.
set -euo pipefail

cmake=$1
build=$2
source_dir=$3
python=$4
c_flags=${5:-}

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
needs_qt() { objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }' | grep -i 'qt' || true; }
[ -z "$(needs_qt "$library")" ] || fail "liborvane.so needs Qt: $(needs_qt "$library")"

coefficients="$prefix/share/orvane/aio.bin"
expected=$("$prefix/bin/orvane" point --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3 \
    --coefficients "$coefficients") || fail "the installed orvane point failed"

real_data=$(cd "$prefix/share/orvane" && pwd -P)
mkdir "$work/no-aio"

# Runs one build of the example and checks what it prints: given the installed aio.bin, and
# (RUNS "named found") without a path in a folder without one, orvane_load(NULL, ...).
#   check_example HOW PROGRAM [RUNS]
check_example() {
    local how=$1 program=$2 runs=${3:-named found} output run
    for run in $runs; do
        if [ "$run" = named ]; then
            output=$("$program" "$coefficients") || fail "the example built with $how failed: $output"
        else
            output=$(cd "$work/no-aio" && "$program") ||
                fail "the example built with $how failed without a path: $output"
        fi
        check_example_output "$how ($run)" "$output" "$runs"
    done
}

# The data folder is checked where the library can find it (RUNS holds "found").
check_example_output() {
    local how=$1 output=$2 runs=$3 value
    value=$(sed -n 's/^TEC \([^ ]*\) TECU$/\1/p' <<<"$output")
    [ -n "$value" ] || fail "the example built with $how printed no TEC: $output"
    # 15 digits of the double against 15 digits of the extended value: equal to the last digit.
    awk -v a="$value" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 2e-14 * b) }' ||
        fail "the example built with $how gives $value, orvane point $expected"
    grep -q '^1000000 points: min ' <<<"$output" ||
        fail "the example built with $how did not compute its million points: $output"
    grep -q '^point 0 is the single value: yes$' <<<"$output" ||
        fail "the example built with $how: the array's point 0 differs from the single value"
    [[ "$runs" != *found* ]] || grep -qxF "data folder $real_data" <<<"$output" ||
        fail "the example built with $how does not find the data folder $real_data: $output"
    echo "ok: the example built with $how: $(tr '\n' ';' <<<"$output")"
}

cp -r "$source_dir/examples/c" "$work/example"
"$cmake" -S "$work/example" -B "$work/example/build-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$c_flags" -DCMAKE_EXE_LINKER_FLAGS="$c_flags" >"$work/cmake.log" 2>&1 ||
    fail "configuring the example failed: $(cat "$work/cmake.log")"
"$cmake" --build "$work/example/build-cmake" >>"$work/cmake.log" 2>&1 ||
    fail "building the example with cmake failed: $(cat "$work/cmake.log")"
check_example cmake "$work/example/build-cmake/tec_example"
grep -qF -- "ORVANE_DATA_DIR: $prefix/share/orvane" "$work/cmake.log" ||
    fail "the CMake package gives no ORVANE_DATA_DIR $prefix/share/orvane: $(cat "$work/cmake.log")"
[ -z "$(needs_qt "$work/example/build-cmake/tec_example")" ] || fail "the example needs Qt"

"$cmake" -S "$work/example" -B "$work/example/build-static" -DCMAKE_PREFIX_PATH="$prefix" \
    -DORVANE_EXAMPLE_STATIC=ON -DCMAKE_C_FLAGS="$c_flags" -DCMAKE_CXX_FLAGS="$c_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$c_flags" >"$work/static.log" 2>&1 ||
    fail "configuring the static example failed: $(cat "$work/static.log")"
"$cmake" --build "$work/example/build-static" >>"$work/static.log" 2>&1 ||
    fail "building the example with liborvane.a failed: $(cat "$work/static.log")"
objdump -p "$work/example/build-static/tec_example" | grep -q 'NEEDED.*liborvane' &&
    fail "the static example needs liborvane.so"
# A program that holds liborvane.a finds the data from its own folder (<prefix>/bin) or the
# configured prefix, neither of which is this prefix: it is given the file.
check_example "cmake and liborvane.a" "$work/example/build-static/tec_example" named

export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion orvane)" = "$(sed -n 's/^Version: //p' "$libdir/pkgconfig/orvane.pc")" ] ||
    fail "pkg-config does not find the installed orvane.pc"
# pkg-config escapes the blank of the prefix for a shell, so its output is read as shell words.
eval "pc_flags=($(pkg-config --cflags --libs orvane))"
eval "pc_libdir=($(pkg-config --variable=libdir orvane))"
eval "pc_data=($(pkg-config --variable=pkgdatadir orvane))"
[ "$(cd "${pc_data[0]}" && pwd -P)" = "$real_data" ] ||
    fail "pkg-config's pkgdatadir is '${pc_data[*]}', not $prefix/share/orvane"
# shellcheck disable=SC2086  # the flags are words
cc $c_flags -o "$work/example/tec_example_pc" "$work/example/tec_example.c" "${pc_flags[@]}" \
    -Wl,-rpath,"${pc_libdir[0]}" >"$work/cc.log" 2>&1 ||
    fail "building the example with pkg-config failed: $(cat "$work/cc.log")"
check_example pkg-config "$work/example/tec_example_pc"

if [ -n "$python" ]; then
    # The installed module, found through PYTHONPATH, takes the installed aio.bin by default.
    package=$(find "$prefix" -path '*-packages/orvane/__init__.py' -printf '%h\n')
    [ -n "$package" ] || fail "the Python module is not installed"
    python_env=(PYTHONPATH="$(dirname "$package")")
    if [ -n "${ORVANE_PYTHON_PRELOAD:-}" ]; then
        python_env+=(LD_PRELOAD="$ORVANE_PYTHON_PRELOAD" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
    fi
    output=$(cd "$work" && env "${python_env[@]}" "$python" -c '
import os, sys, numpy, orvane
c = orvane.Coefficients()
assert os.path.samefile(c.path, sys.argv[1]), c.path
tec = c.vtec(45, 50, 13.75, 3, 4, 125.3)
many = c.vtec(numpy.linspace(-70, 70, 1000)[:, None], numpy.linspace(-180, 179, 1000), 13.75, 3, 4, 125.3)
assert many.shape == (1000, 1000) and numpy.isfinite(many).all()
print("%.15g" % tec)
' "$coefficients" 2>&1) || fail "the installed Python module failed: $output"
    awk -v a="$output" -v b="$expected" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 2e-14 * b) }' ||
        fail "the installed Python module gives $output, orvane point $expected"
    echo "ok: the installed Python module ($package) gives $output TECU"
fi
