"""What a GNSS user hands the Python module: times of every kind Python has, satellites in ECEF,
signals by name, the F10.7 used and maps as xarray objects; against the `orvane` program and
independent arithmetic (NumPy's datetime64, the WGS-84 geometry written out here)."""

import datetime
import os
import subprocess
import sys
import time as time_module

import numpy as np
import pytest

import orvane
from batch_rows import batch_rows

pandas = pytest.importorskip("pandas")

UTC = datetime.timezone.utc
PLUS_TWO = datetime.timezone(datetime.timedelta(hours=2))
MINUS_FIVE_THIRTY = datetime.timezone(-datetime.timedelta(hours=5, minutes=30))
REFERENCE = np.datetime64("2017-01-01T12:30:15.250", "ms")


@pytest.mark.parametrize(
    "time",
    [
        "2017-01-01T12:30:15.25Z",
        "2017-01-01 14:30:15.25+02:00",
        " 2017-01-01t12:30:15.250 ",
        b"2017-01-01T12:30:15.25",
        datetime.datetime(2017, 1, 1, 12, 30, 15, 250000),
        datetime.datetime(2017, 1, 1, 14, 30, 15, 250000, tzinfo=PLUS_TWO),
        datetime.datetime(2017, 1, 1, 7, 0, 15, 250000, tzinfo=MINUS_FIVE_THIRTY),
        np.datetime64("2017-01-01T12:30:15.250000000", "ns"),
        pandas.Timestamp("2017-01-01 07:30:15.25", tz="US/Eastern"),
        pandas.Timestamp("2017-01-01 12:30:15.25"),
    ],
    ids=repr,
)
def test_every_kind_of_time_is_the_same_moment_in_utc(coefficients, time):
    assert orvane.time_inputs(time) == orvane.time_inputs(REFERENCE)
    assert coefficients.vtec(45, 50, time=time) == coefficients.vtec(45, 50, time=REFERENCE)


@pytest.mark.parametrize(
    "times",
    [
        ["2017-01-01T12:30:15.25Z", "2017-06-30T23:59:59.999999999Z"],
        np.array(["2017-01-01T12:30:15.25", "2017-06-30T23:59:59.999999999"]),
        [datetime.datetime(2017, 1, 1, 12, 30, 15, 250000), "2017-06-30T23:59:59.999999999"],
        pandas.DatetimeIndex(
            ["2017-01-01 13:30:15.25", "2017-07-01 01:59:59.999999999"], tz="Europe/Berlin"
        ),
        pandas.Series(
            pandas.to_datetime(
                ["2017-01-01 12:30:15.25", "2017-06-30 23:59:59.999999999"]
            ).tz_localize("UTC")
        ),
        pandas.Series(["2017-01-01T12:30:15.25Z", "2017-06-30T23:59:59.999999999Z"]),
    ],
    ids=lambda t: type(t).__name__,
)
def test_arrays_of_times_keep_their_shape_and_nanoseconds(coefficients, times):
    reference = np.array(
        ["2017-01-01T12:30:15.25", "2017-06-30T23:59:59.999999999"], dtype="datetime64[ns]"
    )
    for got, expected in zip(orvane.time_inputs(times), orvane.time_inputs(reference)):
        assert got.shape == (2,) and (got == expected).all()


def test_a_time_without_a_zone_is_utc_whatever_the_local_zone(coefficients, monkeypatch):
    monkeypatch.setenv("TZ", "Asia/Tokyo")
    time_module.tzset()
    try:
        naive = datetime.datetime(2017, 1, 1, 12, 30, 15, 250000)
        assert orvane.time_inputs(naive) == orvane.time_inputs(REFERENCE)
        assert orvane.time_inputs(datetime.date(2017, 1, 1)) == orvane.time_inputs(
            np.datetime64("2017-01-01")
        )
    finally:
        monkeypatch.undo()
        time_module.tzset()


def test_iso_texts_are_read_as_the_tool_reads_its_time_column(coefficients, cli):
    texts = [
        "2017-01-01T12:30Z",
        "2016-02-29 23:59:59.9999999999-01:30",
        "2017-01-01T24:00",
        "2017-13-01T00:00",
        "2016-12-31T23:59:60Z",
        "2017-01-01",
        "12:30",
    ]
    rows = batch_rows(cli, ("time", "lat", "lon"), [(t, 45, 50) for t in texts])
    for text, row in zip(texts, rows):
        if row["error"]:
            with pytest.raises(orvane.InputError) as raised:
                coefficients.vtec(45, 50, time=[texts[0], text])
            assert str(raised.value) == row["error"] and raised.value.index == (1,)
        else:  # the tool writes 15 significant digits
            assert coefficients.vtec(45, 50, time=text) == pytest.approx(
                float(row["tec"]), rel=1e-14
            ), text
    assert sum(1 for row in rows if row["error"]) == 4  # the last four are no times


@pytest.mark.parametrize(
    "time, error, message",
    [
        (12.5, TypeError, "time must be numpy.datetime64, datetime"),
        ([datetime.datetime(2017, 1, 1), None], TypeError, "not NoneType"),
        (pandas.NaT, orvane.InputError, "NaT is not a time"),
        ([pandas.Timestamp("2017-01-01"), pandas.NaT], orvane.InputError, "NaT is not a time"),
        ("2017-01-01T12:00\0 and more", orvane.InputError, "holds a NUL"),
        (
            datetime.datetime(1, 1, 1, 0, 30, tzinfo=PLUS_TWO),
            orvane.InputError,
            "outside the years 0001 to 9999",
        ),
        (
            datetime.datetime(9999, 12, 31, 23, 0, tzinfo=MINUS_FIVE_THIRTY),
            orvane.InputError,
            "outside the years 0001 to 9999",
        ),
    ],
    ids=repr,
)
def test_what_is_no_time_is_refused_with_a_clear_message(coefficients, time, error, message):
    with pytest.raises(error, match=message):
        coefficients.vtec(45, 50, time=time, f107=100)


def test_the_f107_used_comes_back_per_point(coefficients):
    times = np.array(["2017-01-01T12:00", "2017-03-01T00:00"], dtype="datetime64[s]")
    tec, f107 = coefficients.vtec(45, [[50], [60]], time=times, return_f107=True)
    assert tec.shape == f107.shape == (2, 2)
    table = orvane.F107Table().f107(times)
    assert (f107 == table).all()
    assert (tec == coefficients.vtec(45, [[50], [60]], time=times, f107=table)).all()
    tec, sigma, f107 = coefficients.vtec(45, 50, 13.75, 3, 4, 125.3, sigma=True, return_f107=True)
    assert f107 == np.float32(125.3) and (tec, sigma) == coefficients.vtec(
        45, 50, 13.75, 3, 4, 125.3, sigma=True
    )
    stec, f107 = coefficients.slant(45, 50, 120, 20, time=times, return_f107=True)
    assert (f107 == table).all()
    with pytest.raises(TypeError, match="return_f107 must be True or False"):
        coefficients.vtec(45, 50, 13.75, 3, 4, 125.3, return_f107="yes")


# WGS-84, written out for the tests: the receiver's ECEF position and a satellite's azimuth and
# elevation seen from it.
WGS84_A, WGS84_F = 6378137.0, 1 / 298.257223563


def ecef(lat, lon, height):
    lat, lon = np.radians(lat), np.radians(lon)
    e2 = WGS84_F * (2 - WGS84_F)
    n = WGS84_A / np.sqrt(1 - e2 * np.sin(lat) ** 2)
    return np.array(
        [
            (n + height) * np.cos(lat) * np.cos(lon),
            (n + height) * np.cos(lat) * np.sin(lon),
            (n * (1 - e2) + height) * np.sin(lat),
        ]
    )


def azimuth_elevation(lat, lon, height, satellites):
    """Of satellites given as an array of x, y, z rows."""
    d = (np.asarray(satellites) - ecef(lat, lon, height)).T
    la, lo = np.radians(lat), np.radians(lon)
    east = -np.sin(lo) * d[0] + np.cos(lo) * d[1]
    north = -np.sin(la) * np.cos(lo) * d[0] - np.sin(la) * np.sin(lo) * d[1] + np.cos(la) * d[2]
    up = np.cos(la) * np.cos(lo) * d[0] + np.cos(la) * np.sin(lo) * d[1] + np.sin(la) * d[2]
    return (
        np.degrees(np.arctan2(east, north)) % 360,
        np.degrees(np.arctan2(up, np.hypot(east, north))),
    )


RECEIVER = (45.0, 50.0, 200.0)
SATELLITES = np.array(
    [
        [14_000_000.0, 18_000_000.0, 16_000_000.0],  # high in the south-west
        [-2_000_000.0, 16_000_000.0, 21_000_000.0],
        *[ecef(45, 50, 20_200_000.0)],
    ]
)  # at the zenith


def test_a_satellite_in_ecef_is_the_line_of_sight_of_its_azimuth_and_elevation(coefficients):
    time = "2017-01-01T12:00Z"
    stec, pierce = coefficients.slant(
        *RECEIVER[:2], satellite=SATELLITES, height=RECEIVER[2], time=time, pierce=True
    )
    azimuth, elevation = azimuth_elevation(*RECEIVER, SATELLITES)
    by_direction, direction_pierce = coefficients.slant(
        *RECEIVER[:2], azimuth, elevation, height=RECEIVER[2], time=time, pierce=True
    )
    # The direction path rounds azimuth and elevation to floats; the satellite's does not.
    np.testing.assert_allclose(stec, by_direction, rtol=1e-5)
    np.testing.assert_allclose(pierce.lat, direction_pierce.lat, atol=1e-4)
    np.testing.assert_allclose(pierce.lon, direction_pierce.lon, atol=1e-4)
    # At the zenith the pierce point is the receiver's place and the slant TEC the vertical one.
    assert pierce.lat[2] == pytest.approx(RECEIVER[0], abs=1e-6)
    assert pierce.lon[2] == pytest.approx(RECEIVER[1], abs=1e-6)
    assert stec[2] == pytest.approx(pierce.vtec[2], rel=1e-9)
    assert pierce.vtec[2] == pytest.approx(coefficients.vtec(45, 50, time=time), rel=1e-6)
    # Three arrays (x, y, z) are the same satellites as an array of rows.
    assert (
        coefficients.slant(
            *RECEIVER[:2], satellite=tuple(SATELLITES.T), height=RECEIVER[2], time=time
        )
        == stec
    ).all()


def test_a_satellite_equals_the_tools_slant(coefficients, cli):
    x, y, z = SATELLITES[0]
    run = cli(
        [
            "slant",
            "--coefficients",
            orvane.default_coefficient_file(),
            "--lat",
            "45",
            "--lon",
            "50",
            "--height",
            "200",
            "--satellite",
            f"{x:.1f},{y:.1f},{z:.1f}",
            "--time",
            "2017-01-01T12:00Z",
        ]
    )
    assert run.returncode == 0, run.stderr
    stec = coefficients.slant(45, 50, satellite=(x, y, z), height=200, time="2017-01-01T12:00Z")
    assert stec == pytest.approx(float(run.stdout.split()[0]), rel=1e-14)


@pytest.mark.parametrize(
    "arguments, error, message",
    [
        (dict(satellite=-SATELLITES[0]), orvane.InputError, ""),  # below the horizon
        (dict(satellite=(1.0, 2.0)), ValueError, r"satellite must be \(x, y, z\)"),
        (dict(satellite=np.zeros((2, 2))), ValueError, "last axis must hold x, y, z"),
        (dict(satellite=SATELLITES[0], azimuth=10), TypeError, "leave out azimuth"),
        (dict(), TypeError, "the line of sight is missing"),
        (dict(satellite=("1", 2, 3)), TypeError, "satellite x must be numbers"),
    ],
    ids=repr,
)
def test_a_line_of_sight_that_is_none_is_refused(coefficients, arguments, error, message):
    with pytest.raises(error, match=message):
        coefficients.slant(45, 50, time="2017-01-01T12:00Z", **arguments)


def test_delays_of_named_signals_are_the_tools(coefficients, cli):
    assert orvane.SIGNALS == ("L1", "L2", "L5", "E1", "E5a", "E5b")
    assert orvane.signal_frequency("e5a") == 1176.45e6
    assert orvane.group_delay(1.0, "L1") == pytest.approx(40.3e16 / 1575.42e6**2, rel=1e-15)
    assert orvane.group_delay(10.0, 1000.0) == pytest.approx(4.03, rel=1e-15)  # MHz as --delay
    stec = coefficients.slant(45, 50, 120, 20, time="2017-01-01T12:00Z")
    for signal in ("L1", "L5", "E5b", "1300.5"):
        run = cli(
            [
                "slant",
                "--coefficients",
                orvane.default_coefficient_file(),
                "--lat",
                "45",
                "--lon",
                "50",
                "--azimuth",
                "120",
                "--elevation",
                "20",
                "--time",
                "2017-01-01T12:00Z",
                "--delay",
                signal,
            ]
        )
        assert run.returncode == 0, run.stderr
        given = signal if signal in orvane.SIGNALS else float(signal)
        assert orvane.group_delay(stec, given) == pytest.approx(
            float(run.stdout.split()[1]), rel=1e-14
        )
    delays = orvane.group_delay([[10.0], [20.0]], ["L1", "L2", "L5"])
    assert delays.shape == (2, 3) and delays[1, 0] == 2 * delays[0, 0]


@pytest.mark.parametrize(
    "tec, signal, error, message",
    [
        (10, "L3", ValueError, "signal: 'L3' is none of L1, L2, L5, E1, E5a, E5b"),
        (10, 1575.42e6, orvane.InputError, "MHz is outside 100 MHz to 100 GHz"),
        (10, 50, orvane.InputError, "MHz is outside 100 MHz to 100 GHz"),
        (float("nan"), "L1", orvane.InputError, "tec: .* is not a number"),
        ([1, float("inf")], "L1", orvane.InputError, "tec: .* is not a number"),
        (10, None, TypeError, "signal must be numbers"),
    ],
    ids=repr,
)
def test_delays_of_what_is_no_signal_are_refused(tec, signal, error, message):
    with pytest.raises(error, match=message):
        orvane.group_delay(tec, signal)


def test_a_day_of_maps_is_an_xarray_data_array(coefficients):
    pytest.importorskip("xarray")
    day = np.arange(
        np.datetime64("2017-01-01T00:00"), np.datetime64("2017-01-02T00:01"), np.timedelta64(2, "h")
    )
    maps = coefficients.vtec_map(day)
    assert maps.dims == ("time", "lat", "lon") and maps.shape == (13, 71, 73)
    assert maps.attrs["units"] == "TECU"
    assert (maps["time"].values == day.astype("datetime64[ns]")).all()
    assert maps["lat"][0] == 87.5 and maps["lon"][-1] == 180
    assert (maps["f107"].values == orvane.F107Table().f107(day)).all()
    assert maps.sel(time="2017-01-01T12:00", lat=45, lon=50).item() == coefficients.vtec(
        45, 50, time="2017-01-01T12:00"
    )
    one = coefficients.vtec_map("2017-01-01T12:00Z", lat=[45, 0], lon=[50], f107=100)
    assert one.dims == ("lat", "lon") and one["time"].values == np.datetime64("2017-01-01T12:00")
    assert one.values[0, 0] == coefficients.vtec(45, 50, time="2017-01-01T12:00", f107=100)
    with pytest.raises(TypeError, match="sigma and return_f107 are not its options"):
        coefficients.vtec_map(day, sigma=True)
    with pytest.raises(ValueError, match="lat must be a one-dimensional"):
        coefficients.vtec_map(day, lat=[[1, 2]])


def test_the_module_imports_and_computes_without_pandas_and_xarray():
    script = (
        "import sys; sys.modules['pandas'] = sys.modules['xarray'] = None\n"
        "import orvane\n"
        "c = orvane.Coefficients()\n"
        "assert c.vtec(45, 50, time='2017-01-01T12:00Z') > 0\n"
        "try:\n"
        "    c.vtec_map('2017-01-01T12:00Z')\n"
        "except ImportError as error:\n"
        "    print(error)\n"
    )
    run = subprocess.run(
        [sys.executable, "-c", script], capture_output=True, text=True, env=os.environ, check=False
    )
    assert run.returncode == 0, run.stderr
    assert "needs xarray (Debian: python3-xarray; pip install xarray)" in run.stdout
