"""Times as users hold them, turned into the POSIX seconds and nanoseconds the C library takes:
numpy.datetime64 (any unit, scalars and arrays), datetime.datetime and datetime.date, ISO 8601
texts as `orvane --time` reads them, and pandas' Timestamp, DatetimeIndex and Series of times.
A time with a zone (tz-aware) is converted to UTC; one without is taken as UTC."""

import datetime
import sys

import numpy as np

from . import _orvane

# The moments the tool's dates cover, 0001-01-01T00:00 to just before 10000-01-01, in seconds
# since 1970, and the length of each datetime64 unit of a fixed length in attoseconds.
_FIRST_SECOND, _END_SECOND = -62135596800, 253402300800
_ATTOSECONDS_PER_SECOND = 10**18
_UNIT_ATTOSECONDS = {
    "W": 604800 * 10**18,
    "D": 86400 * 10**18,
    "h": 3600 * 10**18,
    "m": 60 * 10**18,
    "s": 10**18,
    "ms": 10**15,
    "us": 10**12,
    "ns": 10**9,
    "ps": 10**6,
    "fs": 10**3,
    "as": 1,
}
_INT64_MIN, _INT64_MAX = -(2**63), 2**63 - 1
_EPOCH_ORDINAL = datetime.date(1970, 1, 1).toordinal()
_SECONDS_PER_DAY = 86400

_KINDS = (
    "numpy.datetime64, datetime.datetime or datetime.date, ISO 8601 texts "
    "('2017-01-01T12:30Z') or pandas times"
)


class TimeError(ValueError):
    """A time that is not one (NaT, a text that is no ISO 8601 time, a moment outside the years
    0001 to 9999); the package raises it as its InputError with the index."""

    def __init__(self, message, index=()):
        super().__init__(message)
        self.index = index


def _ceil_div(a, b):
    return -(-a // b)


def _count_range(unit, count):
    """The first and last counts of datetime64[count unit] in the years 0001 to 9999, within
    the int64 values that are not NaT."""
    if unit == "Y":
        first, last = _ceil_div(1 - 1970, count), (9999 - 1970) // count
    elif unit == "M":
        first, last = _ceil_div((1 - 1970) * 12, count), ((9999 - 1970) * 12 + 11) // count
    else:
        tick = _UNIT_ATTOSECONDS[unit] * count
        first = _ceil_div(_FIRST_SECOND * _ATTOSECONDS_PER_SECOND, tick)
        last = (_END_SECOND * _ATTOSECONDS_PER_SECOND - 1) // tick
    return max(first, _INT64_MIN + 1), min(last, _INT64_MAX)


def _index(flat_index, shape):
    return tuple(int(i) for i in np.unravel_index(flat_index, shape)) if shape else ()


def _from_datetime64(array):
    """Whole seconds since 1970 (floored, also before 1970) and the nanoseconds after them of
    datetime64 values of any unit, flat. The counts are checked against the years 0001 to 9999
    first, in the values' own unit: a conversion to another unit can wrap around int64 and give
    another, valid time."""
    if np.isnat(array).any():
        raise TimeError(
            "time: NaT is not a time", _index(int(np.argmax(np.isnat(array))), array.shape)
        )
    unit, count = np.datetime_data(array.dtype)
    if unit not in _UNIT_ATTOSECONDS and unit not in ("Y", "M"):
        raise TypeError(f"time: numpy.datetime64 values need a unit, not {array.dtype}")
    counts = array.astype(np.int64).reshape(-1)
    first, last = _count_range(unit, count)
    outside = (counts < first) | (counts > last)
    if outside.any():
        flat_index = int(np.argmax(outside))
        raise TimeError(
            f"time: {array.reshape(-1)[flat_index]!r} lies outside the years 0001 " "to 9999",
            _index(flat_index, array.shape),
        )
    zero = np.zeros(counts.shape, dtype=np.int32)
    if unit in ("Y", "M"):
        whole = (counts * count).astype(f"datetime64[{unit}]")
        return whole.astype("datetime64[s]").astype(np.int64), zero
    tick = _UNIT_ATTOSECONDS[unit] * count
    if tick % _ATTOSECONDS_PER_SECOND == 0:
        return counts * (tick // _ATTOSECONDS_PER_SECOND), zero
    if _ATTOSECONDS_PER_SECOND % tick == 0:
        seconds, rest = np.divmod(counts, _ATTOSECONDS_PER_SECOND // tick)
        return seconds, (rest * tick // 10**9).astype(np.int32)
    # A tick that is no whole fraction of a second ("3ms"): exact in Python's integers.
    attoseconds = counts.astype(object) * tick
    seconds = (attoseconds // _ATTOSECONDS_PER_SECOND).astype(np.int64)
    nanoseconds = (attoseconds % _ATTOSECONDS_PER_SECOND // 10**9).astype(np.int32)
    return seconds, nanoseconds


def _from_texts(texts, shape, threads=0):
    """ISO 8601 texts (flat), read by the C library as the tool reads --time, on ``threads``
    threads (0: one per core)."""
    texts = [t.decode("utf-8", "replace") if isinstance(t, bytes) else t for t in texts]
    for i, text in enumerate(texts):
        # The C library's text ends at a NUL, which would leave the rest unread.
        if "\0" in text:
            raise TimeError(
                f"time: {text!r} is not an ISO 8601 time (it holds a NUL)", _index(i, shape)
            )
    seconds, nanoseconds, failure = _orvane.parse_times(texts, int(threads))
    if failure is not None:
        raise TimeError(failure[1], _index(failure[2], shape))
    return seconds, nanoseconds


def _from_datetime(moment):
    """Seconds and nanoseconds of a datetime (pandas' Timestamp is one, with its nanoseconds),
    or of a date at 00:00."""
    if not isinstance(moment, datetime.datetime):
        return (moment.toordinal() - _EPOCH_ORDINAL) * _SECONDS_PER_DAY, 0
    offset = moment.utcoffset()
    # The offset is taken away in whole numbers: astimezone fails on the first and last days.
    seconds = (
        (moment.toordinal() - _EPOCH_ORDINAL) * _SECONDS_PER_DAY
        + moment.hour * 3600
        + moment.minute * 60
        + moment.second
    )
    if offset is not None:
        seconds -= offset.days * _SECONDS_PER_DAY + offset.seconds
        nanoseconds = moment.microsecond * 1000 + offset.microseconds * -1000
        seconds, nanoseconds = seconds + nanoseconds // 10**9, nanoseconds % 10**9
    else:
        nanoseconds = moment.microsecond * 1000
    return seconds, nanoseconds + int(getattr(moment, "nanosecond", 0))


def _pandas_times(times):
    """A pandas DatetimeIndex or Series of times as datetime64 values in UTC (or an array of
    what the Series holds); None for anything else. pandas is looked at only when the caller has
    imported it, since the package does not need it."""
    pandas = sys.modules.get("pandas")
    if pandas is None or not isinstance(times, (pandas.Index, pandas.Series)):
        return None
    if isinstance(times.dtype, pandas.DatetimeTZDtype):
        if isinstance(times, pandas.Series):
            times = times.dt.tz_convert("UTC").dt.tz_localize(None)
        else:
            times = times.tz_convert("UTC").tz_localize(None)
    return times.to_numpy()


def _is_nat(value):
    pandas = sys.modules.get("pandas")
    return pandas is not None and value is pandas.NaT


def _from_objects(values, shape):
    """An array of single times of any of the kinds, one by one."""
    seconds = np.empty(values.size, dtype=np.int64)
    nanoseconds = np.empty(values.size, dtype=np.int32)
    for i, value in enumerate(values.reshape(-1).tolist()):
        if _is_nat(value):  # pandas' NaT is a datetime too
            raise TimeError("time: NaT is not a time", _index(i, shape))
        if isinstance(value, (str, bytes)):
            try:
                s, ns = _from_texts([value], ())
            except TimeError as error:
                raise TimeError(str(error), _index(i, shape)) from None
            s, ns = int(s[0]), int(ns[0])
        elif isinstance(value, (datetime.datetime, datetime.date)):
            s, ns = _from_datetime(value)
        elif isinstance(value, np.datetime64):
            if np.isnat(value):
                raise TimeError("time: NaT is not a time", _index(i, shape))
            s, ns = _from_datetime64(np.asarray(value))
            s, ns = int(s[0]), int(ns[0])
        else:
            raise TypeError(f"time must be {_KINDS}, not {type(value).__name__} ({value!r})")
        if not _FIRST_SECOND <= s < _END_SECOND:
            raise TimeError(
                f"time: {value!r} lies outside the years 0001 to 9999", _index(i, shape)
            )
        seconds[i], nanoseconds[i] = s, ns
    return seconds, nanoseconds


def time_array(times):
    """Times of any of the kinds above as a NumPy array that posix_times reads as it reads the
    times themselves, so that it may be reshaped: pandas times as datetime64 in UTC, a single
    time as an array of no dimension."""
    pandas_values = _pandas_times(times)
    if pandas_values is not None:
        times = pandas_values
    if isinstance(times, (str, bytes, datetime.date)) or _is_nat(times):
        times = np.array(times, dtype=object)
    return np.asarray(times)


def posix_times(times, threads=0):
    """The seconds since 1970 (int64) and the nanoseconds after them (int32) of times of any of
    the kinds above, flat, and the times' shape; texts are read on ``threads`` threads. TypeError for what is no time; TimeError for a
    time that is not one or lies outside the years 0001 to 9999."""
    array = time_array(times)
    if array.dtype.kind == "M":
        return (*_from_datetime64(array), array.shape)
    if array.dtype.kind in "US":
        return (*_from_texts(array.reshape(-1).tolist(), array.shape, threads), array.shape)
    if array.dtype.kind == "O":
        return (*_from_objects(array, array.shape), array.shape)
    raise TypeError(f"time must be {_KINDS}, not {array.dtype} values")


def datetime64_of(seconds, nanoseconds):
    """datetime64 values of POSIX seconds and nanoseconds: in nanoseconds where they reach
    (1678 to 2261), else in microseconds (the nanoseconds below them dropped)."""
    seconds = np.asarray(seconds, dtype=np.int64)
    nanoseconds = np.asarray(nanoseconds, dtype=np.int64)
    if seconds.size == 0 or (seconds.min() > -9223372036 and seconds.max() < 9223372035):
        return (seconds * 10**9 + nanoseconds).astype("datetime64[ns]")
    return (seconds * 10**6 + nanoseconds // 1000).astype("datetime64[us]")
