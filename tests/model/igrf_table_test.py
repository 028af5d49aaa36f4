#!/usr/bin/python3
"""The IGRF table of data/igrf/ and its conversion into model/igrf_coefficients.h: the stored file
is the published IGRF14.shc as it was read, the generated header holds its main field and the
secular variation that reaches its 2030 column, IGRF-14's models up to 2015 are IGRF-13's
coefficient for coefficient, and scripts/generate-igrf-coefficients.py refuses a malformed file
with the line and the fault. Python's standard library only."""
import hashlib
import pathlib
import re
import runpy
import types
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SHC = ROOT / "data" / "igrf" / "IGRF14.shc"
IGRF13 = ROOT / "data" / "igrf" / "igrf13coeffs.txt"
HEADER = ROOT / "model" / "igrf_coefficients.h"
GENERATOR = ROOT / "scripts" / "generate-igrf-coefficients.py"
SHC_SHA256 = "717f6dce821a8f2bfcc6a77f79cc227ba91f61aeb458d5433e8c72450d48f8e0"
SHC_EPOCHS = [1900.0 + 5 * k for k in range(27)]  # 1900.0 ... 2030.0


def load_generator():
    """The generator's functions, without running it as a program."""
    return types.SimpleNamespace(**runpy.run_path(str(GENERATOR)))


def coefficient_order():
    """g(1,0), g(1,1), h(1,1), g(2,0), ...: the order of the header's arrays."""
    return [
        (kind, n, m)
        for n in range(1, 14)
        for m in range(n + 1)
        for kind in ("g", "h")
        if kind == "g" or m > 0
    ]


def shc_columns():
    """The SHC file's rows as {(kind, n, m): its 27 values}, h where m < 0."""
    rows = {}
    for line in SHC.read_text().splitlines()[5:]:
        words = line.split()
        n, m = int(words[0]), int(words[1])
        rows[("g" if m >= 0 else "h", n, abs(m))] = [float(word) for word in words[2:]]
    return rows


def igrf13_columns():
    """IGRF-13's table in IAGA's layout as ({(kind, n, m): values}, epochs)."""
    rows, epochs = {}, None
    for line in IGRF13.read_text().splitlines():
        words = line.split()
        if words and words[0] == "g/h":
            epochs = [float(word) for word in words[3:-1]]
        elif words and words[0] in ("g", "h"):
            rows[(words[0], int(words[1]), int(words[2]))] = [float(w) for w in words[3:]]
    return rows, epochs


def header_arrays():
    """The generated header's main field as {epoch: values} and its secular variation."""
    text = HEADER.read_text()
    main = {
        float(epoch): [float(v) for v in values.split(",")]
        for values, epoch in re.findall(r"\{([^{}]*)\},  // ([0-9.]+)", text)
    }
    variation = re.search(r"kSecularVariation\[kCoefficientCount\] = \{([^{}]*)\}", text)
    return main, [float(v) for v in variation.group(1).split(",")]


class StoredTable(unittest.TestCase):
    def test_is_the_published_file_as_read(self):
        data = SHC.read_bytes()
        self.assertEqual(len(data), 42115)
        self.assertEqual(hashlib.sha256(data).hexdigest(), SHC_SHA256)
        lines = data.decode("ascii").splitlines()
        self.assertEqual([line.startswith("#") for line in lines[:4]], [True] * 3 + [False])
        self.assertIn("14th generation", lines[1])
        self.assertEqual(lines[3], "1  13 27 2 1 1900.0 2030.0")
        self.assertEqual([float(word) for word in lines[4].split()], SHC_EPOCHS)
        rows = lines[5:]
        self.assertEqual(len(rows), 195)
        self.assertEqual({len(row.split()) for row in rows}, {2 + 27})
        self.assertEqual(sorted(shc_columns()), sorted(coefficient_order()))

    def test_generator_reads_it_whole(self):
        generation, degree, epochs, rows = load_generator().read_shc(SHC.read_text())
        self.assertEqual((generation, degree, epochs), (14, 13, SHC_EPOCHS))
        self.assertEqual(len(rows), 195)
        self.assertEqual({len(values) for values in rows.values()}, {27})


class GeneratedHeader(unittest.TestCase):
    def test_holds_the_main_field_and_the_secular_variation_to_2030(self):
        columns = shc_columns()
        main, variation = header_arrays()
        self.assertEqual(sorted(main), SHC_EPOCHS[:-1])
        for index, key in enumerate(coefficient_order()):
            with self.subTest(coefficient=key):
                self.assertEqual(
                    [main[epoch][index] for epoch in SHC_EPOCHS[:-1]], columns[key][:-1]
                )
                self.assertAlmostEqual(
                    main[2025.0][index] + 5 * variation[index], columns[key][-1], places=9
                )
                if key[1] > 8:  # IGRF's forecast of the secular variation ends at degree 8
                    self.assertEqual(variation[index], 0.0)
        self.assertEqual(variation[:3], [12.6, 10.0, -21.5])  # g(1,0), g(1,1), h(1,1)

    def test_models_to_2015_are_igrf13s_and_2020_is_revised(self):
        igrf13, epochs = igrf13_columns()
        main, _ = header_arrays()
        order = coefficient_order()
        for epoch in SHC_EPOCHS[: SHC_EPOCHS.index(2015.0) + 1]:
            column = epochs.index(epoch)
            with self.subTest(epoch=epoch):
                self.assertEqual(main[epoch], [igrf13[key][column] for key in order])
        column = epochs.index(2020.0)
        differences = [
            (abs(main[2020.0][i] - igrf13[key][column]), key) for i, key in enumerate(order)
        ]
        largest, key = max(differences)
        print(f"2020.0, IGRF-14 against IGRF-13: largest difference {largest:.2f} nT in {key}")
        self.assertGreater(largest, 0.0)
        self.assertLess(largest, 2.0)


class MalformedTables(unittest.TestCase):
    """Each case changes the stored file in one place; the reader names the fault."""

    def test_are_refused_with_the_fault(self):
        generator = load_generator()
        text = SHC.read_text()
        lines = text.splitlines(keepends=True)

        def on_line(number, old, new):
            def change(t):
                changed = t.splitlines(keepends=True)
                assert old in changed[number - 1], (number, old)
                changed[number - 1] = changed[number - 1].replace(old, new, 1)
                return "".join(changed)

            return change

        cases = [
            (
                "no generation",
                on_line(2, "14th generation", "generation"),
                "no comment line names the generation",
            ),
            ("empty", lambda t: "", "no comment line names the generation"),
            ("sizes cut short", on_line(4, " 2030.0", ""), "line 4: expected 'N_MIN N_MAX"),
            ("spline order 3", on_line(4, "27 2 1", "27 3 1"), "line 4: expected degrees from 1"),
            (
                "an epoch missing",
                on_line(5, " 2030.0", ""),
                "line 5: expected the 27 epochs from 1900.0 to 2030.0",
            ),
            ("uneven epochs", on_line(5, "1905.0", "1906.0"), "line 5: the epochs are not evenly"),
            (
                "a value missing",
                on_line(8, "   4438.0", ""),
                "line 8: expected n, m and 27 values, found 28 words",
            ),
            ("not a number", on_line(7, "-1360.3", "-1360.x"), "line 7: not all numbers"),
            ("not finite", on_line(7, "-1360.3", "nan"), "line 7: a value that is not finite"),
            (
                "order above degree",
                on_line(7, " 1   1", " 1   2"),
                "line 7: no coefficient n=1, m=2 up to degree 13",
            ),
            (
                "degree above the file's",
                on_line(7, " 1   1", "14   1"),
                "line 7: no coefficient n=14, m=1",
            ),
            ("given twice", on_line(8, " 1  -1", " 1   1"), "line 8: g(1,1) given twice"),
            (
                "a row missing",
                lambda t: "".join(lines[:-1]),
                "1 coefficients missing, the first h(13,13)",
            ),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                with self.assertRaises(generator.TableError) as caught:
                    generator.read_shc(change(text))
                self.assertTrue(str(caught.exception).startswith(message), str(caught.exception))

    def test_unreadable_file_exits_with_its_name(self):
        with self.assertRaises(SystemExit) as caught:
            load_generator().generate("/nonexistent/IGRF99.shc")
        self.assertTrue(str(caught.exception.code).startswith("/nonexistent/IGRF99.shc: "))


if __name__ == "__main__":
    unittest.main()
