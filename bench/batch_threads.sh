#!/usr/bin/env bash
# `orvane batch` as a whole process over a generated file of 10 million rows, on one thread and on
# eight (the rest of ORVANE_BENCH_THREADS): wall time, rows per second, their ratio to one thread,
# and the peak resident memory; beside them as many one-thread processes at once, the rate the
# machine gives to independent work; then checks that every thread count writes the same text.
#   bash bench/batch_threads.sh [BUILD_DIR]   (default build/release)
#   ORVANE_BENCH_ROWS     rows of the input (default 10000000)
#   ORVANE_BENCH_THREADS  thread counts to run (default "1 8")
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rows=${ORVANE_BENCH_ROWS:-10000000}
threads=${ORVANE_BENCH_THREADS:-1 8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows spread over the inputs the model covers, as a user's script writes them.
awk -v rows="$rows" 'BEGIN {
    srand(2024); print "id,lat,lon,ut,month,day,f107"
    for (i = 0; i < rows; ++i)
        printf "%d,%.3f,%.3f,%.4f,%d,%d,%.1f\n", i, rand() * 180 - 90, rand() * 360 - 180,
            rand() * 24, 1 + int(rand() * 12), 1 + int(rand() * 28), 60 + rand() * 190 }' \
    >"$work/in.csv"

echo "batch_threads: $rows rows ($(du -m "$work/in.csv" | cut -f1) MB), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
# Timed runs write to /dev/null, so that the disk's write rate does not bound what is measured;
# the texts are compared by checksum in untimed runs after them.
first=""
for n in $threads; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$build/cli/orvane" batch --coefficients data/aio.bin \
        --threads "$n" --input "$work/in.csv" --output /dev/null
    read -r seconds kilobytes <"$work/time"
    rate=$(awk -v r="$rows" -v s="$seconds" 'BEGIN { printf "%.0f", r / s }')
    [ -n "$first" ] || first=$rate
    ratio=$(awk -v a="$rate" -v b="$first" 'BEGIN { printf "%.2f", a / b }')
    echo "batch_threads: --threads $n  ${seconds} s  ${rate} rows/s  ${ratio}x  peak RSS $((kilobytes / 1024)) MiB"
done
# What the machine gives: as many one-thread runs at once, each on the whole input, as the most
# threads above; their rows together per second against one run alone bound the threads' ratio.
most=$(echo $threads | xargs -n1 | sort -n | tail -1)
start=$(date +%s.%N)
for ((i = 0; i < most; ++i)); do
    "$build/cli/orvane" batch --coefficients data/aio.bin --threads 1 --input "$work/in.csv" \
        --output /dev/null &
done
wait
seconds=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
rate=$(awk -v r="$rows" -v n="$most" -v s="$seconds" 'BEGIN { printf "%.0f", n * r / s }')
ratio=$(awk -v a="$rate" -v b="$first" 'BEGIN { printf "%.2f", a / b }')
echo "batch_threads: $most one-thread runs at once  ${seconds} s  ${rate} rows/s together  ${ratio}x (the machine's bound)"
echo "batch_threads: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end of the timed runs"
sums=""
for n in $threads; do
    sums+="$("$build/cli/orvane" batch --coefficients data/aio.bin --threads "$n" \
        --input "$work/in.csv" | md5sum | cut -d' ' -f1) "
done
if [ "$(echo "$sums" | xargs -n1 | sort -u | wc -l)" -ne 1 ]; then
    echo "batch_threads: the thread counts wrote different texts: $sums"
    exit 1
fi
echo "batch_threads: every thread count wrote the same text"
