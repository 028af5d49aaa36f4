"""ORVANE 4, the empirical model of the ionosphere's Total Electron Content, on NumPy arrays.

    >>> import orvane
    >>> c = orvane.Coefficients()          # the shipped aio.bin
    >>> c.vtec(45, 50, 13.75, 3, 4, 125.3)  # TECU, the window's default inputs

Every function broadcasts its inputs as NumPy does and returns float64 (a NumPy scalar when all
inputs are scalars). Latitude, longitude, UT, F10.7 and the line-of-sight inputs are rounded to
32-bit floats as the window and the command-line tool round their fields; the result is the
model's extended-precision value rounded to float64. Times may be given (``time=``) as
numpy.datetime64, datetime, ISO 8601 texts or pandas times (UTC; a time without a zone is UTC),
and F10.7 left out to take it from the table of daily F10.7 by the date (``return_f107=True``
gives the value used). Coefficients.slant takes a direction or a satellite in ECEF
(``satellite=(x, y, z)``, metres) and gives the pierce point on request; group_delay gives the
delay of named signals; Coefficients.vtec_map gives maps as xarray objects (with xarray).

Inputs the model does not cover raise InputError (a ValueError) with the message the
command-line tool prints; a coefficient file or table that cannot be read raises OSError.

Coefficients.effective_f107 fits F10.7 to observed vertical TEC (as `orvane effective-f107`);
its result, or a file of effective values that the tool writes, may stand for f107 in vtec and
slant.
"""

import collections
import os

import numpy as np

from . import _locations, _maps, _orvane, _times

__all__ = [
    "Coefficients",
    "EffectiveF107",
    "F107Table",
    "FitStatistics",
    "InputError",
    "PiercePoint",
    "SIGNALS",
    "default_coefficient_file",
    "default_f107_table_file",
    "default_f107_table_files",
    "group_delay",
    "signal_frequency",
    "tec_sigma",
    "time_inputs",
]

__version__ = _orvane.version()

_F107_TABLE_FILE_NAME = "f107_daily.csv.gz"
_F107_KINDS = {"81day": _orvane.F107_MEAN_81DAY, "daily": _orvane.F107_DAILY}
_MAPPINGS = {"slm": _orvane.MAPPING_SLM, "mslm": _orvane.MAPPING_MSLM}
# The forms of Coefficients.effective_f107: the C library's form and flags.
_EFFECTIVE_FORMS = {
    "single": (_orvane.EFFECTIVE_SINGLE, 0),
    "per-map": (_orvane.EFFECTIVE_PER_MAP, 0),
    "per-hour": (_orvane.EFFECTIVE_PER_MAP, _orvane.EFFECTIVE_PER_HOUR),
    "latitude": (_orvane.EFFECTIVE_LATITUDE, 0),
}
_FORM_NAMES = {
    _orvane.EFFECTIVE_SINGLE: "single",
    _orvane.EFFECTIVE_PER_MAP: "per-map",
    _orvane.EFFECTIVE_LATITUDE: "latitude",
}
_BASES = {"modip": _orvane.BASIS_MODIP, "sin-lat": _orvane.BASIS_SIN_LATITUDE}
_BASIS_NAMES = {code: name for name, code in _BASES.items()}
_INT32_MIN, _INT32_MAX = -(2**31), 2**31 - 1


class InputError(ValueError):
    """An input the model or the line-of-sight geometry does not cover, or one beyond the
    single-precision range. ``index`` is the position of the first point that failed in the
    broadcast inputs (a tuple; empty for scalar inputs), ``code`` the C library's status."""

    def __init__(self, message, index=(), code=_orvane.ERROR_INPUT):
        super().__init__(message)
        self.index = index
        self.code = code


def default_coefficient_file():
    """The coefficient file taken when none is named, found as `orvane` finds it: aio.bin in the
    current folder, else the shipped one (the installed share/orvane/aio.bin, or the source
    tree's data/aio.bin for the module of a build tree), as a full path. OSError naming the
    places looked when neither exists."""
    path, missing = _orvane.default_coefficient_file(_locations.DATA_DIR)
    if path is None:
        raise OSError(missing)
    return os.path.abspath(path)


def default_f107_table_file():
    """The shipped table of daily F10.7, beside the shipped aio.bin."""
    return os.path.join(_locations.DATA_DIR, _F107_TABLE_FILE_NAME)


def _user_f107_tables():
    """The user's table of days imported with `orvane f107 --import`, when there is one."""
    path = _orvane.f107_user_table_path()
    return [path] if path and os.path.exists(path) else []


def default_f107_table_files():
    """The tables consulted, in order, when none is named: the user's table of days imported
    with `orvane f107 --import` ($XDG_DATA_HOME/orvane/f107_daily.csv.gz) when it exists, then
    the shipped table."""
    return _user_f107_tables() + [default_f107_table_file()]


def _raise(failure, shape=()):
    """Raises the exception of a fault that the compiled module returned."""
    if failure is None:
        return
    code, message, flat_index = failure
    if code == _orvane.ERROR_FILE:
        raise OSError(message)
    if code == _orvane.ERROR_NO_MEMORY:
        raise MemoryError(message)
    if code in (_orvane.ERROR_INPUT, _orvane.ERROR_OVERFLOW, _orvane.ERROR_OUTSIDE_TABLE):
        index = tuple(int(i) for i in np.unravel_index(flat_index, shape)) if shape else ()
        raise InputError(message, index, code)
    if code == _orvane.ERROR_ARGUMENT:
        raise ValueError(message)
    raise RuntimeError(message)


def _file_path(path):
    """A path as the C library opens it. A NUL would end the name there and open another file,
    so it is refused, as open() refuses it."""
    path = os.fspath(path)
    if ("\0" if isinstance(path, str) else b"\0") in path:
        raise ValueError(f"embedded null character in the path {path!r}")
    return path


def _floats(name, values):
    array = np.asarray(values)
    if array.dtype.kind not in "fiu":
        raise TypeError(f"{name} must be numbers, not {array.dtype}")
    return array.astype(np.float64, copy=False)


def _integers(name, values):
    array = np.asarray(values)
    if array.dtype.kind not in "iu":
        raise TypeError(f"{name} must be whole numbers (an integer dtype), not {array.dtype}")
    if array.size and array.dtype.itemsize >= 4:
        for extreme in (array.min(), array.max()):
            if not _INT32_MIN <= int(extreme) <= _INT32_MAX:
                raise InputError(f"{name}: '{int(extreme)}' is not a valid integer value")
    return array.astype(np.int32, copy=False)


def _are_numbers(values):
    """Whether every value is a Python or NumPy real number (bool is none), for the path
    without arrays."""
    return all(type(v) in (float, int) or isinstance(v, (np.floating, np.integer)) for v in values)


def _are_int32(values):
    return all(
        (type(v) is int or isinstance(v, np.integer)) and _INT32_MIN <= v <= _INT32_MAX
        for v in values
    )


def _require_flag(name, value):
    if not isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be True or False, not {value!r}")


def _require_threads(threads):
    if not isinstance(threads, (int, np.integer)) or not 0 <= threads <= 2**32 - 1:
        raise ValueError(f"threads must be a whole number 0 or more, not {threads!r}")


class _F107Choice(collections.namedtuple("_F107Choice", "kind table forecast persist threads")):
    """How F10.7 is found where it is not a number: the f107_kind, f107_table, f107_forecast and
    f107_persist options of vtec and slant, and the threads of the lookups."""

    __slots__ = ()

    def __new__(cls, kind="81day", table=None, forecast=False, persist=False, threads=0):
        return super().__new__(cls, kind, table, forecast, persist, threads)


def _as_model_takes(values):
    """Inputs rounded to 32-bit floats as the model takes them, held in float64."""
    return np.asarray(values, dtype=np.float64).astype(np.float32).astype(np.float64)


def _flat(arrays):
    """The inputs broadcast together, each as a one-dimensional array (a view where it can be:
    a scalar becomes a stride of 0), and the broadcast shape."""
    shape = np.broadcast_shapes(*(a.shape for a in arrays))
    return [np.broadcast_to(a, shape).reshape(-1) for a in arrays], shape


def _line(name, values):
    """One value or a one-dimensional sequence of them, as an array."""
    array = np.asarray(values)
    if array.ndim > 1:
        raise ValueError(
            f"{name} must be one value or a one-dimensional sequence, not shape {array.shape}"
        )
    return array


def _grid_of(arrays, shape):
    """The axes of the broadcast shape along which lat, lon and the time inputs (ut, month, day,
    f107) vary, when lat varies along one axis and lon along another (a stride of 0 along every
    other, as NumPy's broadcasting gives it) and the time inputs along at most a third: (lat axis,
    lon axis, time axis), the last None when they are the same everywhere. None when the inputs
    do not form such a grid (a line of points goes point by point, as fast)."""
    if 0 in shape:
        return None
    varying = [
        {
            k
            for k, (n, step) in enumerate(zip(shape, np.broadcast_to(a, shape).strides))
            if n > 1 and step
        }
        for a in arrays
    ]
    time_axes = set().union(*varying[2:])
    axes = [varying[0], varying[1], time_axes]
    if (
        len(axes[0]) != 1
        or len(axes[1]) != 1
        or len(axes[2]) > 1
        or len(set().union(*axes)) != sum(len(a) for a in axes)
    ):
        return None
    return tuple(next(iter(a), None) for a in axes)


def _grid_vtec(handle, arrays, shape, threads):
    """TEC of the broadcast inputs (shape ``shape``) through the C library's grid when they form
    one (_grid_of); None when they do not, or when a point fails, for the point by point path to
    report the fault as it reports every other."""
    axes = _grid_of(arrays, shape)
    if axes is None:
        return None
    lat_axis, lon_axis, time_axis = axes

    def along(array, axis):
        """The broadcast input along ``axis``; one value when None."""
        view = np.broadcast_to(array, shape)
        return view[tuple(slice(None) if k == axis else 0 for k in range(len(shape)))].reshape(-1)

    lines = [along(arrays[0], lat_axis), along(arrays[1], lon_axis)]
    grid, failure = _orvane.vtec_grid(
        handle, *lines, *(along(a, time_axis) for a in arrays[2:]), threads
    )
    if failure is not None:
        return None
    # From (time, lat, lon) to the broadcast shape: the grid's axes in their order there, and
    # every other axis repeated.
    placed = [
        (k, axis) for k, axis in enumerate((time_axis, lat_axis, lon_axis)) if axis is not None
    ]
    grid = grid.reshape([grid.shape[k] for k, _ in placed])
    grid = grid.transpose(sorted(range(len(placed)), key=lambda i: placed[i][1]))
    axes_placed = {axis for _, axis in placed}
    grid = grid.reshape([n if k in axes_placed else 1 for k, n in enumerate(shape)])
    if grid.shape == shape:
        return np.ascontiguousarray(grid)
    return np.broadcast_to(grid, shape).copy()


def _shaped(values, shape):
    return values.reshape(shape) if shape else values[0]


def _time_fields(times, threads=0):
    """UT, month, day and year of times of any kind the package takes (UTC), as arrays of their
    shape, converted on ``threads`` threads (0: one per core)."""
    try:
        seconds, nanoseconds, shape = _times.posix_times(times, threads)
    except _times.TimeError as error:
        raise InputError(str(error), error.index) from None
    ut, year, month, day, failure = _orvane.time_inputs(seconds, nanoseconds, int(threads))
    _raise(failure, shape)
    return tuple(values.reshape(shape) for values in (ut, month, day, year))


def time_inputs(times):
    """The model's (ut, month, day) of times in UTC (numpy.datetime64, datetime, ISO 8601 texts,
    pandas times; with a zone converted to UTC, without one taken as UTC), as the command-line tool
    takes them from --time: UT = hour + minute / 60 + second / 3600 (with the second's fraction
    to the nanosecond) rounded to a 32-bit float, month and day of the UTC date. Times outside
    the years 0001 to 9999 raise InputError."""
    ut, month, day, _ = _time_fields(times)
    return ut, month, day


SIGNALS = tuple(_orvane.signal_names())


def signal_frequency(signal):
    """The carrier frequency in Hz of a GNSS signal by name (one of SIGNALS: L1, L2, L5, E1, E5a,
    E5b; any case), as `--delay` takes it."""
    if not isinstance(signal, str):
        raise TypeError(f"signal must be a name ({', '.join(SIGNALS)}), not {signal!r}")
    if "\0" in signal:
        raise ValueError(f"signal: {signal!r} is none of {', '.join(SIGNALS)}")
    hertz, failure = _orvane.signal_frequency(signal)
    _raise(failure)
    return hertz


def group_delay(tec, signal):
    """The first-order ionospheric group delay in metres, 40.3 * TEC * 1e16 / f^2, of a signal
    crossing ``tec`` TECU (vertical or slant; broadcast with ``signal``), as `--delay` gives it:
    ``signal`` a name of SIGNALS or a frequency in MHz (100 to 100000), or an array of either.
    The delay of one TECU at L1 is about 0.162 m."""
    names = np.asarray(signal)
    if (
        names.dtype.kind in "US"
        or names.dtype.kind == "O"
        and all(isinstance(n, str) for n in names.reshape(-1).tolist())
    ):
        hertz = np.array(
            [signal_frequency(str(n)) for n in names.reshape(-1).tolist()], dtype=np.float64
        ).reshape(names.shape)
    else:
        hertz = _floats("signal", names) * 1e6
    flat, shape = _flat([_floats("tec", tec), hertz])
    delay, failure = _orvane.group_delay(*flat)
    _raise(failure, shape)
    return _shaped(delay, shape)


def tec_sigma(vtec, f107, lat, effective_f107=False):
    """The one-sigma uncertainty in TECU of vertical TEC values that the model gave at latitude
    ``lat`` (degrees) with ``f107``, broadcast together: the fit's held-out error against IRI-2020
    at that F10.7 and latitude and a floor for what the model and IRI both miss, calibrated on
    observed maps of solar minimum (the smaller floor with ``effective_f107=True``, for an F10.7
    fitted to observations). A slant TEC's is (stec / vtec) times the vertical TEC's at the pierce
    point."""
    if not isinstance(effective_f107, (bool, np.bool_)):
        raise TypeError(f"effective_f107 must be True or False, not {effective_f107!r}")
    arrays = [_floats("vtec", vtec), _floats("f107", f107), _floats("lat", lat)]
    flat, shape = _flat(arrays)
    flags = _orvane.SIGMA_EFFECTIVE_F107 if effective_f107 else 0
    return _shaped(_orvane.tec_sigma(*flat, flags), shape)


class F107Table:
    """Tables of daily F10.7, consulted in order: the project's own (date,f107,f107_81day,ap,
    ...) or a space-weather file as users download it (SW-All.csv), gzip-compressed or plain.
    ``path`` is one file or a list of them; by default the user's table of imported days when it
    exists, then the shipped table (default_f107_table_files). ``first`` and ``last`` are the
    first table's first and last days (forecasts included). Immutable; any number of threads may
    use it."""

    def __init__(self, path=None):
        if path is None:
            paths = default_f107_table_files()
        elif isinstance(path, (str, bytes, os.PathLike)):
            paths = [path]
        else:
            paths = list(path)
        self.paths = [os.fsdecode(_file_path(p)) for p in paths]
        self.path = self.paths[0] if self.paths else None
        self._handle, failure = _orvane.f107_load(self.paths)
        _raise(failure)
        y0, m0, d0, y1, m1, d1 = _orvane.f107_range(self._handle)
        self.first = np.datetime64(f"{y0:04d}-{m0:02d}-{d0:02d}", "D")
        self.last = np.datetime64(f"{y1:04d}-{m1:02d}-{d1:02d}", "D")

    def f107(self, dates, kind="81day", forecast=False):
        """F10.7 of the UTC dates of numpy.datetime64 values: the 81-day mean (kind="81day";
        centred, or trailing in the last 40 days of the observations) or the day's own value
        ("daily"), rounded to a 32-bit float as the tool rounds it; a table's forecast only with
        ``forecast=True``. A date that no table holds raises InputError."""
        return self.lookup(dates, kind, forecast)[0]

    def lookup(self, dates, kind="81day", forecast=False):
        """As f107, and what each value is: an array of the words the tool's batch writes in
        its f107_kind column ("81day", "81day-trailing", "81day-forecast", "daily", ...)."""
        _, month, day, year = _time_fields(dates)
        return self._values(year, month, day, kind, forecast)

    def _values(self, year, month, day, kind, forecast=False, threads=0):
        if kind not in _F107_KINDS:
            raise ValueError(f"kind must be '81day' or 'daily', not {kind!r}")
        if not isinstance(forecast, (bool, np.bool_)):
            raise TypeError(f"forecast must be True or False, not {forecast!r}")
        (year, month, day), shape = _flat([year, month, day])
        flags = _orvane.F107_WITH_FORECAST if forecast else 0
        values, types, means, failure = _orvane.f107_values(
            self._handle, year, month, day, _F107_KINDS[kind], flags, int(threads)
        )
        if failure is not None and failure[0] == _orvane.ERROR_OUTSIDE_TABLE:
            failure = (failure[0], "f107 is needed: " + failure[1], failure[2])
        _raise(failure, shape)
        # The few distinct (type, mean) pairs named once, then spread to the dates.
        pairs, each = np.unique(types.astype(np.int64) * 4 + means, return_inverse=True)
        names = [_orvane.f107_value_name(_F107_KINDS[kind], p // 4, p % 4) for p in pairs.tolist()]
        kinds = np.array(names, dtype=object)[each.reshape(-1)]
        return _shaped(values, shape), _shaped(kinds, shape)

    def __repr__(self):
        return f"orvane.F107Table({', '.join(self.paths)}: {self.first} to {self.last})"


FitStatistics = collections.namedtuple("FitStatistics", "rms bias points")
PiercePoint = collections.namedtuple("PiercePoint", "lat lon vtec")


def _line_of_sight(azimuth, elevation, satellite):
    """The direction's arrays for the compiled slant: azimuth and elevation, or the satellite's
    x, y, z."""
    if satellite is None:
        if azimuth is None or elevation is None:
            raise TypeError(
                "the line of sight is missing: give azimuth and elevation, or "
                "satellite=(x, y, z)"
            )
        return [_floats("azimuth", azimuth), _floats("elevation", elevation)]
    if azimuth is not None or elevation is not None:
        raise TypeError("satellite gives the line of sight: leave out azimuth and elevation")
    if isinstance(satellite, np.ndarray):
        if satellite.ndim == 0 or satellite.shape[-1] != 3:
            raise ValueError(
                "satellite: an array's last axis must hold x, y, z (metres), not "
                f"shape {satellite.shape}"
            )
        components = [satellite[..., i] for i in range(3)]
    else:
        components = list(satellite) if isinstance(satellite, (tuple, list)) else None
        if components is None or len(components) != 3:
            raise ValueError(f"satellite must be (x, y, z) in metres, not {satellite!r}")
    return [
        _floats(name, c)
        for name, c in zip(("satellite x", "satellite y", "satellite z"), components)
    ]


FitStatistics.__doc__ = """Model minus observed: RMS and mean (bias) in TECU over `points`."""


class EffectiveF107:
    """Effective F10.7 values and the times they hold for, as Coefficients.effective_f107 fits
    them or as a file of `orvane effective-f107 --output FILE` holds them (EffectiveF107.load).

    ``form`` is "single", "per-map" or "latitude"; ``rows`` has one entry per value: a dict with
    ``valid_from`` and ``valid_to`` (numpy.datetime64, seconds: the row holds from valid_from up
    to, not including, valid_to, the last also at valid_to), ``f107`` (the single and per-map
    forms' value) or ``coefficients`` (the latitude form's f0, f1, f2 of f0 + f1 x + f2 x^2) and,
    where known, ``figures`` (points, places and the RMS and bias before and after its fit).
    ``basis`` ("modip" or "sin-lat") and ``basis_range`` are the latitude form's coordinate and
    the range within which it is held. After a fit, ``before`` and ``after`` are FitStatistics
    over all observations used, ``dropped`` the observations left out where the model is clamped
    at zero, ``places`` the distinct places; for a file they are None. ``value`` is the single
    form's F10.7. Immutable; pass it as ``f107=`` to Coefficients.vtec and slant."""

    def __init__(self, handle, fit=None):
        self._handle = handle
        form, basis, low, high, rows = _orvane.effective_describe(handle)
        self.form = _FORM_NAMES[form]
        latitude = self.form == "latitude"
        self.basis = _BASIS_NAMES[basis] if latitude else None
        self.basis_range = (low, high) if latitude else None
        self.rows = []
        for valid_from, valid_to, f0, f1, f2, figures in rows:
            row = {
                "valid_from": np.datetime64(valid_from, "s"),
                "valid_to": np.datetime64(valid_to, "s"),
            }
            if latitude:
                row["coefficients"] = (f0, f1, f2)
            else:
                row["f107"] = f0
            if figures is not None:
                points, places, rms_before, bias_before, rms_after, bias_after = figures
                row["figures"] = {
                    "points": points,
                    "places": places,
                    "before": FitStatistics(rms_before, bias_before, points),
                    "after": FitStatistics(rms_after, bias_after, points),
                }
            self.rows.append(row)
        self.before = self.after = self.dropped = self.places = None
        if fit is not None:
            before, after, self.dropped, self.places, _ = fit
            self.before, self.after = FitStatistics(*before), FitStatistics(*after)

    @property
    def value(self):
        """The F10.7 of the single form."""
        if self.form != "single":
            raise ValueError(f"the {self.form} form has no single value")
        return self.rows[0]["f107"]

    @classmethod
    def load(cls, path):
        """The values of a file (plain or gzip-compressed); OSError when it cannot be read or
        holds values outside 60-300, rows out of order, ...: the message names the line."""
        handle, failure = _orvane.effective_load(os.fsdecode(os.fspath(path)))
        _raise(failure)
        return cls(handle)

    def save(self, path):
        """Writes the values as the file `orvane ... --effective-f107 FILE` takes, replacing it
        in one step."""
        _raise(_orvane.effective_save(self._handle, os.fsdecode(os.fspath(path))))

    def f107(self, lat, lon, time, persist=False, threads=0):
        """The F10.7 at latitude and longitude (degrees; used by the latitude form) and
        numpy.datetime64 time, broadcast together, as --effective-f107 takes it. A time that no
        row holds raises InputError naming the span; ``persist=True`` takes the last row for
        times after the end."""
        ut, month, day, year = _time_fields(time)
        return self._at(lat, lon, year, month, day, ut, persist, threads)

    def _at(self, lat, lon, year, month, day, ut, persist, threads=0):
        if not isinstance(persist, (bool, np.bool_)):
            raise TypeError(f"persist must be True or False, not {persist!r}")
        arrays = [
            _integers("year", year),
            _integers("month", month),
            _integers("day", day),
            _floats("ut", ut),
            _floats("lat", lat),
            _floats("lon", lon),
        ]
        flat, shape = _flat(arrays)
        flags = _orvane.EFFECTIVE_PERSIST if persist else 0
        f107, failure = _orvane.effective_f107(self._handle, *flat, flags, int(threads))
        _raise(failure, shape)
        return _shaped(f107, shape)

    def __repr__(self):
        span = (
            f"{self.rows[0]['valid_from']} to {self.rows[-1]['valid_to']}"
            if self.rows
            else "no rows"
        )
        return f"orvane.EffectiveF107({self.form}, {len(self.rows)} rows, {span})"


def _effective_values(f107):
    """An EffectiveF107 for f107= given as one, or as the path of its file; None otherwise."""
    if isinstance(f107, EffectiveF107):
        return f107
    if isinstance(f107, (str, bytes, os.PathLike)):
        return EffectiveF107.load(f107)
    return None


class Coefficients:
    """The model's coefficients, read once from a coefficient file (aio.bin), by default the
    shipped one. Immutable; any number of threads may use one object at once."""

    def __init__(self, path=None):
        self.path = _file_path(path) if path is not None else default_coefficient_file()
        self._handle, failure = _orvane.load(self.path)
        _raise(failure)
        self._f107_tables = {}

    def __repr__(self):
        return f"orvane.Coefficients({self.path!r})"

    def vtec(
        self,
        lat,
        lon,
        ut=None,
        month=None,
        day=None,
        f107=None,
        *,
        time=None,
        f107_kind="81day",
        f107_table=None,
        f107_forecast=False,
        f107_persist=False,
        sigma=False,
        return_f107=False,
        threads=0,
    ):
        """Vertical TEC in TECU at latitude and longitude (degrees), UT (hours), month and day
        (integers) and F10.7, broadcast together; or with ``time`` in place of ut, month and
        day: numpy.datetime64, datetime, ISO 8601 texts ("2017-01-01T12:30Z") or pandas times,
        converted to UTC (a time without a zone is UTC). Without f107 the F10.7 of the time's date is taken from the
        tables (``f107_kind`` "81day" or "daily"; ``f107_table`` a path or an F107Table, by
        default the user's table of imported days, then f107_daily.csv.gz beside the coefficient
        file, else the shipped one; a forecast only with ``f107_forecast=True``).
        ``threads``: the library's worker threads to use, 0 for one per core; the result does
        not depend on it. The GIL is released while the model computes. ``f107`` may also be
        effective values (an EffectiveF107, or the path of a file of them) for the times they
        hold (after their end too with ``f107_persist=True``), taken at each place. With
        ``sigma=True`` the result is a pair (tec, sigma), sigma the one-sigma uncertainty of each
        value (tec_sigma; the smaller floor for effective values). ``return_f107=True`` adds the
        F10.7 used at each point (as the model takes it, a 32-bit float) as the last item:
        (tec, f107) or (tec, sigma, f107)."""
        _require_threads(threads)
        _require_flag("sigma", sigma)
        _require_flag("return_f107", return_f107)
        if (
            not sigma
            and not return_f107
            and time is None
            and _are_numbers((lat, lon, ut, f107))
            and _are_int32((month, day))
        ):
            tec, failure = _orvane.vtec_point(self._handle, lat, lon, ut, month, day, f107)
            _raise(failure)
            return np.float64(tec)
        ut, month, day, year = self._times(ut, month, day, time, threads)
        effective = _effective_values(f107)
        choice = _F107Choice(f107_kind, f107_table, f107_forecast, f107_persist, threads)
        source = f107 if effective is None else effective
        f107 = self._f107(source, (year, month, day), choice, (lat, lon, ut))
        arrays = [
            _floats("lat", lat),
            _floats("lon", lon),
            _floats("ut", ut),
            _integers("month", month),
            _integers("day", day),
            _floats("f107", f107),
        ]
        shape = np.broadcast_shapes(*(a.shape for a in arrays))
        tec = _grid_vtec(self._handle, arrays, shape, int(threads))
        if tec is None:
            flat, _ = _flat(arrays)
            tec, failure = _orvane.vtec(self._handle, *flat, int(threads))
            _raise(failure, shape)
        results = [_shaped(tec, shape)]
        if sigma or return_f107:
            # The model's own inputs: latitude and F10.7 rounded to floats as it takes them.
            flat_lat, flat_f107 = (
                _as_model_takes(np.broadcast_to(a, shape).reshape(-1))
                for a in (arrays[0], arrays[5])
            )
        if sigma:
            results.append(
                _shaped(
                    tec_sigma(
                        np.reshape(tec, -1),
                        flat_f107,
                        flat_lat,
                        effective_f107=effective is not None,
                    ),
                    shape,
                )
            )
        if return_f107:
            results.append(_shaped(flat_f107, shape))
        return results[0] if len(results) == 1 else tuple(results)

    def vtec_grid(
        self, lat, lon, ut=None, month=None, day=None, f107=None, *, time=None, **options
    ):
        """Vertical TEC at every latitude by every longitude (degrees; each one value or a
        one-dimensional sequence), at one time or at each of a one-dimensional sequence of them
        (``ut`` with month and day, or ``time``; month, day and f107 one value or one per time):
        an array of shape time + lat + lon, (lat, lon) for one time and (time, lat, lon) for
        several. The values are those of vtec on the inputs broadcast so, computed by the grid
        evaluator; the options are those of vtec."""
        lat, lon = _line("lat", lat), _line("lon", lon)
        if time is not None:
            time = _line("time", _times.time_array(time))
        times = time if time is not None else ut
        time_shape = np.shape(times) if times is not None else ()
        dimensions = len(time_shape) + lat.ndim + lon.ndim

        def placed(array, first):
            """``array`` (one value, or values along one axis) at axis ``first`` of time + lat +
            lon, every other axis of length 1."""
            return array.reshape(
                (1,) * first + array.shape + (1,) * (dimensions - first - array.ndim)
            )

        def per_time(name, values):
            if values is None or isinstance(values, (EffectiveF107, str, bytes, os.PathLike)):
                return values
            array = np.asarray(values)
            if array.ndim and array.shape != time_shape:
                raise ValueError(
                    f"{name} must be one value or one per time, not shape {array.shape}"
                )
            return placed(array, 0)

        ut, month, day, f107, time = (
            per_time(name, v)
            for name, v in (
                ("ut", ut),
                ("month", month),
                ("day", day),
                ("f107", f107),
                ("time", time),
            )
        )
        return self.vtec(
            placed(lat, len(time_shape)),
            placed(lon, len(time_shape) + lat.ndim),
            ut,
            month,
            day,
            f107,
            time=time,
            **options,
        )

    def slant(
        self,
        lat,
        lon,
        azimuth=None,
        elevation=None,
        ut=None,
        month=None,
        day=None,
        f107=None,
        *,
        time=None,
        satellite=None,
        height=0.0,
        mapping="slm",
        shell_height=None,
        f107_kind="81day",
        f107_table=None,
        f107_forecast=False,
        f107_persist=False,
        sigma=False,
        return_f107=False,
        pierce=False,
        threads=0,
    ):
        """Slant TEC in TECU along the line of sight from a receiver at lat, lon (degrees) and
        ``height`` (metres) in the direction azimuth, elevation (degrees), as `orvane slant`
        computes it: the thin shell at ``shell_height`` km (default 450 for mapping "slm", 506.7
        for "mslm"), M times the vertical TEC at the pierce point. Times and F10.7 as for
        vtec; all inputs broadcast together. Effective values of the latitude form are taken at
        the pierce point, where the model is evaluated.

        ``satellite`` in place of azimuth and elevation: the satellite's Earth-fixed position
        (ECEF, WGS-84) in metres, as (x, y, z) (three numbers or arrays) or an array whose last
        axis holds x, y, z; the receiver is then geodetic, its height ellipsoidal, as
        `orvane slant --satellite`. A satellite below the horizon raises InputError.

        Further results on request, in this order after stec: ``sigma=True`` M times the
        one-sigma uncertainty of the vertical TEC at the pierce point; ``return_f107=True`` the
        F10.7 used; ``pierce=True`` a PiercePoint (lat, lon, vtec: the pierce point in degrees
        and the vertical TEC there). ``threads`` as for vtec."""
        for name, flag in (("sigma", sigma), ("return_f107", return_f107), ("pierce", pierce)):
            _require_flag(name, flag)
        _require_threads(threads)
        if mapping not in _MAPPINGS:
            raise ValueError(f"mapping must be 'slm' or 'mslm', not {mapping!r}")
        if shell_height is not None and not _are_numbers((shell_height,)):
            raise TypeError(f"shell_height must be a number of km, not {shell_height!r}")
        shell = 0.0 if shell_height is None else float(shell_height)
        if shell_height is not None and not shell > 0:
            raise InputError(f"shell_height: {shell_height} km is not above the ground")
        direction = _line_of_sight(azimuth, elevation, satellite)
        ut, month, day, year = self._times(ut, month, day, time, threads)
        effective = _effective_values(f107)
        choice = _F107Choice(f107_kind, f107_table, f107_forecast, f107_persist, threads)
        place_dependent = effective is not None and effective.form == "latitude"
        if not place_dependent:
            source = f107 if effective is None else effective
            f107 = self._f107(source, (year, month, day), choice, (lat, lon, ut))

        def run(f107_values):
            arrays = [
                _floats("lat", lat),
                _floats("lon", lon),
                _floats("height", height),
                *direction,
                _floats("ut", ut),
                _integers("month", month),
                _integers("day", day),
                _floats("f107", f107_values),
            ]
            flat, shape = _flat(arrays)
            if satellite is None:
                slant_of_each = _orvane.slant
            else:
                slant_of_each = _orvane.slant_to_satellite
            results = slant_of_each(self._handle, *flat, _MAPPINGS[mapping], shell, int(threads))
            _raise(results[-1], shape)
            return results, flat, shape

        if place_dependent:
            # The pierce points do not depend on F10.7: found first, then F10.7 there.
            if year is None:
                raise TypeError("effective values hold for dates and times: give time")
            (_, _, pierce_lat, pierce_lon, _), _, shape = run(100.0)
            pierce_place = (_shaped(pierce_lat, shape), _shaped(pierce_lon, shape), ut)
            f107 = self._f107(effective, (year, month, day), choice, pierce_place)
        (stec, vtec, pierce_lat, pierce_lon, _), flat, shape = run(f107)
        f107_used = _as_model_takes(flat[-1])
        results = [_shaped(stec, shape)]
        if sigma:
            slant_sigma = (
                stec
                / vtec
                * tec_sigma(vtec, f107_used, pierce_lat, effective_f107=effective is not None)
            )
            results.append(_shaped(slant_sigma, shape))
        if return_f107:
            results.append(_shaped(f107_used, shape))
        if pierce:
            results.append(
                PiercePoint(
                    _shaped(pierce_lat, shape), _shaped(pierce_lon, shape), _shaped(vtec, shape)
                )
            )
        return results[0] if len(results) == 1 else tuple(results)

    def effective_f107(
        self,
        lat,
        lon,
        time,
        vtec,
        form="single",
        *,
        f107=None,
        basis="modip",
        f107_kind="81day",
        f107_table=None,
        f107_forecast=False,
        threads=0,
    ):
        """The effective F10.7 of observed vertical TEC ``vtec`` (TECU) at latitude and
        longitude (degrees) and numpy.datetime64 ``time``, broadcast together, as
        `orvane effective-f107` fits it: least squares through the model itself, in the form
        "single" (one value), "per-map" (one per distinct time), "per-hour" (one per hour of UTC)
        or "latitude" (f0 + f1 x + f2 x^2 in ``basis`` "modip", the modified dip latitude, or
        "sin-lat"). ``f107`` is the F10.7 the model is compared with before the fit, by default
        the table's value of each date (``f107_kind``, ``f107_table``, ``f107_forecast`` as for
        vtec). Returns an EffectiveF107. A fitted value outside 60-300 (the range over which the
        model is kept positive), an observation the model does not cover or too few to fit raise
        InputError with the reason."""
        if form not in _EFFECTIVE_FORMS:
            raise ValueError(f"form must be one of {', '.join(_EFFECTIVE_FORMS)}, not {form!r}")
        if basis not in _BASES:
            raise ValueError(f"basis must be 'modip' or 'sin-lat', not {basis!r}")
        _require_threads(threads)
        ut, month, day, year = _time_fields(time, threads)
        if _effective_values(f107) is not None:
            raise TypeError("f107 is the F10.7 before the fit: a number, or None for the table's")
        choice = _F107Choice(f107_kind, f107_table, f107_forecast, threads=threads)
        f107 = self._f107(f107, (year, month, day), choice)
        arrays = [
            _integers("year", year),
            _integers("month", month),
            _integers("day", day),
            _floats("ut", ut),
            _floats("lat", lat),
            _floats("lon", lon),
            _floats("vtec", vtec),
            _floats("f107", f107),
        ]
        flat, shape = _flat(arrays)
        code, flags = _EFFECTIVE_FORMS[form]
        handle, fit, failure = _orvane.effective_fit(
            self._handle, *flat, code, _BASES[basis], flags, int(threads)
        )
        _raise(failure)
        return EffectiveF107(handle, fit)

    def vtec_map(self, time, lat=None, lon=None, **options):
        """Vertical TEC on a grid of latitudes and longitudes (degrees; by default the global
        IONEX grid, 87.5 to -87.5 every 2.5 and -180 to 180 every 5) at one time or a
        one-dimensional sequence of them (a day of maps: numpy.arange over the day), as an
        xarray.DataArray in TECU with coordinates time, lat, lon and the F10.7 used (f107, along
        time). Needs xarray. ``options`` are those of vtec (f107, f107_kind, ...)."""
        return _maps.vtec_map(self, time, lat, lon, **options)

    @staticmethod
    def _times(ut, month, day, time, threads):
        if time is not None:
            if ut is not None or month is not None or day is not None:
                raise TypeError("time gives the date and UT: leave out ut, month and day")
            return _time_fields(time, threads)
        if ut is None or month is None or day is None:
            raise TypeError("the time is missing: give time, or ut, month and day")
        return ut, month, day, None

    def _f107(self, f107, dates, choice, place=(None, None, None)):
        """The F10.7 of each point: ``f107`` itself when it is a number or an array, else that
        of the effective values at ``place`` (lat, lon, ut) and ``dates`` (year, month, day), else
        the table's of the dates, as ``choice`` (an _F107Choice) says."""
        year, month, day = dates
        effective = _effective_values(f107)
        if effective is not None:
            if year is None:
                raise TypeError(
                    "effective values hold for dates and times, which month and day do not give "
                    "(time does)"
                )
            lat, lon, ut = place
            return effective._at(lat, lon, year, month, day, ut, choice.persist, choice.threads)
        if f107 is not None:
            return f107
        if year is None:
            raise TypeError(
                "f107 is needed: F10.7 is looked up in the F10.7 table by the date, which month "
                "and day do not give (time does)"
            )
        table = self._f107_table(choice.table)
        return table._values(year, month, day, choice.kind, choice.forecast, choice.threads)[0]

    def _f107_table(self, table):
        """The tables of ``table`` (an F107Table or a path); by default, as the tool takes them,
        the user's table of imported days, then f107_daily.csv.gz beside the coefficient file,
        else the shipped one."""
        if isinstance(table, F107Table):
            return table
        if table is None:
            beside = os.path.join(os.path.dirname(self.path), _F107_TABLE_FILE_NAME)
            paths = _user_f107_tables() + [
                beside if os.path.exists(beside) else default_f107_table_file()
            ]
        else:
            paths = [os.fsdecode(_file_path(table))]
        key = tuple(paths)
        if key not in self._f107_tables:
            self._f107_tables[key] = F107Table(paths)
        return self._f107_tables[key]
