#!/usr/bin/env python3
"""A second reader of IONEX TEC maps, for the tests of `orvane compare`: written from the format's
description alone, it prints every node of every TEC map (RMS and height maps are passed over)
as CSV, `epoch,lat,lon,tec`, TEC in TECU and empty where the file has 9999 (no value).

    ionex_nodes.py FILE            (plain, or gzip-compressed when the name ends in .gz)
"""
import gzip
import sys

import numpy as np


def label(line):
    return line[60:80].strip()


def axis(line):
    """The three numbers of LAT1 / LAT2 / DLAT or LON1 / LON2 / DLON: first, last, step."""
    first, last, step = (float(line[2 + 6 * i : 8 + 6 * i]) for i in range(3))
    return first, last, step


def nodes(first, last, step):
    count = int(round((last - first) / step)) + 1
    return first + step * np.arange(count)


def read_values(lines, start, count):
    """`count` I5 values from line `start` on, 16 to a line; returns them and the next line."""
    values = []
    while len(values) < count:
        line = lines[start].rstrip()  # some centres pad their lines with blanks
        values.extend(int(line[i : i + 5]) for i in range(0, len(line), 5))
        start += 1
    return np.array(values[:count], dtype=float), start


def main(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="ascii", errors="replace") as file:
        lines = file.read().splitlines()
    exponent = -1
    i = 0
    while label(lines[i]) != "END OF HEADER":
        if label(lines[i]) == "LON1 / LON2 / DLON":
            longitudes = nodes(*axis(lines[i]))
        elif label(lines[i]) == "EXPONENT":
            exponent = int(lines[i][:6])
        i += 1
    out = sys.stdout
    out.write("epoch,lat,lon,tec\n")
    in_tec_map = False
    map_exponent = exponent
    while label(lines[i]) != "END OF FILE":
        name = label(lines[i])
        if name == "START OF TEC MAP":
            in_tec_map, map_exponent = True, exponent
        elif name in ("END OF TEC MAP", "START OF RMS MAP", "START OF HEIGHT MAP"):
            in_tec_map = False
        elif in_tec_map and name == "EPOCH OF CURRENT MAP":
            y, mo, d, h, mi, s = (int(v) for v in lines[i][:36].split())
            epoch = f"{y:04d}-{mo:02d}-{d:02d}T{h:02d}:{mi:02d}:{s:02d}Z"
        elif in_tec_map and name == "EXPONENT":
            map_exponent = int(lines[i][:6])
        elif in_tec_map and name == "LAT/LON1/LON2/DLON/H":
            latitude = float(lines[i][2:8])
            values, i = read_values(lines, i + 1, len(longitudes))
            tec = np.where(values == 9999, np.nan, values * 10.0**map_exponent)
            for lon, value in zip(longitudes, tec):
                text = "" if np.isnan(value) else repr(float(value))
                out.write(f"{epoch},{latitude!r},{float(lon)!r},{text}\n")
            continue
        i += 1


if __name__ == "__main__":
    main(sys.argv[1])
