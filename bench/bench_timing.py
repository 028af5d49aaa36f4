"""The timing both Python benchmarks report: the median of a few runs of a callable
(ORVANE_BENCH_REPETITIONS, default 5)."""

import os
import statistics
import time

REPETITIONS = int(os.environ.get("ORVANE_BENCH_REPETITIONS", "5"))


def median_seconds(run):
    times = []
    for _ in range(REPETITIONS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)
