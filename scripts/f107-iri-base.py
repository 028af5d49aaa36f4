#!/usr/bin/env python3
"""Writes the start of the shipped F10.7 table: IRI-2020's daily table (data/reference/
f107_daily_iri.csv.gz) in the project's full format, with two months in which IRI's table does
not hold the adjusted flux put right from the space-weather file (data/reference/SW-All.csv.gz):

- 1999-06: IRI's values are the observed flux (equal to F10.7_OBS), not the flux adjusted to 1 AU;
- 2000-02: IRI's values are 0.9 times the adjusted flux.

There the daily value becomes the file's F10.7_ADJ, except on a day that IRI had replaced (a flare
day: its value departs from the month's factor), whose replacement is rescaled by the factor. The
81-day means of the days within 40 days of a corrected day, and of IRI's last 40 days (means of
fewer days), are marked "given", so that `orvane f107 --import` makes them again from the daily
values (scripts/build-f107-table.sh).

Usage: f107-iri-base.py IRI_TABLE SPACE_WEATHER_FILE OUTPUT (gzip)
"""
import csv
import datetime
import gzip
import sys

BLOCKS = [  # first day, last day, IRI's value divided by the file's
    ("1999-06-01", "1999-06-30", "obs"),
    ("2000-02-01", "2000-02-29", 0.9),
]
HALF_WIDTH = 40
SOURCE = "IRI-2020 apf107.dat (2024-12-09)"
CORRECTED = "IRI-2020 apf107.dat (2024-12-09) put right from SW-All.csv.gz"


def main(iri_path, sw_path, out_path):
    with gzip.open(iri_path, "rt", newline="") as f:
        rows = list(csv.DictReader(f))
    with gzip.open(sw_path, "rt", newline="") as f:
        sw = {r["DATE"]: r for r in csv.DictReader(f)}
    corrected = set()
    for first, last, factor in BLOCKS:
        for row in rows:
            date = row["date"]
            if not first <= date <= last:
                continue
            iri = float(row["f107"])
            adj = float(sw[date]["F10.7_ADJ"])
            expected = float(sw[date]["F10.7_OBS"]) if factor == "obs" else factor * adj
            if abs(iri - expected) <= 0.01 * expected:
                row["f107"] = f"{adj:.1f}"
            else:  # IRI's replacement of a flare day, in IRI's units
                scale = adj / expected
                row["f107"] = f"{iri * scale:.1f}"
            corrected.add(date)
    days = [datetime.date.fromisoformat(r["date"]) for r in rows]
    near = set()
    for date in corrected:
        d = datetime.date.fromisoformat(date)
        for k in range(-HALF_WIDTH, HALF_WIDTH + 1):
            near.add(d + datetime.timedelta(days=k))
    with gzip.open(out_path, "wt", newline="") as out:
        out.write("date,f107,f107_81day,ap,type,f107_81day_kind,source\n")
        for i, (row, day) in enumerate(zip(rows, days)):
            remade = day in near or i >= len(rows) - HALF_WIDTH
            kind = "given" if remade else "centred"
            source = CORRECTED if row["date"] in corrected else SOURCE
            out.write(
                f"{row['date']},{row['f107']},{row['f107_81day']},{row['ap']},observed,"
                f"{kind},{source}\n"
            )


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
