"""The effective F10.7 in the Python module: fitted to arrays as `orvane effective-f107` fits
files, its result and its file standing for f107 in vtec and slant as --effective-f107 does in the
tool, and its faults."""

import os

import numpy as np
import pytest

import orvane

DAY = np.datetime64("2020-01-08T00:00", "m")


def _map_nodes(hours):
    """The nodes of 5 x 10 degree maps within 70 degrees at the given hours of 2020-01-08."""
    lat, lon = np.meshgrid(np.arange(-70, 70.1, 5.0), np.arange(-180, 180, 10.0), indexing="ij")
    times = DAY + np.array(hours) * np.timedelta64(60, "m")
    return (
        np.broadcast_to(lat, (len(hours),) + lat.shape).ravel(),
        np.broadcast_to(lon, (len(hours),) + lon.shape).ravel(),
        np.repeat(times, lat.size),
    )


@pytest.mark.parametrize("form", ["single", "per-map", "per-hour", "latitude"])
def test_the_model_at_a_known_f107_gives_it_back(coefficients, form):
    lat, lon, time = _map_nodes([1, 2, 3])
    vtec = coefficients.vtec(lat, lon, time=time, f107=133.0)
    result = coefficients.effective_f107(lat, lon, time, vtec, form=form)
    assert result.form == (
        "latitude" if form == "latitude" else "single" if form == "single" else "per-map"
    )
    assert len(result.rows) == (3 if form in ("per-map", "per-hour") else 1)
    assert result.after.rms < 1e-4 < result.before.rms  # the latitude form: float rounding
    assert result.after.points == lat.size and result.dropped == 0
    assert result.places == 29 * 36
    got = result.f107(lat, lon, time)
    np.testing.assert_allclose(got, 133.0, atol=1e-3)
    # The F10.7 before is the table's: 69.2 on 2020-01-08.
    fixed = coefficients.effective_f107(lat, lon, time, vtec, form=form, f107=69.2)
    assert fixed.before == result.before


def test_the_result_and_its_file_stand_for_f107_as_the_tool_takes_them(
    coefficients, cli, tmp_path, data_dir
):
    lat, lon, time = _map_nodes([1, 2, 3, 4])
    observed = coefficients.vtec(lat, lon, time=time, f107=90.0) + np.sin(np.arange(lat.size))
    result = coefficients.effective_f107(lat, lon, time, observed, form="latitude")
    path = tmp_path / "lat.csv"
    result.save(path)
    loaded = orvane.EffectiveF107.load(path)
    assert loaded.rows[0]["coefficients"] == result.rows[0]["coefficients"]
    assert loaded.basis == "modip" and loaded.basis_range == result.basis_range
    assert loaded.before is None and loaded.rows[0]["figures"]["points"] == lat.size

    when = np.datetime64("2020-01-08T02:30")
    for f107 in (result, path, str(path)):
        tec = coefficients.vtec(45.0, 50.0, time=when, f107=f107)
        run = cli(
            [
                "point",
                "--lat",
                "45",
                "--lon",
                "50",
                "--time",
                "2020-01-08T02:30Z",
                "--effective-f107",
                str(path),
                "--coefficients",
                orvane.default_coefficient_file(),
            ]
        )
        assert run.returncode == 0, run.stderr
        assert f"{tec:.15g}" == run.stdout.strip()
    # Slant TEC takes the latitude form at the pierce point, as the tool does.
    stec = coefficients.slant(5.0, 50.0, 0.0, 15.0, time=when, f107=result)
    run = cli(
        [
            "slant",
            "--lat",
            "5",
            "--lon",
            "50",
            "--azimuth",
            "0",
            "--elevation",
            "15",
            "--time",
            "2020-01-08T02:30Z",
            "--effective-f107",
            str(path),
            "--coefficients",
            orvane.default_coefficient_file(),
        ]
    )
    assert f"{stec:.15g}" == run.stdout.strip(), run.stderr
    # The tool's own file is read too.
    run = cli(
        [
            "effective-f107",
            os.path.join(data_dir, "observed", "esag0080.20i.gz"),
            "--output",
            str(tmp_path / "esa.csv"),
            "--coefficients",
            orvane.default_coefficient_file(),
        ]
    )
    assert run.returncode == 0, run.stderr
    esa = orvane.EffectiveF107.load(tmp_path / "esa.csv")
    assert esa.form == "single"
    value = coefficients.vtec(45.0, 50.0, time=when, f107=esa.value)
    assert coefficients.vtec(45.0, 50.0, time=when, f107=esa) == value


def test_times_outside_the_values_are_refused_unless_persisted(coefficients):
    lat, lon, time = _map_nodes([1, 2])
    vtec = coefficients.vtec(lat, lon, time=time, f107=120.0)
    result = coefficients.effective_f107(lat, lon, time, vtec)
    later = np.array(["2020-01-08T01:30", "2020-01-08T05:00"], dtype="datetime64[m]")
    with pytest.raises(
        orvane.InputError,
        match="holds effective F10.7 for 2020-01-08 01:00:00 "
        "to 2020-01-08 02:00:00, not for 2020-01-08 05:00:00",
    ) as error:
        coefficients.vtec(45.0, 50.0, time=later, f107=result)
    assert error.value.index == (1,)
    persisted = coefficients.vtec(45.0, 50.0, time=later, f107=result, f107_persist=True)
    np.testing.assert_array_equal(
        persisted, coefficients.vtec(45.0, 50.0, time=later, f107=result.value)
    )


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda c, a: c.effective_f107(*a[:4], form="daily"), ValueError, "form must be one of"),
        (lambda c, a: c.effective_f107(*a[:4], basis="dip"), ValueError, "basis must be"),
        (
            lambda c, a: c.effective_f107(a[0], a[1], a[2], a[3] * 0 + 0.5),
            orvane.InputError,
            "is outside 60 to 300, the range over which the model is kept positive",
        ),
        (
            lambda c, a: c.effective_f107(a[0][:2], a[1][:2], a[2][:2], a[3][:2], form="latitude"),
            orvane.InputError,
            "three or more different values",
        ),
        (
            lambda c, a: c.vtec(1, 2, 3, 1, 8, f107=orvane.EffectiveF107.load(a[4])),
            TypeError,
            "effective values hold for dates and times",
        ),
        (
            lambda c, a: orvane.EffectiveF107.load("/nonexistent/eff.csv"),
            OSError,
            "Cannot open effective F10.7 file",
        ),
    ],
)
def test_faults_raise_with_the_reason(coefficients, tmp_path, call, error, message):
    lat, lon, time = _map_nodes([1])
    vtec = coefficients.vtec(lat, lon, time=time, f107=100.0)
    path = tmp_path / "single.csv"
    coefficients.effective_f107(lat, lon, time, vtec).save(path)
    with pytest.raises(error, match=message):
        call(coefficients, (lat, lon, time, vtec, path))
