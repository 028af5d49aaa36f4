#!/usr/bin/env python3
"""Convert Natural Earth's 1:110m land outlines from TopoJSON into the coastline file of the maps.

The source is land-110m.json of the npm package world-atlas 2.0.2 (Natural Earth 4.1.0, public
domain), fetched once with

    npm pack world-atlas@2.0.2 && tar xzf world-atlas-2.0.2.tgz package/land-110m.json

and converted with

    python3 scripts/convert-coastlines.py package/land-110m.json data/coastlines-110m.txt

The TopoJSON arcs are quantised and delta-encoded; they are decoded to degrees and written one
polyline per block. Pieces of an outline that run along the edge of the data (the antimeridian,
where Natural Earth cuts the land at 180 degrees, and the southern edge of Antarctica) are not
coast and are left out, so that a map shows no line along its own border.
"""

import hashlib
import json
import sys

SOURCE_SHA256 = "ead5f68119c49a9250902e7da303bcb209341bbb8fefe7369a439b48b704658a"


def decode_arcs(topology):
    scale_x, scale_y = topology["transform"]["scale"]
    shift_x, shift_y = topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * scale_x + shift_x, y * scale_y + shift_y))
        arcs.append(points)
    return arcs


def on_data_edge(a, b, south_edge):
    """A segment along the antimeridian or along Antarctica's southern cut."""
    if abs(abs(a[0]) - 180) < 1e-6 and abs(abs(b[0]) - 180) < 1e-6:
        return True
    return abs(a[1] - south_edge) < 1e-6 and abs(b[1] - south_edge) < 1e-6


def coast_pieces(points, south_edge):
    """The polyline split where it runs along an edge of the data."""
    pieces, piece = [], [points[0]]
    for a, b in zip(points, points[1:]):
        if on_data_edge(a, b, south_edge):
            if len(piece) > 1:
                pieces.append(piece)
            piece = [b]
        else:
            piece.append(b)
    if len(piece) > 1:
        pieces.append(piece)
    return pieces


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: convert-coastlines.py land-110m.json OUTPUT")
    raw = open(sys.argv[1], "rb").read()
    digest = hashlib.sha256(raw).hexdigest()
    if digest != SOURCE_SHA256:
        sys.exit(f"{sys.argv[1]}: sha256 {digest}, expected {SOURCE_SHA256} (world-atlas 2.0.2)")
    topology = json.loads(raw)
    arcs = decode_arcs(topology)
    south_edge = min(y for arc in arcs for _, y in arc)
    pieces = [piece for arc in arcs for piece in coast_pieces(arc, south_edge)]
    with open(sys.argv[2], "w", encoding="ascii", newline="\n") as out:
        out.write("# Land outlines, Natural Earth 1:110m (version 4.1.0, public domain), from\n")
        out.write(
            "# land-110m.json of the npm package world-atlas 2.0.2 (sha256 "
            + digest[:16]
            + "...),\n"
        )
        out.write(
            "# converted by scripts/convert-coastlines.py. One polyline per block: a line '>'\n"
        )
        out.write("# and then one point per line, longitude and latitude in degrees.\n")
        for piece in pieces:
            out.write(">\n")
            for lon, lat in piece:
                out.write(f"{lon:.3f} {lat:.3f}\n")
    print(f"{len(pieces)} polylines, {sum(len(p) for p in pieces)} points", file=sys.stderr)


if __name__ == "__main__":
    main()
