#!/usr/bin/env bash
# `orvane map` as a whole process at the sizes users ask for: a 1-degree CSV, a 0.25-degree PNG
# and a 0.1-degree CSV and PNG (and their floor, maps of 90 degrees), each on one thread and on
# eight (the rest of ORVANE_BENCH_THREADS): the median wall time of interleaved repetitions, its
# ratio to one thread, the CPU time and the peak resident memory; beside them as many one-thread
# processes at once, the rate the machine gives to independent work; then checks that every
# thread count writes the same bytes.
#   bash bench/map_sizes.sh [BUILD_DIR]   (default build/release)
#   ORVANE_BENCH_REPETITIONS  repetitions of each run (default 5)
#   ORVANE_BENCH_THREADS      thread counts to run (default "1 8")
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
repetitions=${ORVANE_BENCH_REPETITIONS:-5}
threads=${ORVANE_BENCH_THREADS:-1 8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, step, format; the 90-degree maps of 3 x 5 nodes are what a process and a picture cost
# whatever the map's size (the start, Qt, drawing and encoding the PNG), the floor of the others.
jobs=("90deg-csv 90 csv" "90deg-png 90 png" "1deg-csv 1 csv" "0.25deg-png 0.25 png"
    "0.1deg-csv 0.1 csv" "0.1deg-png 0.1 png")

# The command of one map, in `map`; the CSV goes to /dev/null, so that the disk's write rate does
# not bound what is measured, the PNG to a file of its own.
map_command() {  # step format threads output
    map=("$build/cli/orvane" map --coefficients data/aio.bin --date 2026-03-21 --ut 12 --f107 150
        --lat-step "$1" --lon-step "$1" --format "$2" --threads "$3" --output "$4")
}
output_of() {  # name format tag
    if [ "$2" = csv ]; then echo /dev/null; else echo "$work/$1-$3.png"; fi
}

echo "map_sizes: load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, $repetitions repetitions"
# Wall seconds, CPU seconds (user + system) and peak KiB of every run, one line each.
for ((r = 0; r < repetitions; ++r)); do
    for job in "${jobs[@]}"; do
        read -r name step format <<<"$job"
        for n in $threads; do
            map_command "$step" "$format" "$n" "$(output_of "$name" "$format" "$n")"
            # The wall time to the nanosecond (time's own is in hundredths), beside time's
            # CPU time and peak memory of the child.
            start=$(date +%s%N)
            /usr/bin/time -f "%U %S %M" -o "$work/time" "${map[@]}"
            wall=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
            read -r user system kib <"$work/time"
            echo "$name $n $wall $(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $kib" \
                >>"$work/runs"
        done
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
most=$(echo "$threads" | xargs -n1 | sort -n | tail -1)
for job in "${jobs[@]}"; do
    read -r name step format <<<"$job"
    first=""
    for n in $threads; do
        wall=$(awk -v j="$name" -v n="$n" '$1 == j && $2 == n { print $3 }' "$work/runs" | median)
        cpu=$(awk -v j="$name" -v n="$n" '$1 == j && $2 == n { print $4 }' "$work/runs" | median)
        kib=$(awk -v j="$name" -v n="$n" '$1 == j && $2 == n && $5 > m { m = $5 } END { print m }' \
            "$work/runs")
        [ -n "$first" ] || first=$wall
        ratio=$(awk -v a="$first" -v b="$wall" 'BEGIN { printf "%.2f", a / b }')
        echo "map_sizes: $name --threads $n  ${wall} s  ${ratio}x  CPU ${cpu} s  peak RSS $((kib / 1024)) MiB"
    done
    # What the machine gives: as many one-thread runs at once as the most threads above; their
    # maps together per second against one run alone bound the threads' ratio.
    start=$(date +%s.%N)
    for ((i = 0; i < most; ++i)); do
        map_command "$step" "$format" 1 "$(output_of "$name" "$format" "bound$i")"
        "${map[@]}" &
    done
    wait
    seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
    bound=$(awk -v n="$most" -v t="$first" -v s="$seconds" 'BEGIN { printf "%.2f", n * t / s }')
    echo "map_sizes: $name $most one-thread runs at once  ${seconds} s  ${bound}x (the machine's bound)"
done
echo "map_sizes: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end of the timed runs"

# Every thread count writes the same bytes.
for job in "${jobs[@]}"; do
    read -r name step format <<<"$job"
    sums=""
    for n in $threads; do
        if [ "$format" = csv ]; then
            map_command "$step" csv "$n" -
            sums+="$("${map[@]}" | md5sum | cut -d' ' -f1) "
        else
            sums+="$(md5sum <"$work/$name-$n.png" | cut -d' ' -f1) "
        fi
    done
    if [ "$(echo "$sums" | xargs -n1 | sort -u | wc -l)" -ne 1 ]; then
        echo "map_sizes: $name: the thread counts wrote different bytes: $sums"
        exit 1
    fi
done
echo "map_sizes: every thread count wrote the same bytes"
