#!/usr/bin/env bash
# A receiver's day of L1 and L5 delays to 32 satellites given in ECEF every 30 s (92,160 rows,
# kilometres as SP3 files give them), as one `orvane batch` process from a fixed station, with the
# satellites below the horizon left out: the wall time of the whole process (median of the runs),
# on every core and on one thread, and the rows it wrote.
#   bash bench/satellite_day.sh [BUILD_DIR]   (default build/release)
#   ORVANE_BENCH_RUNS   timed runs of each setting (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${ORVANE_BENCH_RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 32 satellites on six circular planes inclined 55 degrees, half a sidereal day per orbit, turned
# into the Earth-fixed frame by the Earth's rotation since midnight.
awk 'BEGIN {
    pi = atan2(0, -1); radius = 26559.7; incl = 55 * pi / 180
    motion = 2 * pi / 43082.05; spin = 7.2921151467e-5
    print "sv,time,sat_x,sat_y,sat_z"
    for (epoch = 0; epoch < 2880; ++epoch) {
        t = 30 * epoch
        stamp = sprintf("2023-06-15T%02d:%02d:%02dZ", int(t / 3600), int(t % 3600 / 60), t % 60)
        for (s = 0; s < 32; ++s) {
            plane = s % 6; node = plane * pi / 3 - spin * t
            u = int(s / 6) * 2 * pi / 6 + plane * pi / 12 + motion * t
            x = radius * (cos(u) * cos(node) - sin(u) * cos(incl) * sin(node))
            y = radius * (cos(u) * sin(node) + sin(u) * cos(incl) * cos(node))
            z = radius * sin(u) * sin(incl)
            printf "G%02d,%s,%.6f,%.6f,%.6f\n", s + 1, stamp, x, y, z
        }
    }
}' >"$work/day.csv"
rows=$(($(wc -l <"$work/day.csv") - 1))

command=("$build/cli/orvane" batch --coefficients data/aio.bin --input "$work/day.csv"
    --lat 52.38 --lon 13.07 --height 144 --position-unit km --delay L1,L5 --skip-below-horizon)

echo "satellite_day: $rows rows ($(du -k "$work/day.csv" | cut -f1) KiB), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for threads in 0 1; do
    options=()
    [ "$threads" = 0 ] || options=(--threads "$threads")
    times=()
    for ((i = 0; i < runs; ++i)); do
        /usr/bin/time -f "%e %M" -o "$work/time" "${command[@]}" "${options[@]}" \
            --output /dev/null 2>/dev/null
        read -r seconds kilobytes <"$work/time"
        times+=("$seconds")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    label="every core"
    [ "$threads" = 0 ] || label="--threads $threads"
    echo "satellite_day: $label  median ${median} s of ${times[*]}  peak RSS $((kilobytes / 1024)) MiB"
done
"${command[@]}" --output "$work/out.csv" 2>"$work/err"
echo "satellite_day: $(($(wc -l <"$work/out.csv") - 1)) rows written, $(head -c 300 "$work/err")"
