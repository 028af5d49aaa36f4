#!/usr/bin/env bash
# `orvane ionex` as a whole process: a year of daily files (--from/--to, F10.7 from the table) on
# one thread and on eight, and beside them the machine's bound, eight one-thread processes at once
# over disjoint ranges of the same days; then a single day on one thread and on eight. The
# settings take turns in every round, so that they share the machine's load; medians of the
# rounds, their ratios, and the load average. Finally the files of every setting are compared.
#   bash bench/ionex_year.sh [BUILD_DIR]   (default build/release)
#   ORVANE_BENCH_ROUNDS   rounds of the year (default 3; the day runs 10 times as many)
#   ORVANE_BENCH_YEAR     the year (default 2023)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${ORVANE_BENCH_ROUNDS:-3}
year=${ORVANE_BENCH_YEAR:-2023}
orvane="$build/cli/orvane"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parts=8

days=$(( ($(date -ud "$((year + 1))-01-01" +%s) - $(date -ud "$year-01-01" +%s)) / 86400 ))
# The first day of part i of `parts` nearly equal ranges of the year.
part_start() { date -ud "$year-01-01 + $(( $1 * days / parts )) days" +%F; }

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f\n", b - a }'; }

# One setting, timed, into a fresh folder: year1, year8, bound, day1, day8.
run() {
    local setting=$1 out="$work/$1" start
    rm -rf "$out"
    mkdir -p "$out"
    start=$(date +%s.%N)
    case $setting in
    year1 | year8)
        "$orvane" ionex --coefficients data/aio.bin --from "$year-01-01" --to "$year-12-31" \
            --threads "${setting#year}" --output-dir "$out" ;;
    bound)
        for ((i = 0; i < parts; ++i)); do
            last=$(date -ud "$(part_start $((i + 1))) - 1 day" +%F)
            "$orvane" ionex --coefficients data/aio.bin --from "$(part_start $i)" --to "$last" \
                --threads 1 --output-dir "$out" &
        done
        wait ;;
    day1 | day8)
        "$orvane" ionex --coefficients data/aio.bin --date "$year-03-21" \
            --threads "${setting#day}" --output-dir "$out" ;;
    esac
    seconds_since "$start" >>"$work/$setting.times"
}

median() { sort -n "$work/$1.times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "ionex_year: $days days of $year, $rounds rounds, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for ((r = 0; r < rounds; ++r)); do
    for setting in year1 year8 bound; do run "$setting"; done
    for ((d = 0; d < 10; ++d)); do for setting in day1 day8; do run "$setting"; done; done
done
year1=$(median year1) year8=$(median year8) bound=$(median bound)
day1=$(median day1) day8=$(median day8)
echo "ionex_year: a year, --threads 1           ${year1} s"
echo "ionex_year: a year, --threads 8           ${year8} s  $(ratio "$year1" "$year8")x one thread"
echo "ionex_year: $parts one-thread processes at once ${bound} s  $(ratio "$year1" "$bound")x one thread (the machine's bound)"
echo "ionex_year: --threads 8 against the bound $(ratio "$bound" "$year8")x"
echo "ionex_year: a day, --threads 1            ${day1} s"
echo "ionex_year: a day, --threads 8            ${day8} s  $(ratio "$day1" "$day8")x one thread"
echo "ionex_year: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end of the timed runs"

# The files of the last round, without their creation time (the minute of the run).
sums() { (cd "$work/$1" && for f in *; do sed '/PGM \/ RUN BY \/ DATE/d' "$f" | md5sum; done | md5sum); }
if [ "$(sums year1)" != "$(sums year8)" ] || [ "$(sums year1)" != "$(sums bound)" ] ||
    [ "$(sums day1)" != "$(sums day8)" ]; then
    echo "ionex_year: the settings wrote different files"
    exit 1
fi
echo "ionex_year: every setting wrote the same $(ls "$work/year1" | wc -l) files of the year"
