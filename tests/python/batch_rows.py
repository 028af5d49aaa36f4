"""`orvane batch` run on the shipped coefficients, for the tests that compare the module with it."""

import csv
import io

import orvane


def batch_rows(cli, header, rows, *extra):
    """The output rows as dicts; a run that fails other than by failed rows is an assertion."""
    text = ",".join(header) + "\n" + "".join(",".join(map(str, r)) + "\n" for r in rows)
    run = cli(["batch", "--coefficients", orvane.default_coefficient_file(), *extra], text)
    assert run.returncode in (0, 1), run.stderr
    return list(csv.DictReader(io.StringIO(run.stdout)))
