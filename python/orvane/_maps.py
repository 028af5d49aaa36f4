"""Maps of vertical TEC as xarray.DataArray objects, for users who have xarray; the package
imports without it."""

import numpy as np

from . import _times

# The global grid of IONEX maps, as `orvane map` and `orvane ionex` write them by default.
DEFAULT_LATITUDES = np.arange(87.5, -87.5 - 1.25, -2.5)
DEFAULT_LONGITUDES = np.arange(-180.0, 180.0 + 2.5, 5.0)


def _xarray():
    try:
        import xarray
    except ImportError:
        raise ImportError(
            "vtec_map returns an xarray.DataArray and needs xarray (Debian: "
            "python3-xarray; pip install xarray)"
        ) from None
    return xarray


def _axis(name, values, default):
    axis = default if values is None else np.asarray(values, dtype=np.float64)
    if axis.ndim != 1 or axis.size == 0:
        raise ValueError(
            f"{name} must be a one-dimensional sequence of degrees, not shape " f"{axis.shape}"
        )
    return axis


def vtec_map(coefficients, time, lat=None, lon=None, **options):
    """Vertical TEC at every latitude and longitude of a grid at one time (dimensions lat, lon,
    with time as a scalar coordinate) or at each of several times (dimensions time, lat, lon),
    as an xarray.DataArray in TECU. The F10.7 used at each time is the coordinate f107 (along
    time) when it is one value per time. The options are those of Coefficients.vtec."""
    xarray = _xarray()
    if "sigma" in options or "return_f107" in options:
        raise TypeError(
            "vtec_map gives TEC with the F10.7 as a coordinate: sigma and "
            "return_f107 are not its options"
        )
    lat = _axis("lat", lat, DEFAULT_LATITUDES)
    lon = _axis("lon", lon, DEFAULT_LONGITUDES)
    seconds, nanoseconds, shape = _times.posix_times(time)
    if len(shape) > 1:
        raise ValueError(f"time must be one time or a one-dimensional sequence, not shape {shape}")
    moments = _times.datetime64_of(seconds, nanoseconds)
    grid_times = moments[:, None, None]
    tec, f107 = coefficients.vtec(
        lat[None, :, None], lon[None, None, :], time=grid_times, return_f107=True, **options
    )
    tec, f107 = np.broadcast_to(tec, (moments.size, lat.size, lon.size)), np.asarray(f107)
    coords = {"time": moments, "lat": lat, "lon": lon}
    f107_per_time = f107.reshape(f107.shape[0], -1)
    if (f107_per_time == f107_per_time[:, :1]).all():
        coords["f107"] = ("time", f107_per_time[:, 0])
    result = xarray.DataArray(
        tec,
        dims=("time", "lat", "lon"),
        coords=coords,
        name="vtec",
        attrs={"units": "TECU", "long_name": "vertical total electron content"},
    )
    result["lat"].attrs = {"units": "degrees_north", "long_name": "latitude"}
    result["lon"].attrs = {"units": "degrees_east", "long_name": "longitude"}
    return result.isel(time=0) if shape == () else result
