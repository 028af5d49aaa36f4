"""Inputs that broadcast to a latitude x longitude grid (and Coefficients.vtec_grid) against the
model at each point, called one point at a time: the same bits, and for a point that fails the
same error at the same index."""

import numpy as np
import pytest

import orvane


def axes(seed, rows, columns, times):
    """Random latitudes, longitudes and UTs all over what the model covers."""
    rng = np.random.default_rng(seed)
    return (
        rng.uniform(-90, 90, rows),
        rng.uniform(-209, 539, columns),
        rng.uniform(-24.9, 25, times),
    )


def point_by_point(coefficients, lat, lon, ut, month, day, f107):
    """The model at every point of the broadcast inputs, one call of a point each."""
    arrays = np.broadcast_arrays(*(np.asarray(a) for a in (lat, lon, ut, month, day, f107)))
    tec = np.empty(arrays[0].shape)
    for index in np.ndindex(tec.shape):
        la, lo, u, m, d, f = (a[index] for a in arrays)
        tec[index] = coefficients.vtec(float(la), float(lo), float(u), int(m), int(d), float(f))
    return tec


def first_failure(c_library, lat, lon, ut, month, day, f107):
    """The index and message of the first point (in C order) that the C library refuses."""
    arrays = np.broadcast_arrays(*(np.asarray(a) for a in (lat, lon, ut, month, day, f107)))
    for index in np.ndindex(arrays[0].shape):
        value, message = c_library.vtec(*(a[index] for a in arrays))
        if message is not None:
            return index, message
    return None


def same_bits(a, b):
    return a.shape == b.shape and np.array_equal(a.view(np.int64), b.view(np.int64))


LAT, LON, UT = axes(1, 9, 20, 3)

# Inputs laid out in every way NumPy's broadcasting makes a grid of: latitudes along one axis,
# longitudes along another, the time along at most a third, any axis repeated.
GRIDS = {
    "lat by lon": lambda: (LAT[:, None], LON, UT[0], 3, 4, 125.3),
    "lon by lat": lambda: (LAT, LON[:, None], UT[0], 3, 4, 125.3),
    "time by lat by lon": lambda: (LAT[:, None], LON, UT[:, None, None], 3, 4, 125.3),
    "lat by time by lon": lambda: (LAT[:, None, None], LON, UT[:, None], 3, 4, 125.3),
    "a month per time": lambda: (
        LAT[:, None],
        LON,
        UT[:, None, None],
        [[[3]], [[3]], [[4]]],
        4,
        125.3,
    ),
    "f107 per time": lambda: (
        LAT[:, None],
        LON,
        UT[:, None, None],
        3,
        4,
        [[[80.0]], [[80.0]], [[210.5]]],
    ),
    "a repeated axis": lambda: (
        LAT[:, None, None],
        LON[:, None],
        np.full((1, 1, 4), UT[0]),
        3,
        4,
        125.3,
    ),
    "one row": lambda: (LAT[0], LON, UT[0], 3, 4, 125.3),
    "one column": lambda: (LAT[:, None], LON[:1], UT[0], 3, 4, 125.3),
    "one row, one column": lambda: (LAT[:1, None], LON[:1], UT[0], 3, 4, 125.3),
    # Not grids, though some inputs are broadcast: each point must get its own value.
    "lat and lon along one axis": lambda: (LAT, LON[:9], UT[0], 3, 4, 125.3),
    "f107 along the latitudes": lambda: (
        LAT[:, None],
        LON,
        UT[0],
        3,
        4,
        np.linspace(70, 250, 9)[:, None],
    ),
    "ut along the longitudes": lambda: (LAT[:, None], LON, np.linspace(0, 23, 20), 3, 4, 125.3),
    "a day along the latitudes": lambda: (
        LAT[:, None],
        LON,
        UT[0],
        3,
        np.arange(1, 10)[:, None],
        125.3,
    ),
    "lon a whole array": lambda: (LAT[:, None], np.tile(LON, (9, 1)), UT[0], 3, 4, 125.3),
}


@pytest.mark.parametrize("name", GRIDS)
def test_grids_and_near_grids_give_each_points_value(coefficients, name):
    inputs = GRIDS[name]()
    expected = point_by_point(coefficients, *inputs)
    for threads in (0, 1):
        assert same_bits(coefficients.vtec(*inputs, threads=threads), expected)


@pytest.mark.parametrize("shape", [(0, 20), (9, 0), (0, 0)])
def test_empty_grids(coefficients, shape):
    lat, lon = np.zeros((shape[0], 1)), np.zeros(shape[1])
    assert coefficients.vtec(lat, lon, 1.0, 3, 4, 125.3).shape == shape
    assert coefficients.vtec_grid(lat[:, 0], lon, 1.0, 3, 4, 125.3).shape == shape
    assert coefficients.vtec_grid(lat[:, 0], lon, [], 3, 4, 125.3).shape == (0,) + shape


def with_change(index, value, array):
    changed = np.array(array, dtype=np.float64)
    changed[index] = value
    return changed


# Grids with points that fail: the first in C order is named, as point by point names it.
FAILING = {
    "a longitude outside": lambda: (LAT[:, None], with_change(5, 600, LON), UT[0], 3, 4, 125.3),
    "a latitude not a number": lambda: (
        with_change(4, np.nan, LAT)[:, None],
        LON,
        UT[0],
        3,
        4,
        125.3,
    ),
    "a latitude beyond floats": lambda: (
        with_change(2, -1e39, LAT)[:, None],
        LON,
        UT[0],
        3,
        4,
        125.3,
    ),
    "the second time outside": lambda: (
        LAT[:, None],
        LON,
        with_change(1, 25.5, UT)[:, None, None],
        3,
        4,
        125.3,
    ),
    "lat by lon, the longitude outside": lambda: (
        LAT,
        with_change(3, 541, LON)[:, None],
        UT[0],
        3,
        4,
        125.3,
    ),
    "a month outside": lambda: (LAT[:, None], LON, UT[0], 13, 20, 125.3),
    "f107 beyond floats": lambda: (LAT[:, None], LON, UT[0], 3, 4, 1e39),
    "an intermediate beyond floats": lambda: (LAT[:, None], LON, UT[0], 3, 4, 1e30),
}


@pytest.mark.parametrize("name", FAILING)
def test_failing_points_give_the_point_by_point_error(coefficients, c_library, name):
    inputs = FAILING[name]()
    index, message = first_failure(c_library, *inputs)
    with pytest.raises(orvane.InputError) as raised:
        coefficients.vtec(*inputs)
    assert (raised.value.index, str(raised.value)) == (index, message)


def test_vtec_grid_is_vtec_on_the_inputs_broadcast_to_time_lat_lon(coefficients):
    lat, lon, ut = axes(2, 7, 17, 4)
    expected = point_by_point(coefficients, lat[:, None], lon, ut[:, None, None], 3, 4, 125.3)
    assert same_bits(coefficients.vtec_grid(lat, lon, ut, 3, 4, 125.3), expected)
    assert same_bits(coefficients.vtec_grid(lat, lon, ut[1], 3, 4, 125.3), expected[1])
    assert same_bits(coefficients.vtec_grid(lat[2], lon, ut, 3, 4, 125.3), expected[:, 2])
    months, f107 = [3, 3, 4, 4], [80.0, 90.0, 90.0, 90.0]
    assert same_bits(
        coefficients.vtec_grid(lat, lon, ut, months, 4, f107),
        coefficients.vtec(
            lat[:, None],
            lon,
            ut[:, None, None],
            np.reshape(months, (4, 1, 1)),
            4,
            np.reshape(f107, (4, 1, 1)),
        ),
    )
    with pytest.raises(ValueError, match="lat must be one value or a one-dimensional sequence"):
        coefficients.vtec_grid(lat[:, None], lon, ut, 3, 4, 125.3)
    with pytest.raises(
        ValueError, match=r"f107 must be one value or one per time, not shape \(3,\)"
    ):
        coefficients.vtec_grid(lat, lon, ut, 3, 4, [80.0, 90.0, 100.0])


def test_vtec_grid_with_times_sigma_and_the_f107_of_the_table(coefficients):
    lat, lon = np.arange(60, 29, -2.5), np.arange(-20, 41, 2.5)
    times = np.arange("2017-01-01T22", "2017-01-02T02", 1, dtype="datetime64[h]")
    options = dict(f107_kind="daily", sigma=True, return_f107=True)
    tec, sigma, f107 = coefficients.vtec_grid(lat, lon, time=times, **options)
    broadcast = coefficients.vtec(
        np.tile(lat[:, None], lon.size),
        np.tile(lon, (lat.size, 1)),
        time=times[:, None, None],
        **options,
    )
    assert tec.shape == sigma.shape == f107.shape == (times.size, lat.size, lon.size)
    for got, want in zip((tec, sigma, f107), broadcast):
        assert same_bits(got, want)
    assert len(set(f107[:, 0, 0])) == 2  # a new day: the table's F10.7 of each date
