"""Throughput of the Python module's vtec against the command-line tool's batch: values per
second on 10 million points (all cores and one thread) and rows per second of `orvane batch`
on 1 million rows of the same inputs, medians of a few runs. Beside them, nanoseconds a value
of vtec on inputs that broadcast to the global 1 degree grid and of vtec_grid over a day of
such maps, at the inputs of grid_bench's BM_GridEvaluator (whose figure they are measured
against).

    PYTHONPATH=build/release/python python3 bench/python_vtec_bench.py build/release/cli/orvane
"""

import os
import subprocess
import sys
import tempfile

import numpy as np

import orvane
from bench_timing import median_seconds

POINTS = 10_000_000
BATCH_ROWS = 1_000_000


def inputs(count, seed=1):
    rng = np.random.default_rng(seed)
    return (
        rng.uniform(-70, 70, count),
        rng.uniform(-180, 180, count),
        rng.uniform(0, 24, count),
        rng.integers(1, 13, count),
        rng.integers(1, 29, count),
        rng.uniform(70, 250, count),
    )


# The grid of grid_bench: 90 to -90 by 1 degree, -180 to 180 by 1 degree, March 21, F10.7 150.
GRID_LAT = np.arange(90.0, -90.5, -1.0)
GRID_LON = np.arange(-180.0, 180.5, 1.0)


def grid_cases(c):
    values = GRID_LAT.size * GRID_LON.size
    for threads, label in ((0, "all cores"), (1, "one thread")):
        seconds = median_seconds(
            lambda: c.vtec(GRID_LAT[:, None], GRID_LON, 12.0, 3, 21, 150.0, threads=threads)
        )
        print(
            f"vtec, broadcast 1 degree grid ({GRID_LAT.size} x {GRID_LON.size}), {label}: "
            f"{seconds / values * 1e9:.1f} ns a value"
        )
        hours = np.arange(0.0, 24.0)
        seconds = median_seconds(
            lambda: c.vtec_grid(GRID_LAT, GRID_LON, hours, 3, 21, 150.0, threads=threads)
        )
        print(
            f"vtec_grid, a day of 24 such maps, {label}: "
            f"{seconds / (values * hours.size) * 1e9:.1f} ns a value"
        )


def main():
    cli = sys.argv[1]
    c = orvane.Coefficients()
    points = inputs(POINTS)
    print(
        f"python_vtec_bench: {os.cpu_count()} cores, load average "
        f"{' '.join(open('/proc/loadavg').read().split()[:3])}"
    )
    for threads, label in ((0, "all cores"), (1, "one thread")):
        seconds = median_seconds(lambda: c.vtec(*points, threads=threads))
        print(f"vtec, {POINTS} points, {label}: {POINTS / seconds / 1e6:.1f} million values/s")
    grid_cases(c)
    scalars = median_seconds(lambda: [c.vtec(45.0, 50.0, 13.75, 3, 4, 125.3) for _ in range(10000)])
    print(f"vtec, one point a call: {10000 / scalars / 1e3:.0f} thousand calls/s")

    rows = inputs(BATCH_ROWS)
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "points.csv")
        with open(source, "w") as out:
            out.write("lat,lon,ut,month,day,f107\n")
            for lat, lon, ut, month, day, f107 in zip(*(column.tolist() for column in rows)):
                out.write(f"{lat},{lon},{ut},{month},{day},{f107}\n")
        target = os.path.join(folder, "tec.csv")
        command = [
            cli,
            "batch",
            "--coefficients",
            orvane.default_coefficient_file(),
            "--input",
            source,
            "--output",
            target,
        ]
        seconds = median_seconds(lambda: subprocess.run(command, check=True))
        print(
            f"orvane batch, {BATCH_ROWS} rows (CSV in and out): "
            f"{BATCH_ROWS / seconds / 1e6:.2f} million rows/s"
        )


if __name__ == "__main__":
    main()
