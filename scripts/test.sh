#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in an optimised build and
# under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$dir/ctest-summary.log"
}

# Adds up ctest's "N tests failed out of M" lines of both builds into one closing line.
print_summary() {
    local passed=0 failed=0 line out_of failed_here
    for dir in build/release build/sanitize; do
        line=$(grep -E 'tests failed out of [0-9]+' "$dir/ctest-summary.log" | tail -n 1)
        failed_here=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
        out_of=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + out_of - failed_here))
        failed=$((failed + failed_here))
    done
    echo "tests: $passed passed, $failed failed"
}

run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp \
    run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BUILD_BENCHMARKS=OFF

if [ -f scripts/fuzz.sh ]; then
    bash scripts/fuzz.sh
fi

print_summary
