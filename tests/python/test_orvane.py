"""The Python module against the C library (through ctypes) and the `orvane` program: the same
values and messages, NumPy broadcasting and dtypes, times and F10.7 from the table."""

import math
import threading

import numpy as np
import pytest

import orvane
from batch_rows import batch_rows


def assert_same_15_digits(value, text):
    """The tool writes the extended value to 15 significant digits, the library rounds the same
    value to a double: the two lie within half a unit of the 15th digit plus the double's
    rounding (a double next to a rounding point of the 15th digit may write the other way)."""
    written = float(text)
    unit = 10.0 ** (math.floor(math.log10(abs(written))) - 14)
    assert abs(value - written) <= 0.5 * unit + 2 * np.spacing(value), (value, text)


def float32_exact(values):
    """Values that are 32-bit floats, written as Python floats: the tool reads their shortest
    text back to the same float, so inputs agree to the last bit."""
    return [float(v) for v in np.asarray(values, dtype=np.float32)]


def random_points(count, seed):
    rng = np.random.default_rng(seed)
    return dict(
        lat=np.asarray(float32_exact(rng.uniform(-90, 90, count))),
        lon=np.asarray(float32_exact(rng.uniform(-209, 539, count))),
        ut=np.asarray(float32_exact(rng.uniform(-24.9, 25, count))),
        month=rng.integers(1, 13, count),
        day=rng.integers(1, 32, count),
        f107=np.asarray(float32_exact(rng.uniform(60, 300, count))),
    )


NAMES = ("lat", "lon", "ut", "month", "day", "f107")


def test_the_default_inputs_give_the_tools_value(coefficients, c_library, cli):
    value = coefficients.vtec(45, 50, 13.75, 3, 4, 125.3)
    assert isinstance(value, np.float64)
    assert value == c_library.vtec(45, 50, 13.75, 3, 4, 125.3)[0]
    point = cli(
        [
            "point",
            "--lat",
            "45",
            "--lon",
            "50",
            "--ut",
            "13.75",
            "--month",
            "3",
            "--day",
            "4",
            "--f107",
            "125.3",
            "--coefficients",
            orvane.default_coefficient_file(),
        ]
    )
    assert point.returncode == 0, point.stderr
    assert_same_15_digits(value, point.stdout.strip())


def test_arrays_equal_the_c_library_and_the_tools_batch(coefficients, c_library, cli):
    p = random_points(3000, 1)
    tec = coefficients.vtec(*(p[n] for n in NAMES))
    assert tec.dtype == np.float64 and tec.shape == (3000,)
    for i in range(0, 3000, 7):
        assert tec[i] == c_library.vtec(*(p[n][i] for n in NAMES))[0]
    rows = batch_rows(cli, NAMES, zip(*(p[n] for n in NAMES)))
    assert len(rows) == 3000
    for value, row in zip(tec, rows):
        assert row["error"] == ""
        assert_same_15_digits(value, row["tec"])


ERROR_ROWS = [
    (45, 50, 13.75, 13, 20, 125.3),
    (45, 540, 13.75, 3, 4, 125.3),
    (45, 50, 25.5, 3, 4, 125.3),
    (45, 50, 13.75, 0, 4, 125.3),
    (45, 50, 13.75, 3, 4, 1e39),
    (1e39, 50, 13.75, 3, 4, 1e39),
    (45, 50, 13.75, 3, 4, 1e30),
]


def test_errors_carry_the_tools_messages(coefficients, c_library, cli):
    rows = batch_rows(cli, NAMES, ERROR_ROWS)
    for inputs, row in zip(ERROR_ROWS, rows):
        with pytest.raises(orvane.InputError) as raised:
            coefficients.vtec(*inputs)
        assert str(raised.value) == row["error"]
        assert c_library.vtec(*inputs) == (None, row["error"])
        assert raised.value.index == ()
    assert rows[0]["error"] == (
        "Month 13 is outside the range the model covers (1 to 12, and 13 "
        "only with a day of 14 or less)"
    )
    assert rows[4]["error"] == "f107: Floating point overflow"


def test_the_first_failed_point_of_an_array_is_named(coefficients):
    month = np.full((3, 4), 3)
    month[1, 2] = 13
    month[2, 0] = 14
    with pytest.raises(ValueError) as raised:
        coefficients.vtec(45, 50, 13.75, month, 20, 125.3)
    assert raised.value.index == (1, 2)
    assert str(raised.value).startswith("Month 13 is outside")


def test_files_that_cannot_be_read_raise_os_error_with_the_tools_message(tmp_path, cli):
    short = tmp_path / "short.bin"
    short.write_bytes(b"\1" * 100)
    for path in (tmp_path / "missing.bin", short, tmp_path):
        with pytest.raises(OSError) as raised:
            orvane.Coefficients(path)
        run = cli(
            [
                "point",
                "--lat",
                "45",
                "--lon",
                "50",
                "--ut",
                "1",
                "--month",
                "3",
                "--day",
                "4",
                "--f107",
                "100",
                "--coefficients",
                str(path),
            ]
        )
        assert run.returncode == 1
        assert run.stderr == f"orvane: {raised.value}\n"
    with pytest.raises(OSError):
        orvane.F107Table(tmp_path / "missing.csv")


def test_broadcasting_as_numpy_does(coefficients):
    lat = np.array([[-60.0], [0.0], [45.0]])
    lon = np.array([[-170.0, 0.0, 50.0, 359.0]])
    ut = np.array([0.5, 6.0, 13.75, 23.0])
    tec = coefficients.vtec(lat, lon, ut, 3, 4, 125.3)
    assert tec.shape == (3, 4)
    for i in range(3):
        for j in range(4):
            assert tec[i, j] == coefficients.vtec(lat[i, 0], lon[0, j], ut[j], 3, 4, 125.3)
    assert coefficients.vtec(np.zeros((0, 3)), 50, 13.75, 3, 4, 125.3).shape == (0, 3)
    with pytest.raises(ValueError):
        coefficients.vtec(np.zeros(3), np.zeros(4), 13.75, 3, 4, 125.3)


def test_dtypes_strides_and_byte_orders_give_the_same_values(coefficients):
    p = random_points(1000, 2)
    expected = coefficients.vtec(*(p[n] for n in NAMES))
    # 32-bit floats and integers of every width, as they come.
    same = coefficients.vtec(
        p["lat"].astype(np.float32),
        p["lon"].astype(np.float32),
        p["ut"].astype(">f4"),
        p["month"].astype(np.uint8),
        p["day"].astype(np.int16),
        p["f107"].astype(np.float32),
    )
    assert np.array_equal(same, expected)
    # Every second element of a longer array, and values at an unaligned address.
    spread = np.zeros(2000)
    spread[::2] = p["lat"]
    raw = np.zeros(1000 * 8 + 1, dtype=np.uint8)
    unaligned = np.frombuffer(raw.data, dtype=np.float64, count=1000, offset=1)
    raw[1:] = p["lon"].view(np.uint8)
    assert not unaligned.flags.aligned
    strided = coefficients.vtec(spread[::2], unaligned, p["ut"], p["month"], p["day"], p["f107"])
    assert np.array_equal(strided, expected)
    # Python numbers and lists.
    assert (
        coefficients.vtec(45, 50, 13.75, 3, 4, 125.3)
        == coefficients.vtec([45], [50.0], [13.75], [3], [4], [125.3])[0]
    )


@pytest.mark.parametrize(
    "change, error",
    [
        (dict(month=3.0), TypeError),
        (dict(day=np.array([4.5])), TypeError),
        (dict(month=True), TypeError),
        (dict(lat="45"), TypeError),
        (dict(lon=np.array([1 + 2j])), TypeError),
        (dict(day=np.array([2**40])), orvane.InputError),
        (dict(day=np.array([-(2**31)], dtype=np.int64)), None),
    ],
)
def test_inputs_of_the_wrong_kind_are_refused(coefficients, change, error):
    inputs = dict(lat=45, lon=50, ut=13.75, month=3, day=4, f107=125.3)
    inputs.update(change)
    if error is None:
        coefficients.vtec(**inputs)
    else:
        with pytest.raises(error):
            coefficients.vtec(**inputs)
    if error is orvane.InputError:
        with pytest.raises(orvane.InputError, match="day: '1099511627776' is not a valid integer"):
            coefficients.vtec(**inputs)


def test_results_do_not_depend_on_threads(coefficients):
    p = random_points(40000, 3)  # 20 jobs of the pool
    one = coefficients.vtec(*(p[n] for n in NAMES), threads=1)
    assert np.array_equal(coefficients.vtec(*(p[n] for n in NAMES)), one)
    assert np.array_equal(coefficients.vtec(*(p[n] for n in NAMES), threads=5), one)
    results = [None] * 4

    def work(k):
        results[k] = coefficients.vtec(*(p[n] for n in NAMES))

    callers = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for caller in callers:
        caller.start()
    for caller in callers:
        caller.join()
    for result in results:
        assert np.array_equal(result, one)
    with pytest.raises(ValueError):
        coefficients.vtec(45, 50, 13.75, 3, 4, 125.3, threads=-1)


def test_slant_times_and_f107_do_not_depend_on_threads(coefficients):
    rng = np.random.default_rng(8)
    count = 30000  # 59 jobs of lines, 8 of times and dates
    lat, lon = rng.uniform(-80, 80, count), rng.uniform(-180, 180, count)
    azimuth, elevation = rng.uniform(0, 360, count), rng.uniform(1, 90, count)
    times = np.datetime64("1960-01-01T00:00", "s") + rng.integers(0, 2 * 10**9, count)
    texts = [f"{t}Z" for t in times]

    def slant(threads):
        stec, pierce = coefficients.slant(
            lat, lon, azimuth, elevation, time=texts, f107=100.0, pierce=True, threads=threads
        )
        return np.stack([stec, *pierce])

    def vtec(threads):  # F10.7 of the times' dates from the table
        return np.stack(coefficients.vtec(lat, lon, time=times, return_f107=True, threads=threads))

    for call in (slant, vtec):
        one = call(1)
        assert np.array_equal(call(0), one)
        assert np.array_equal(call(5), one)


def test_array_calls_name_the_failing_element_beyond_the_first_piece(coefficients):
    count = 70_000  # more than one piece between two looks at Python's signals on one thread
    elevation = np.full(count, 30.0)
    elevation[[66_000, 69_000]] = 95
    with pytest.raises(orvane.InputError, match="elevation") as raised:
        coefficients.slant(45, 50, 120, elevation, 13.75, 3, 4, 125.3, threads=1)
    assert raised.value.index == (66_000,)
    dates = np.full(count, np.datetime64("2017-01-01"))
    dates[[66_000, 69_000]] = np.datetime64("2040-01-01")
    with pytest.raises(orvane.InputError, match="2040-01-01") as raised:
        orvane.F107Table().f107(dates)
    assert raised.value.index == (66_000,)
    texts = ["2017-01-01T00:00Z"] * count
    texts[66_000] = texts[69_000] = "2017-02-30T00:00Z"
    with pytest.raises(orvane.InputError, match="2017-02-30") as raised:
        orvane.time_inputs(texts)
    assert raised.value.index == (66_000,)


TIMES = [
    "2017-01-01T12:00",
    "2017-01-01T13:45:30.25",
    "1969-12-31T23:59:59.75",
    "2000-02-29T00:00",
    "2024-12-09T23:59:59.999999999",
    "1958-01-01T00:00:01",
]


def test_datetime64_times_and_f107_from_the_table_as_the_tool_takes_them(coefficients, cli):
    times = np.array(TIMES, dtype="datetime64[ns]")
    lat, lon = 45.0, 50.0
    rows = batch_rows(cli, ("time", "lat", "lon"), [(t + "Z", lat, lon) for t in TIMES])
    tec = coefficients.vtec(lat, lon, time=times)
    for value, row in zip(tec, rows):
        assert row["error"] == ""
        assert_same_15_digits(value, row["tec"])
    # The same moments in coarser units, where they are whole in them.
    assert coefficients.vtec(lat, lon, time=times[:1].astype("datetime64[m]")) == tec[0]
    assert coefficients.vtec(lat, lon, time=np.datetime64("2000-02-29", "D")) == tec[3]
    # The table's value, and the daily one.
    ut, month, day = orvane.time_inputs(times)
    table = orvane.F107Table()
    f107 = np.array([float(r["f107_used"]) for r in rows])
    assert np.array_equal(np.float32(table.f107(times)), np.float32(f107))
    assert np.array_equal(coefficients.vtec(lat, lon, ut, month, day, table.f107(times)), tec)
    daily = coefficients.vtec(lat, lon, time=times, f107_kind="daily")
    rows = batch_rows(
        cli, ("time", "lat", "lon"), [(t + "Z", lat, lon) for t in TIMES], "--f107-kind", "daily"
    )
    for value, row in zip(daily, rows):
        assert_same_15_digits(value, row["tec"])


def test_time_inputs_are_the_tools(cli):
    ut, month, day = orvane.time_inputs(np.array(TIMES, dtype="datetime64[ns]"))
    assert list(month) == [1, 1, 12, 2, 12, 1] and list(day) == [1, 1, 31, 29, 9, 1]
    assert ut[1] == np.float32(13 + 45 / 60 + 30.25 / 3600)
    assert ut.dtype == np.float64 and month.dtype == np.int32


def test_faults_of_times_and_of_the_table(coefficients, tmp_path):
    with pytest.raises(
        orvane.InputError,
        match="^f107 is needed: 2030-01-01 is after 2026-04-26, "
        "the last day of the F10.7 table .*; 'orvane f107 "
        "--import FILE' adds",
    ):
        coefficients.vtec(45, 50, time=np.datetime64("2030-01-01T12:00"))
    with pytest.raises(TypeError, match="f107 is needed"):
        coefficients.vtec(45, 50, 12, 1, 1)
    with pytest.raises(TypeError, match="time gives the date and UT"):
        coefficients.vtec(45, 50, 12, time=np.datetime64("2017-01-01T12:00"))
    with pytest.raises(TypeError, match="the time is missing"):
        coefficients.vtec(45, 50, f107=100)
    with pytest.raises(TypeError, match="time must be numpy.datetime64, datetime"):
        coefficients.vtec(45, 50, time=1483272000, f107=100)
    with pytest.raises(orvane.InputError, match="NaT"):
        coefficients.vtec(45, 50, time=np.array(["2017-01-01", "NaT"], "datetime64[s]"), f107=100)
    with pytest.raises(orvane.InputError, match="outside the years 0001 to 9999"):
        coefficients.vtec(45, 50, time=np.datetime64("10000-01-01", "D"), f107=100)
    with pytest.raises(ValueError, match="kind must be"):
        coefficients.vtec(45, 50, time=np.datetime64("2017-01-01T12:00"), f107_kind="weekly")
    # A table of the caller's, plain CSV, by path and as an object.
    table = tmp_path / "my_f107.csv"
    table.write_text("date,f107,f107_81day,ap\n2017-01-01,100,150,3\n2017-01-02,101,151,4\n")
    time = np.datetime64("2017-01-02T06:00")
    expected = coefficients.vtec(45, 50, 6, 1, 2, 151)
    assert coefficients.vtec(45, 50, time=time, f107_table=table) == expected
    assert coefficients.vtec(45, 50, time=time, f107_table=orvane.F107Table(table)) == expected
    assert orvane.F107Table(table).last == np.datetime64("2017-01-02")


def test_f107_of_a_space_weather_file_with_what_each_value_is_as_the_tool_says(
    coefficients, cli, data_dir
):
    import os

    space_weather = os.path.join(data_dir, "reference", "SW-All.csv.gz")
    both = orvane.F107Table([orvane.default_f107_table_file(), space_weather])
    dates = np.array(["2017-01-01", "2026-04-26", "2026-05-20"], dtype="datetime64[D]")
    values, kinds = both.lookup(dates, forecast=True)
    assert list(kinds) == ["81day", "81day-trailing", "81day-forecast"]
    assert list(np.float32(values)) == [np.float32(74.2), np.float32(125.0), np.float32(129.0)]
    with pytest.raises(orvane.InputError, match="holds a forecast for it") as raised:
        both.f107(dates)
    assert raised.value.index == (2,)
    _, kinds = both.lookup(dates[2:], "daily", forecast=True)
    assert list(kinds) == ["daily-forecast"]
    rows = batch_rows(
        cli,
        ("time", "lat", "lon"),
        [("2026-05-20T12:00Z", 45, 50)],
        "--f107-table",
        space_weather,
        "--f107-forecast",
    )
    assert rows[0]["f107_kind"] == "81day-forecast"
    forecast = coefficients.vtec(
        45, 50, time=np.datetime64("2026-05-20T12:00"), f107_table=space_weather, f107_forecast=True
    )
    assert_same_15_digits(forecast, rows[0]["tec"])
    with pytest.raises(TypeError, match="forecast must be True or False"):
        both.f107(dates, forecast="yes")


def test_the_users_table_of_imported_days_comes_before_the_shipped_one(
    coefficients, cli, tmp_path, monkeypatch
):
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))
    user = tmp_path / "orvane" / "f107_daily.csv.gz"
    assert orvane.default_f107_table_files() == [orvane.default_f107_table_file()]
    user.parent.mkdir()
    user.write_text("date,f107,f107_81day,ap\n2017-01-01,100,150,3\n")
    assert orvane.default_f107_table_files() == [str(user), orvane.default_f107_table_file()]
    tables = orvane.F107Table()
    days = np.array(["2017-01-01", "2017-01-02"], dtype="datetime64[D]")
    assert list(tables.f107(days)) == [150.0, np.float64(np.float32(74.2))]
    fresh = orvane.Coefficients(coefficients.path)
    assert fresh.vtec(45, 50, time=np.datetime64("2017-01-01T12:00")) == fresh.vtec(
        45, 50, 12, 1, 1, 150
    )


def test_sigma_is_the_tools_uncertainty(coefficients, cli):
    rows = batch_rows(
        cli,
        ("lat", "lon", "ut", "month", "day", "f107"),
        [(-12.5, 50, 12, 3, 4, 150), (45, 50, 13.75, 3, 4, 125.3)],
        "--sigma",
    )
    tec, sigma = coefficients.vtec([-12.5, 45], 50, [12, 13.75], 3, 4, [150, 125.3], sigma=True)
    for value, error, row in zip(tec, sigma, rows):
        assert_same_15_digits(value, row["tec"])
        assert_same_15_digits(error, row["tec_sigma"])
    rows = batch_rows(
        cli,
        ("lat", "lon", "ut", "month", "day", "f107", "azimuth", "elevation"),
        [(-12.5, 50, 12, 3, 4, 150, 200, 30)],
        "--sigma",
    )
    stec, slant_sigma = coefficients.slant(-12.5, 50, 200, 30, 12, 3, 4, 150, sigma=True)
    assert_same_15_digits(stec, rows[0]["stec"])
    assert abs(slant_sigma - float(rows[0]["stec_sigma"])) < 1e-9
    assert orvane.tec_sigma(20, 100, 0, effective_f107=True) <= orvane.tec_sigma(20, 100, 0)
    assert orvane.tec_sigma([[0, 10]], 100, [[0], [45]]).shape == (2, 2)
    with pytest.raises(TypeError, match="sigma must be True or False"):
        coefficients.vtec(45, 50, 12, 1, 1, 100, sigma=1)


def test_slant_equals_the_tools_line_of_sight(coefficients, cli):
    header = ("time", "lat", "lon", "azimuth", "elevation", "height")
    sights = [
        ("2017-01-01T12:00", 45, 50, 120, 20, 0),
        ("2017-06-01T03:30", -33.9, 18.4, 300.5, 5.5, 1200),
        ("2017-01-01T12:00", 45, 50, 0, 90, 0),
    ]
    for mapping in ("slm", "mslm"):
        rows = batch_rows(cli, header, [(s[0] + "Z", *s[1:]) for s in sights], "--mapping", mapping)
        stec = coefficients.slant(
            np.array([s[1] for s in sights]),
            [s[2] for s in sights],
            [s[3] for s in sights],
            [s[4] for s in sights],
            time=np.array([s[0] for s in sights], dtype="datetime64[s]"),
            height=[s[5] for s in sights],
            mapping=mapping,
        )
        for value, row in zip(stec, rows):
            assert row["error"] == ""
            assert_same_15_digits(value, row["stec"])
    assert coefficients.slant(45, 50, 0, 90, 13.75, 3, 4, 125.3) == coefficients.vtec(
        45, 50, 13.75, 3, 4, 125.3
    )
    rows = batch_rows(
        cli,
        ("lat", "lon", "ut", "month", "day", "f107", "azimuth", "elevation"),
        [(45, 50, 13.75, 3, 4, 125.3, 120, 91)],
    )
    with pytest.raises(orvane.InputError) as raised:
        coefficients.slant(45, 50, 120, [20, 91], 13.75, 3, 4, 125.3)
    assert str(raised.value) == rows[0]["error"] and raised.value.index == (1,)
    with pytest.raises(ValueError, match="mapping must be"):
        coefficients.slant(45, 50, 120, 20, 13.75, 3, 4, 125.3, mapping="flat")
    with pytest.raises(orvane.InputError, match="not above the ground"):
        coefficients.slant(45, 50, 120, 20, 13.75, 3, 4, 125.3, shell_height=-1)


def test_default_coefficient_file_is_the_current_folders_else_the_shipped_one(
    data_dir, tmp_path, monkeypatch
):
    import os
    import shutil

    monkeypatch.chdir(tmp_path)
    shipped = os.path.join(data_dir, "aio.bin")
    assert os.path.samefile(orvane.default_coefficient_file(), shipped)
    shutil.copy(os.path.join(data_dir, "ionosphere-2000km", "aio.bin"), tmp_path / "aio.bin")
    found = orvane.default_coefficient_file()
    assert os.path.isabs(found) and os.path.samefile(found, tmp_path / "aio.bin")
    inputs = (45, 50, 13.75, 3, 4, 125.3)
    assert orvane.Coefficients().vtec(*inputs) == orvane.Coefficients(found).vtec(*inputs)
    assert orvane.Coefficients().vtec(*inputs) != orvane.Coefficients(shipped).vtec(*inputs)
    # With neither, the message names both places and how to name a file.
    os.remove(tmp_path / "aio.bin")
    monkeypatch.setattr(orvane._locations, "DATA_DIR", str(tmp_path / "nothing"))
    with pytest.raises(
        OSError,
        match=r"^No coefficient file found \(looked for /.*/aio\.bin, "
        r"/.*/nothing/aio\.bin\); pass its path to "
        r"orvane\.Coefficients$",
    ):
        orvane.Coefficients()


def test_default_files_are_the_shipped_ones(data_dir):
    import os

    assert os.path.samefile(orvane.default_coefficient_file(), os.path.join(data_dir, "aio.bin"))
    assert os.path.samefile(
        orvane.default_f107_table_file(), os.path.join(data_dir, "f107_daily.csv.gz")
    )


UNIT_TIMES = {
    # Units of a fixed length reach only some centuries around 1970 ("as" +-9.2 s): moments near
    # 1970 for the fine units, whole days of other years for the coarse ones.
    "fine": np.array(
        ["1969-12-31T23:59:58.75", "1970-01-01T00:00:01.5", "1970-01-01"], dtype="datetime64[ns]"
    ),
    "coarse": np.array(
        ["2017-01-01", "1958-03-01", "1969-12-01", "2024-12-01"], dtype="datetime64[ns]"
    ),
}


@pytest.mark.parametrize(
    "unit, times",
    [(u, "coarse") for u in ("Y", "10Y", "M", "W", "D", "7D", "h", "m", "s")]
    + [(u, "fine") for u in ("s", "ms", "3ms", "us", "ns", "ps", "fs", "as", "250as")],
)
def test_every_datetime64_unit_gives_the_same_time(unit, times):
    in_unit = UNIT_TIMES[times].astype(f"datetime64[{unit}]")
    expected = orvane.time_inputs(in_unit.astype("datetime64[ns]"))
    for got, want in zip(orvane.time_inputs(in_unit), expected):
        assert np.array_equal(got, want), (unit, got, want)


@pytest.mark.parametrize(
    "time",
    [
        np.datetime64(584554047754, "Y"),  # seconds of it wrap around int64 to 0470-02-21
        np.datetime64(2**62, "D"),
        np.datetime64(-(2**62), "M"),
        np.datetime64(2**63 - 1, "W"),
        np.datetime64(10000 - 1970, "Y"),
        np.datetime64((10000 - 1970) * 12, "M"),
        np.datetime64("0000-12-31T23:59:59", "s"),
        np.datetime64(-(2**63) + 1, "s"),
        np.datetime64(2**63 - 1, "ms"),
    ],
)
def test_times_outside_the_years_are_refused_before_any_conversion(coefficients, time):
    times = np.array(["2017-01-01"] * 3, dtype="datetime64[D]").astype(time.dtype)
    times[1] = time
    with pytest.raises(orvane.InputError, match="lies outside the years 0001 to 9999") as raised:
        coefficients.vtec(45, 50, time=times, f107=100)
    assert raised.value.index == (1,)
    assert repr(time) in str(raised.value)


def test_paths_with_a_nul_are_refused_as_open_refuses_them(coefficients, tmp_path):
    shipped = orvane.default_coefficient_file()
    for path in ("a\0" + shipped, b"a\0" + shipped.encode(), tmp_path / "x\0y"):
        with pytest.raises(ValueError, match="embedded null character"):
            orvane.Coefficients(path)
        with pytest.raises(ValueError, match="embedded null character"):
            orvane.F107Table(path)
        with pytest.raises(ValueError, match="embedded null character"):
            coefficients.vtec(45, 50, time=np.datetime64("2017-01-01T12:00"), f107_table=path)
    assert orvane.Coefficients(shipped.encode()).vtec(45, 50, 12, 1, 1, 100) == coefficients.vtec(
        45, 50, 12, 1, 1, 100
    )


def test_shell_height_is_a_number(coefficients):
    for text in ("450", b"450"):
        with pytest.raises(TypeError, match="shell_height must be a number"):
            coefficients.slant(45, 50, 120, 20, 13.75, 3, 4, 125.3, shell_height=text)
    assert coefficients.slant(
        45, 50, 120, 20, 13.75, 3, 4, 125.3, shell_height=np.float32(450)
    ) == coefficients.slant(45, 50, 120, 20, 13.75, 3, 4, 125.3)


def test_an_infinite_slant_factor_is_the_tools_error(coefficients, cli):
    with pytest.raises(orvane.InputError) as raised:
        coefficients.slant(45, 50, 0, [1, 0], 12, 1, 1, 100, shell_height=1e-30)
    assert raised.value.index == (1,)
    run = cli(
        [
            "slant",
            "--lat",
            "45",
            "--lon",
            "50",
            "--azimuth",
            "0",
            "--elevation",
            "0",
            "--month",
            "1",
            "--day",
            "1",
            "--ut",
            "12",
            "--f107",
            "100",
            "--shell-height",
            "1e-30",
            "--coefficients",
            orvane.default_coefficient_file(),
        ]
    )
    assert run.returncode == 1
    assert run.stderr == f"orvane: {raised.value}\n"
    assert "slant factor 1 / cos z' is infinite" in str(raised.value)


INTERRUPTED_CALL = r"""
import os, signal, sys, threading, time
import numpy as np
import orvane

c = orvane.Coefficients()
count = int(sys.argv[1])
points = {
    "vtec": lambda: c.vtec(np.broadcast_to(45.0, (count,)), 50, 13.75, 3, 4, 125.3, threads=1),
    "slant": lambda: c.slant(
        np.broadcast_to(45.0, (count,)), 50, 120, 20, 13.75, 3, 4, 125.3, threads=1
    ),
    "grid": lambda: c.vtec_grid(
        np.linspace(-80, 80, count // 3600), np.linspace(-180, 180, 3600), 13.75, 3, 4, 125.3,
        threads=1,
    ),
}[sys.argv[2]]
sent = []
def interrupt():
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)
threading.Timer(0.5, interrupt).start()
try:
    points()
    print("finished")
except KeyboardInterrupt:
    print("interrupted %.3f" % (time.monotonic() - sent[0]))
"""


@pytest.mark.parametrize("call", ["vtec", "slant", "grid"])
def test_ctrl_c_stops_a_long_call(call):
    import os
    import subprocess
    import sys

    # A call of tens of seconds on one core (minutes under the sanitizers) that Ctrl-C ends
    # between two pieces of its work: a piece takes a tenth of a second (a second or two under
    # the sanitizers on a loaded machine), the whole call far longer than the bound.
    count = {"vtec": 20_000_000, "slant": 5_000_000, "grid": 10_000_000}[call]
    run = subprocess.run(
        [sys.executable, "-c", INTERRUPTED_CALL, str(count), call],
        capture_output=True,
        text=True,
        timeout=300,
        env=os.environ.copy(),
        check=False,
    )
    assert run.returncode == 0, run.stderr
    words = run.stdout.split()
    assert words[0] == "interrupted", run.stdout
    assert float(words[1]) < 10.0, run.stdout
