"""Throughput of what a GNSS user hands the Python module: times of each kind turned into the
model's inputs, F10.7 of dates from the shipped table, slant TEC to satellites in ECEF with the
pierce points and along random azimuths and elevations, group delays and a day of global maps
as an xarray object; medians of a few runs.

    PYTHONPATH=build/release/python python3 bench/python_gnss_bench.py
"""

import datetime
import os

import numpy as np

import orvane
from bench_timing import median_seconds

TIMES = 100_000
# A day of 32 satellites every 30 s.
EPOCHS, SATELLITES = 2880, 32


def time_kinds():
    seconds = np.datetime64("2017-01-01T00:00", "s") + np.arange(TIMES)
    kinds = {
        "datetime64": seconds,
        "ISO texts": [f"{t}Z" for t in seconds],
        "datetime": [
            datetime.datetime(2017, 1, 1) + datetime.timedelta(seconds=int(i)) for i in range(TIMES)
        ],
    }
    try:
        import pandas
    except ImportError:
        return kinds
    kinds["pandas DatetimeIndex, tz-aware"] = pandas.DatetimeIndex(seconds).tz_localize(
        "Europe/Berlin"
    )
    return kinds


def main():
    c = orvane.Coefficients()
    print(
        f"python_gnss_bench: {os.cpu_count()} cores, load average "
        f"{' '.join(open('/proc/loadavg').read().split()[:3])}"
    )
    for name, times in time_kinds().items():
        seconds = median_seconds(lambda: orvane.time_inputs(times))
        print(f"time_inputs, {TIMES} {name}: {TIMES / seconds / 1e6:.2f} million times/s")

    table = orvane.F107Table()
    dates = np.datetime64("1960-01-01") + np.arange(TIMES) % 23_000
    seconds = median_seconds(lambda: table.f107(dates))
    print(f"F107Table.f107, {TIMES} dates: {TIMES / seconds / 1e6:.2f} million dates/s")

    count = EPOCHS * SATELLITES
    rng = np.random.default_rng(1)
    positions = np.array([14e6, 18e6, 16e6]) + rng.uniform(-2e6, 2e6, (count, 3))
    epochs = np.repeat(np.datetime64("2017-01-01T00:00", "s") + np.arange(EPOCHS) * 30, SATELLITES)
    seconds = median_seconds(
        lambda: c.slant(45, 50, satellite=positions, height=200, time=epochs, pierce=True)
    )
    print(
        f"slant to satellites with pierce points, {count} points: {seconds:.3f} s "
        f"({count / seconds / 1e6:.2f} million/s)"
    )
    lat, lon = rng.uniform(-80, 80, count), rng.uniform(-180, 180, count)
    azimuth, elevation = rng.uniform(0, 360, count), rng.uniform(5, 90, count)
    seconds = median_seconds(lambda: c.slant(lat, lon, azimuth, elevation, 13.75, 3, 4, 125.3))
    print(
        f"slant along azimuths and elevations, {count} points: {seconds:.3f} s "
        f"({count / seconds / 1e6:.2f} million/s)"
    )
    stec = c.slant(45, 50, satellite=positions, height=200, time=epochs)
    seconds = median_seconds(lambda: orvane.group_delay(stec[:, None], ["L1", "L5"]))
    print(f"group_delay L1 and L5 of {count} values: {seconds * 1e3:.1f} ms")

    if _has_xarray():
        day = np.arange(
            np.datetime64("2017-01-01T00:00"),
            np.datetime64("2017-01-02T00:01"),
            np.timedelta64(2, "h"),
        )
        seconds = median_seconds(lambda: c.vtec_map(day))
        print(f"vtec_map, a day of 13 global maps (71 x 73): {seconds * 1e3:.1f} ms")


def _has_xarray():
    try:
        import xarray  # noqa: F401
    except ImportError:
        return False
    return True


if __name__ == "__main__":
    main()
