#!/usr/bin/env python3
"""Writes a placeholder coefficient file: smooth, deterministic, NOT physical.

Only the first term of each table is non-zero: a day-time bump in UT, a flat season, a
latitude profile that falls off towards the poles, a flat longitude profile, and a flux line
that rises with F10.7. It exists so that the programs have a file to read until fitted
coefficients replace it.
"""
import math
import struct
import sys

U, S, L, G = 3, 4, 5, 2


def main(path):
    lon = [[[[[0] * 13 for _ in range(G)] for _ in range(L)] for _ in range(S)] for _ in range(U)]
    ut = [[0] * 13 for _ in range(U)]
    season = [[[0] * 13 for _ in range(S)] for _ in range(U)]
    lat = [[[[0] * 15 for _ in range(L)] for _ in range(S)] for _ in range(U)]
    flux = [[[[[0, 0] for _ in range(G)] for _ in range(L)] for _ in range(S)] for _ in range(U)]

    lon[0][0][0][0] = [10000] * 13
    ut[0] = [round(8000 + 6000 * math.cos(2 * math.pi * ((1 + 2 * n) - 14) / 24)) for n in range(13)]
    season[0][0] = [10000] * 13
    lat[0][0][0] = [round(2000 + 8000 * math.cos(math.radians(70 - 10 * n))) for n in range(15)]
    flux[0][0][0][0] = [400, 40]

    values = []
    for table in (lon, ut, season, lat, flux):
        flat = []

        def walk(x):
            if isinstance(x, list):
                for y in x:
                    walk(y)
            else:
                flat.append(x)

        walk(table)
        values.extend(flat)
    assert len(values) == 2895
    with open(path, "wb") as out:
        out.write(struct.pack("<2895h", *values))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/aio.bin")
