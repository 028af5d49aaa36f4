#!/usr/bin/env bash
# The Python module as a user installs it with pip: the source tree installed into a fresh venv of
# Debian's interpreter (its NumPy through the system's packages, no package index, so without
# build isolation), then imported and used from a folder outside the tree.
# Arguments: the source tree, the build's `orvane` (for the value to compare with).
set -euo pipefail
source_dir=$1
orvane=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-build-isolation --no-index --no-cache-dir "$source_dir"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
expected=$("$orvane" point --coefficients "$source_dir/data/aio.bin" --lat 45 --lon 50 --ut 13.75 --month 3 --day 4 --f107 125.3)
expected_from_table=$("$orvane" point --coefficients "$source_dir/data/aio.bin" --lat 45 --lon 50 --time 2017-01-01T12:00Z)
# -I: the module must come from the venv, not from PYTHONPATH or the current folder.
"$work/venv/bin/python" -I - "$work/venv" "$expected" "$expected_from_table" <<'PYTHON'
import os
import sys

import orvane

venv, expected, expected_from_table = sys.argv[1:]
package = os.path.dirname(orvane.__file__)
assert package.startswith(venv), f"orvane imported from {package}, not from the venv"
for path in (orvane.default_coefficient_file(), orvane.default_f107_table_file()):
    assert path.startswith(package) and os.path.isfile(path), f"{path} is not in the package"
c = orvane.Coefficients()
tec = c.vtec(45, 50, 13.75, 3, 4, 125.3)
assert f"{tec:.15g}" == expected, f"{tec:.15g} where orvane point gives {expected}"
from_table = c.vtec(45, 50, time="2017-01-01T12:00Z")
assert f"{from_table:.15g}" == expected_from_table, (from_table, expected_from_table)
print("installed orvane", orvane.__version__, "in", package)
PYTHON
