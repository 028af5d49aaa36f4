#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (CMake option ORVANE_FUZZ, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time: the number texts, the CSV
# splitter against the whole reader, the batch in pieces against the batch on one thread, the
# ISO 8601 times (alone and against the date library), the coastline file's parser and the F10.7
# tables. Skipped with a message when clang++ is not installed; exits non-zero when a fuzzer
# finds a crash or a value check fails. 100 s of fuzzing with the defaults.
#   ORVANE_FUZZ_SECONDS  run time of the number-text fuzzer (default 40); the others run for
#                        ORVANE_FUZZ_OTHER_SECONDS each (default 10)
#   ORVANE_FUZZ_TARGETS  the targets to run (default: all seven)
#   ORVANE_FUZZ_BUILD    build directory (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; skipping the fuzz run"
    exit 0
fi

build=${ORVANE_FUZZ_BUILD:-build/fuzz}
seconds=${ORVANE_FUZZ_SECONDS:-40}
other_seconds=${ORVANE_FUZZ_OTHER_SECONDS:-10}
targets=${ORVANE_FUZZ_TARGETS:-number_text_fuzz csv_splitter_fuzz batch_pieces_fuzz iso_time_fuzz iso_time_date_fuzz coastline_fuzz f107_table_fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORVANE_FUZZ=ON -DORVANE_SANITIZE=ON -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_BENCHMARKS=OFF \
    -DORVANE_BUILD_PYTHON=OFF >/dev/null
# shellcheck disable=SC2086 # the list of targets is split on purpose
cmake --build "$build" --target $targets >/dev/null

# Each target's seeds in the repository and its dictionary, if it has one.
corpus_of() {
    case $1 in
        number_text_fuzz) echo fuzz/corpus ;;
        iso_time_date_fuzz) echo fuzz/iso_time_corpus ;;
        *) echo "fuzz/${1%_fuzz}_corpus" ;;
    esac
}

# The longest input of each target: a time is a short text, and the CSV splitter reads every
# input three times over, so that longer inputs would only slow it down.
max_len_of() {
    case $1 in
        iso_time_fuzz | iso_time_date_fuzz) echo 256 ;;
        csv_splitter_fuzz | batch_pieces_fuzz) echo 1024 ;;
        *) echo 4096 ;;
    esac
}

# New inputs go to a scratch corpus; the seeds in the repository stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source_dir=$PWD
status=0
for target in $targets; do
    run_seconds=$other_seconds
    [ "$target" = number_text_fuzz ] && run_seconds=$seconds
    dictionary=()
    dictionary_file=$(corpus_of "$target")
    dictionary_file=${dictionary_file%_corpus}.dict
    [ "$target" = number_text_fuzz ] && dictionary_file=fuzz/number_text.dict
    [ -f "$dictionary_file" ] && dictionary=("-dict=$source_dir/$dictionary_file")
    mkdir -p "$scratch/$target"
    echo "fuzz: $target for ${run_seconds}s"
    (cd "$build/fuzz" && "./$target" -max_total_time="$run_seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len="$(max_len_of "$target")" -print_final_stats=1 "${dictionary[@]}" \
        "$scratch/$target" "$source_dir/$(corpus_of "$target")" 2>&1 | tail -n 40) ||
        status=1
done
exit "$status"
