#!/usr/bin/python3
"""Writes model/igrf_coefficients.h from an IGRF coefficient file in the SHC layout that IAGA's
V-MOD working group publishes (IGRFnn.shc):

    # comment lines, one naming the generation ("14th generation")
    N_MIN N_MAX N_TIMES SPLINE_ORDER N_STEPS START END
    EPOCH_1 ... EPOCH_N_TIMES
    n m VALUE_1 ... VALUE_N_TIMES          one row per Gauss coefficient, m < 0 for h(n, -m)

The coefficients are piecewise linear in time (spline order 2). The last column is the field the
model predicts for its end; the header takes the columns before it as the main field at the
epochs and the step to the last column as the secular variation in nT per year, which is the same
line: (last - before last) / (its span).

Usage: generate-igrf-coefficients.py SHC HEADER           writes HEADER
       generate-igrf-coefficients.py SHC HEADER --check   fails when HEADER is not what SHC gives
"""
import decimal
import math
import re
import sys


class TableError(Exception):
    pass


def numbers(words, kind, what):
    try:
        values = [kind(word) for word in words]
    except ValueError:
        raise TableError(f"{what}: not all numbers") from None
    if not all(math.isfinite(value) for value in values):
        raise TableError(f"{what}: a value that is not finite")
    return values


def read_shc(text):
    """(generation, degree, epochs, rows): rows maps ('g' or 'h', n, m) to its N_TIMES value
    texts. Raises TableError, naming the line, where the file is not a complete IGRF table."""
    lines = [(number, line.split()) for number, line in enumerate(text.splitlines(), 1)]
    lines = [(number, words) for number, words in lines if words]
    generation = None
    while lines and lines[0][1][0].startswith("#"):
        found = re.search(r"(\d+)(st|nd|rd|th) generation", " ".join(lines[0][1]), re.IGNORECASE)
        if found and generation is None:
            generation = int(found.group(1))
        lines.pop(0)
    if generation is None:
        raise TableError("no comment line names the generation ('14th generation')")
    if len(lines) < 2:
        raise TableError("no line of sizes and epochs")

    number, words = lines.pop(0)
    if len(words) != 7:
        raise TableError(
            f"line {number}: expected 'N_MIN N_MAX N_TIMES SPLINE_ORDER N_STEPS " "START END'"
        )
    n_min, degree, n_times, order, _ = numbers(words[:5], int, f"line {number}")
    start, end = numbers(words[5:], float, f"line {number}")
    if n_min != 1 or degree < 1 or n_times < 2 or order != 2:
        raise TableError(
            f"line {number}: expected degrees from 1, two epochs or more and "
            "spline order 2 (linear in time)"
        )

    number, words = lines.pop(0)
    epochs = numbers(words, float, f"line {number}")
    steps = {b - a for a, b in zip(epochs, epochs[1:])}
    if len(epochs) != n_times or epochs[0] != start or epochs[-1] != end:
        raise TableError(f"line {number}: expected the {n_times} epochs from {start} to {end}")
    if len(steps) != 1 or min(steps) <= 0:
        raise TableError(f"line {number}: the epochs are not evenly spaced")

    rows = {}
    for number, words in lines:
        if len(words) != 2 + n_times:
            raise TableError(
                f"line {number}: expected n, m and {n_times} values, " f"found {len(words)} words"
            )
        n, m = numbers(words[:2], int, f"line {number}")
        numbers(words[2:], float, f"line {number}")
        if not (n_min <= n <= degree and abs(m) <= n):
            raise TableError(f"line {number}: no coefficient n={n}, m={m} up to degree {degree}")
        key = ("g" if m >= 0 else "h", n, abs(m))
        if key in rows:
            raise TableError(f"line {number}: {key[0]}({n},{abs(m)}) given twice")
        rows[key] = words[2:]
    missing = [key for key in row_order(degree) if key not in rows]
    if missing:
        kind, n, m = missing[0]
        raise TableError(f"{len(missing)} coefficients missing, the first {kind}({n},{m})")
    return generation, degree, epochs, rows


def row_order(degree):
    """The order of the generated arrays: g(1,0), g(1,1), h(1,1), g(2,0), g(2,1), h(2,1), ..."""
    return [
        (kind, n, m)
        for n in range(1, degree + 1)
        for m in range(n + 1)
        for kind in ("g", "h")
        if kind == "g" or m > 0
    ]


def secular_variation(before_last, last, years):
    """The slope in nT per year, exact in decimal so that it prints as IAGA would print it."""
    slope = (decimal.Decimal(last) - decimal.Decimal(before_last)) / decimal.Decimal(years)
    if not slope.is_finite():
        raise TableError(f"no secular variation from {before_last} to {last}")
    return format(slope, "f")


def header_text(table_path, generation, degree, epochs, rows):
    order = row_order(degree)
    step = epochs[1] - epochs[0]
    main_epochs = epochs[:-1]

    def values(column):
        return ", ".join(rows[key][column] for key in order)

    variation = ", ".join(secular_variation(rows[key][-2], rows[key][-1], step) for key in order)
    lines = [
        f"// Generated by scripts/generate-igrf-coefficients.py from {table_path}; do not edit.",
        "// clang-format off",
        f"// The Gauss coefficients of IGRF-{generation} in nT at its epochs, and the secular "
        "variation in nT per",
        f"// year from the last epoch to {epochs[-1]!r}; each in the order g(1,0), g(1,1), h(1,1), "
        "g(2,0), ...",
        "#pragma once",
        "",
        "namespace orvane::igrf {",
        "",
        f"inline constexpr int kGeneration = {generation};",
        f"inline constexpr int kMaxDegree = {degree};",
        f"inline constexpr int kCoefficientCount = {len(order)};",
        f"inline constexpr int kEpochCount = {len(main_epochs)};",
        f"inline constexpr double kFirstEpoch = {main_epochs[0]!r};",
        f"inline constexpr double kEpochStep = {step!r};",
        f"inline constexpr double kLastYear = {epochs[-1]!r};  // end of the secular variation",
        "",
        "inline constexpr double kMainField[kEpochCount][kCoefficientCount] = {",
    ]
    lines += [
        f"    {{{values(column)}}},  // {epoch!r}" for column, epoch in enumerate(main_epochs)
    ]
    lines += [
        "};",
        "",
        f"inline constexpr double kSecularVariation[kCoefficientCount] = {{{variation}}};",
        "",
        "}  // namespace orvane::igrf",
        "// clang-format on",
        "",
    ]
    return "\n".join(lines)


def generate(table):
    """The header's text from the SHC file at `table`; exits with the file's name and the fault."""
    name = "data/igrf/" + table.replace("\\", "/").split("/")[-1]
    try:
        with open(table) as source:
            return header_text(name, *read_shc(source.read()))
    except (OSError, UnicodeDecodeError, TableError) as error:
        sys.exit(f"{table}: {error}")


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "--check"):
        sys.exit(__doc__)
    table, header = sys.argv[1], sys.argv[2]
    text = generate(table)
    if len(sys.argv) == 4:
        try:
            with open(header) as existing:
                current = existing.read()
        except OSError as error:
            sys.exit(f"{header}: {error}")
        if current != text:
            sys.exit(
                f"{header} is not what {table} gives: run "
                "scripts/generate-igrf-coefficients.py again"
            )
        return
    with open(header, "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
