#!/usr/bin/env bash
# Builds the optimised build and runs every benchmark program (build/release/bench/*_bench) with
# repetitions in random interleaving, so that what is compared in one program (old and new, the
# grid and its x87 bound) takes turns under the same machine load; prints the load average and
# the medians. thread_pool_bench (the pool and RunInOrder against oneTBB) is among the programs
# wherever libtbb-dev is installed, as scripts/install-deps.sh does; docs/architecture.md records
# its figures.
#   ORVANE_BENCH_REPETITIONS  repetitions of each benchmark (default 5)
#   ORVANE_BENCH_FILTER       regular expression of the benchmarks to run (default: all)
#   ORVANE_BENCH_PROGRAMS     the programs to run, by name (default: all, e.g. "grid_bench";
#                             "batch_threads" is the whole-process batch run, bench/batch_threads.sh;
#                             "satellite_day" a day of satellites in ECEF, bench/satellite_day.sh;
#                             "ionex_year" a year of daily IONEX files, bench/ionex_year.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j 4 >/dev/null

repetitions=${ORVANE_BENCH_REPETITIONS:-5}
filter=${ORVANE_BENCH_FILTER:-.}
programs=${ORVANE_BENCH_PROGRAMS:-$(cd build/release/bench && ls ./*_bench | xargs -n1 basename)}
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for program in $programs; do
    [ "$program" != batch_threads ] || continue
    echo "== $program"
    "build/release/bench/$program" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_filter="$filter" 2>&1 | grep -E '_median|^Load Average' || true
done
# `orvane batch` as a whole process at 10 million rows, on 1 and on 8 threads.
if [ -z "${ORVANE_BENCH_PROGRAMS:-}" ] || [[ " $programs " == *" batch_threads "* ]]; then
    echo "== batch_threads"
    bash bench/batch_threads.sh build/release
fi
# A receiver's day of L1 and L5 delays to 32 satellites in ECEF, as one `orvane batch` process.
if [ -z "${ORVANE_BENCH_PROGRAMS:-}" ] || [[ " $programs " == *" satellite_day "* ]]; then
    echo "== satellite_day"
    bash bench/satellite_day.sh build/release
fi
# A year of daily IONEX files on 1 and 8 threads, against 8 one-thread processes; and a day.
if [ -z "${ORVANE_BENCH_PROGRAMS:-}" ] || [[ " $programs " == *" ionex_year "* ]]; then
    echo "== ionex_year"
    bash bench/ionex_year.sh build/release
fi
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
if [ -d build/release/python/orvane ]; then
    echo "== python_vtec_bench"
    # The interpreter the module was built for (the first python3 with NumPy).
    python=$(sed -n 's/^ORVANE_PYTHON:[A-Z]*=//p' build/release/CMakeCache.txt)
    PYTHONPATH=build/release/python "${python:-python3}" bench/python_vtec_bench.py \
        build/release/cli/orvane
    echo "== python_gnss_bench"
    PYTHONPATH=build/release/python "${python:-python3}" bench/python_gnss_bench.py
fi
