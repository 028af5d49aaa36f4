#!/usr/bin/env bash
# Builds the optimised build and runs the benchmarks, in three kinds, each found by its name:
# - every Google Benchmark program (build/release/bench/*_bench), with repetitions in random
#   interleaving, so that what is compared in one program (old and new, the grid and its x87
#   bound, the tool and a C program that prints a line) takes turns under the same machine load;
#   the medians are printed. thread_pool_bench (the pool and RunInOrder against oneTBB) is among
#   them wherever libtbb-dev is installed, as scripts/install-deps.sh does; docs/architecture.md
#   records its figures;
# - every whole-process job bench/NAME.sh, run as `bash bench/NAME.sh build/release` (a script
#   added there is run with the others; each prints its own lines, prefixed with its name);
# - every Python script bench/python_*_bench.py, with the module of the build (given the tool).
# It prints the load average at the start and the end, and closes with the start-up ratios.
#   ORVANE_BENCH_REPETITIONS  repetitions of each Google benchmark (default 5)
#   ORVANE_BENCH_FILTER       regular expression of the Google benchmarks to run (default: all)
#   ORVANE_BENCH_PROGRAMS     the programs to run, by name, in any kind (default: all), e.g.
#                             "grid_bench startup_bench batch_threads python_vtec_bench"
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j 4 >/dev/null

build=build/release
repetitions=${ORVANE_BENCH_REPETITIONS:-5}
filter=${ORVANE_BENCH_FILTER:-.}
every_program=$(
    (cd "$build/bench" && ls ./*_bench | xargs -n1 basename)
    (cd bench && ls ./*.sh ./python_*_bench.py | xargs -n1 basename | sed 's/\.[a-z]*$//')
)
programs=${ORVANE_BENCH_PROGRAMS:-$every_program}
# The interpreter the module was built for (the first python3 with NumPy).
python=$(sed -n 's/^ORVANE_PYTHON:[A-Z]*=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_google_benchmark() {
    "$build/bench/$1" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_filter="$filter" 2>&1 | grep -E '_median|^Load Average' || true
}

run_python_benchmark() {
    if [ ! -d "$build/python/orvane" ]; then
        echo "$1: skipped, the build has no Python module"
        return
    fi
    PYTHONPATH="$build/python" "${python:-python3}" "bench/$1.py" "$build/cli/orvane"
}

# The start-up ratios from startup_bench's medians: each process against the C program, in wall
# time and in the child's own CPU time (child_cpu_us).
startup_summary() {
    awk '
        function number(text) {  # Google Benchmark writes 2.39132k for 2391.32
            if (text ~ /k$/) return substr(text, 1, length(text) - 1) * 1e3
            if (text ~ /M$/) return substr(text, 1, length(text) - 1) * 1e6
            if (text ~ /m$/) return substr(text, 1, length(text) - 1) * 1e-3
            return text + 0
        }
        $1 ~ /_median$/ {
            name = $1; sub(/\/.*/, "", name); sub(/_median$/, "", name)
            scale = $3 == "ns" ? 1e-6 : $3 == "us" ? 1e-3 : $3 == "s" ? 1e3 : 1
            wall[name] = $2 * scale
            for (i = 4; i <= NF; ++i)
                if ($i ~ /^child_cpu_us=/) cpu[name] = number(substr($i, 14))
        }
        END {
            if (!("BM_PrintLineC" in wall)) exit
            c = "BM_PrintLineC"
            printf "startup: against a C program that prints a line (%.3f ms wall, %.3f ms CPU), wall / CPU:", wall[c], cpu[c] / 1e3
            n = split("BM_OrvanePoint:orvane-point BM_OrvaneSlant:orvane-slant " \
                      "BM_OrvanePointSharedRuntime:point-on-the-shared-C++-runtime " \
                      "BM_PrintLineCxx:a-C++-print-line", pairs, " ")
            for (i = 1; i <= n; ++i) {
                split(pairs[i], p, ":")
                label = p[2]; gsub(/-/, " ", label)
                if (p[1] in wall) printf " %s %.2fx / %.2fx;", label, wall[p[1]] / wall[c], cpu[p[1]] / cpu[c]
            }
            printf "\n"
        }' "$1"
}

# What a name is: a Google Benchmark program, a whole-process script or a Python script.
kind_of() {
    if [ -f "bench/$1.py" ]; then
        echo python
    elif [ -f "bench/$1.sh" ]; then
        echo script
    elif [[ "$1" == *_bench ]] && [ -x "$build/bench/$1" ]; then
        echo google
    fi
}

for program in $programs; do  # every name is known before anything runs
    if [ -z "$(kind_of "$program")" ]; then
        echo "bench: no benchmark program, script or Python script is named '$program'" >&2
        exit 2
    fi
done
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for program in $programs; do
    echo "== $program"
    case $(kind_of "$program") in
        google) run_google_benchmark "$program" | tee "$work/$program.out" ;;
        script) bash "bench/$program.sh" "$build" ;;
        python) run_python_benchmark "$program" ;;
    esac
done
echo "bench: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
if [ -f "$work/startup_bench.out" ]; then
    startup_summary "$work/startup_bench.out"
fi
