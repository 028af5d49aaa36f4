// The compiled part of the Python module `orvane`: the C library's functions over one-dimensional
// NumPy arrays (any strides), with the GIL released while they compute and Python's signals
// looked at between pieces of the work. Broadcasting, dtypes and
// Python's exceptions are the business of orvane/__init__.py; a fault comes back as
// (code, message, index) so that the package raises it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "model/coefficient_file_lookup.h"
#include "orvane/orvane.h"

namespace py = pybind11;

namespace {

// A fault of a call: its orvane_status, its message and the index of the point.
using Failure = std::optional<std::tuple<int, std::string, std::size_t>>;

Failure FailureOf(int code, const orvane_error& err) {
    if (code == ORVANE_OK) return std::nullopt;
    return std::make_tuple(code, std::string(err.message), err.index);
}

// Owns an object of the C library and frees it with `Free`; shared by the Python objects that
// use it.
template <typename T, void (*Free)(T*)>
class Handle {
public:
    explicit Handle(T* object) : object_(object) {}
    ~Handle() { Free(object_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const T* Get() const { return object_; }

private:
    T* object_;
};

// A handle of what `load(&err)` makes, read with the GIL released, or the fault.
template <typename HandleType, typename Load>
std::tuple<std::shared_ptr<HandleType>, Failure> Loaded(const Load& load) {
    orvane_error err;
    decltype(load(&err)) object = nullptr;
    {
        py::gil_scoped_release release;
        object = load(&err);
    }
    if (object == nullptr) return {nullptr, FailureOf(err.code, err)};
    return {std::make_shared<HandleType>(object), std::nullopt};
}

using CoefficientsHandle = Handle<orvane_coefficients, orvane_free>;
using F107TableHandle = Handle<orvane_f107_table, orvane_f107_free>;
using EffectiveHandle = Handle<orvane_effective_values, orvane_effective_values_free>;

// A one-dimensional array of `count` elements of T, read through its own strides. NumPy's
// elements need not be aligned, so they are copied rather than dereferenced.
template <typename T>
struct Column {
    const T* data;
    ptrdiff_t stride;

    T operator[](std::size_t i) const {
        T value;
        std::memcpy(&value, At(i), sizeof value);
        return value;
    }
    // The address of element i, for the C library's strided arrays.
    const T* At(std::size_t i) const {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(data) +
                                          static_cast<ptrdiff_t>(i) * stride);
    }
};

template <typename T>
Column<T> ColumnOf(const py::array& array, const char* name, std::size_t count) {
    if (!py::isinstance<py::array_t<T>>(array) || array.ndim() != 1 ||
        static_cast<std::size_t>(array.shape(0)) != count) {
        throw py::type_error(std::string(name) + ": a one-dimensional array of " +
                             std::to_string(count) + " elements of the expected dtype is needed");
    }
    return {static_cast<const T*>(array.data()), array.strides(0)};
}

// Points a thread computes between two looks at Python's signals: about a tenth of a second of
// the model, so that Ctrl-C stops a long call at once, and enough that the pieces cost nothing
// beside the model (each piece of a call on many threads ends when its slowest thread ends).
constexpr std::size_t kPointsPerThreadBetweenSignalChecks = std::size_t{1} << 16;

// The threads a call on `threads` (0: one per core) computes on.
std::size_t ThreadsOfCall(unsigned threads) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return threads == 0 ? cores : std::min<std::size_t>(threads, cores);
}

// Runs `work(begin, end)` over [0, count) in pieces of `piece` points with the GIL released,
// taking it back between pieces only to let Python look at its signals. `work` returns false to
// stop early (a fault). Raises the signal's exception (KeyboardInterrupt for Ctrl-C) when a
// handler raised one.
template <typename Work>
void InPiecesWithoutGil(std::size_t count, std::size_t piece, Work&& work) {
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        for (std::size_t begin = 0; begin < count; begin += piece) {
            if (!work(begin, std::min(count, begin + piece))) break;
            if (begin + piece >= count) break;
            py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                break;
            }
        }
    }
    if (interrupted) throw py::error_already_set();
}

// Calls `many(begin, end, err)`, one of the C library's array functions over the points [begin,
// end) on `threads` threads, in pieces as InPiecesWithoutGil: the first fault stops, with the
// index of its point in the whole array.
template <typename Many>
Failure ManyInPieces(std::size_t count, unsigned threads, const Many& many) {
    Failure failure;
    const std::size_t piece = kPointsPerThreadBetweenSignalChecks * ThreadsOfCall(threads);
    InPiecesWithoutGil(count, piece, [&](std::size_t begin, std::size_t end) {
        orvane_error err;
        const int code = many(begin, end, &err);
        if (code == ORVANE_OK) return true;
        failure = std::make_tuple(code, std::string(err.message), begin + err.index);
        return false;
    });
    return failure;
}

template <typename T>
py::array_t<T> NewArray(std::size_t count) {
    return py::array_t<T>(static_cast<py::ssize_t>(count));
}

std::tuple<std::shared_ptr<CoefficientsHandle>, Failure> Load(const std::string& path) {
    return Loaded<CoefficientsHandle>(
        [&](orvane_error* err) { return orvane_load(path.c_str(), err); });
}

// The coefficient file taken when none is named, by the rule the tool and the C library follow,
// with the package's own data folder: (the path, None), or (None, the message naming every place
// looked).
std::tuple<std::optional<std::string>, std::optional<std::string>> DefaultCoefficientFile(
    const std::string& dataFolder) {
    try {
        return {
            orvane::FindDefaultCoefficientFile({dataFolder}, "pass its path to orvane.Coefficients")
                .string(),
            std::nullopt};
    } catch (const orvane::NoCoefficientFile& missing) {
        return {std::nullopt, missing.Message()};
    }
}

std::tuple<py::array_t<double>, Failure> Vtec(const CoefficientsHandle& c, const py::array& lat,
                                              const py::array& lon, const py::array& ut,
                                              const py::array& month, const py::array& day,
                                              const py::array& f107, unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(lat.shape(0));
    const Column<double> latC = ColumnOf<double>(lat, "lat", n),
                         lonC = ColumnOf<double>(lon, "lon", n),
                         utC = ColumnOf<double>(ut, "ut", n),
                         f107C = ColumnOf<double>(f107, "f107", n);
    const Column<int32_t> monthC = ColumnOf<int32_t>(month, "month", n),
                          dayC = ColumnOf<int32_t>(day, "day", n);
    static_assert(sizeof(int) == sizeof(int32_t));
    py::array_t<double> tec = NewArray<double>(n);
    double* out = tec.mutable_data();
    const Failure failure =
        ManyInPieces(n, threads, [&](std::size_t begin, std::size_t end, orvane_error* err) {
            return orvane_vtec_many(c.Get(), end - begin, latC.At(begin), latC.stride,
                                    lonC.At(begin), lonC.stride, utC.At(begin), utC.stride,
                                    monthC.At(begin), monthC.stride, dayC.At(begin), dayC.stride,
                                    f107C.At(begin), f107C.stride, out + begin, sizeof(double),
                                    nullptr, 0, threads, err);
        });
    return {tec, failure};
}

// One point, for calls with Python numbers: no arrays to make.
std::tuple<double, Failure> VtecPoint(const CoefficientsHandle& c, double lat, double lon,
                                      double ut, int32_t month, int32_t day, double f107) {
    double tec = 0;
    orvane_error err;
    const int code = orvane_vtec(c.Get(), lat, lon, ut, month, day, f107, &tec, &err);
    return {tec, FailureOf(code, err)};
}

// Whether the maps at times t and u share month, day and F10.7, and so one call of the grid.
bool SameDateAndF107(const Column<int32_t>& month, const Column<int32_t>& day,
                     const Column<double>& f107, std::size_t t, std::size_t u) {
    const double a = f107[t], b = f107[u];
    return month[t] == month[u] && day[t] == day[u] && std::memcmp(&a, &b, sizeof a) == 0;
}

// The fewest rows of a map that one call of the grid takes when a map is cut for Python's
// signals: every call forms the longitude profiles of all its columns again, which cost about as
// much as 16 rows of the map, so that with 192 rows they stay under a tenth of the work.
constexpr std::size_t kLeastRowsOfAGridCall = 192;

// TEC on the grid of every latitude by every longitude at each time, as an array of (time, lat,
// lon): times in a row with the same month, day and F10.7 go to orvane_vtec_grid together, so
// that the grid evaluator's set-up serves them all; a map larger than a piece between two looks
// at Python's signals is cut into pieces of rows.
std::tuple<py::array_t<double>, Failure> VtecGrid(const CoefficientsHandle& c, const py::array& lat,
                                                  const py::array& lon, const py::array& ut,
                                                  const py::array& month, const py::array& day,
                                                  const py::array& f107, unsigned threads) {
    const std::size_t rows = static_cast<std::size_t>(lat.shape(0)),
                      columns = static_cast<std::size_t>(lon.shape(0)),
                      times = static_cast<std::size_t>(ut.shape(0));
    const Column<double> latC = ColumnOf<double>(lat, "lat", rows),
                         lonC = ColumnOf<double>(lon, "lon", columns),
                         utC = ColumnOf<double>(ut, "ut", times),
                         f107C = ColumnOf<double>(f107, "f107", times);
    const Column<int32_t> monthC = ColumnOf<int32_t>(month, "month", times),
                          dayC = ColumnOf<int32_t>(day, "day", times);
    py::array_t<double> tec(std::vector<py::ssize_t>{static_cast<py::ssize_t>(times),
                                                     static_cast<py::ssize_t>(rows),
                                                     static_cast<py::ssize_t>(columns)});
    double* out = tec.mutable_data();
    const std::size_t mapPoints = rows * columns;
    if (mapPoints == 0) return {tec, std::nullopt};
    Failure failure;
    // Times [t0, t1) of one month, day and F10.7 by rows [r0, r1): one block of the result.
    const auto call = [&](std::size_t t0, std::size_t t1, std::size_t r0, std::size_t r1) {
        orvane_error err;
        const std::size_t first = (t0 * rows + r0) * columns;
        const int code =
            orvane_vtec_grid(c.Get(), r1 - r0, latC.At(r0), latC.stride, columns, lonC.data,
                             lonC.stride, t1 - t0, utC.At(t0), utC.stride, monthC[t0], dayC[t0],
                             f107C[t0], out + first, nullptr, threads, &err);
        if (code == ORVANE_OK) return true;
        failure = std::make_tuple(code, std::string(err.message), first + err.index);
        return false;
    };
    const std::size_t piece = kPointsPerThreadBetweenSignalChecks * ThreadsOfCall(threads);
    if (mapPoints > piece && rows > kLeastRowsOfAGridCall) {
        const std::size_t rowsPerCall = std::max(kLeastRowsOfAGridCall, piece / columns);
        const std::size_t callsPerMap = (rows + rowsPerCall - 1) / rowsPerCall;
        InPiecesWithoutGil(times * callsPerMap, 1, [&](std::size_t part, std::size_t) {
            const std::size_t t = part / callsPerMap, r0 = part % callsPerMap * rowsPerCall;
            return call(t, t + 1, r0, std::min(rows, r0 + rowsPerCall));
        });
    } else {
        InPiecesWithoutGil(
            times, std::max<std::size_t>(1, piece / mapPoints),
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t first = begin, last = begin; first < end; first = last) {
                    while (last < end && SameDateAndF107(monthC, dayC, f107C, first, last)) ++last;
                    if (!call(first, last, 0, rows)) return false;
                }
                return true;
            });
    }
    return {tec, failure};
}

using SlantResults = std::tuple<py::array_t<double>, py::array_t<double>, py::array_t<double>,
                                py::array_t<double>, Failure>;

// The receivers and moments of n lines of sight, as the C library's array forms read them.
struct SightColumns {
    Column<double> lat, lon, height, ut;
    Column<int32_t> month, day;
    Column<double> f107;

    SightColumns(const py::array& latA, const py::array& lonA, const py::array& heightA,
                 const py::array& utA, const py::array& monthA, const py::array& dayA,
                 const py::array& f107A, std::size_t n)
        : lat(ColumnOf<double>(latA, "lat", n)),
          lon(ColumnOf<double>(lonA, "lon", n)),
          height(ColumnOf<double>(heightA, "height", n)),
          ut(ColumnOf<double>(utA, "ut", n)),
          month(ColumnOf<int32_t>(monthA, "month", n)),
          day(ColumnOf<int32_t>(dayA, "day", n)),
          f107(ColumnOf<double>(f107A, "f107", n)) {}

    // Lines [begin, ...).
    orvane_sight_arrays From(std::size_t begin) const {
        return {lat.At(begin), lat.stride,   lon.At(begin),  lon.stride,      height.At(begin),
                height.stride, ut.At(begin), ut.stride,      month.At(begin), month.stride,
                day.At(begin), day.stride,   f107.At(begin), f107.stride};
    }
};

// The slant TEC, the vertical TEC and the pierce point of n lines of sight, in pieces without the
// GIL: `slantMany(begin, end, sights, results, err)` is one of the C library's slant array
// functions over the lines [begin, end). The first failure stops.
template <typename SlantMany>
SlantResults SlantOfEach(std::size_t n, unsigned threads, const SightColumns& sights,
                         const SlantMany& slantMany) {
    py::array_t<double> stec = NewArray<double>(n), vtec = NewArray<double>(n),
                        pierceLat = NewArray<double>(n), pierceLon = NewArray<double>(n);
    double *stecOut = stec.mutable_data(), *vtecOut = vtec.mutable_data(),
           *latOut = pierceLat.mutable_data(), *lonOut = pierceLon.mutable_data();
    const Failure failure =
        ManyInPieces(n, threads, [&](std::size_t begin, std::size_t end, orvane_error* err) {
            const orvane_sight_arrays in = sights.From(begin);
            const orvane_slant_arrays out{
                stecOut + begin, sizeof(double), vtecOut + begin, sizeof(double), latOut + begin,
                sizeof(double),  lonOut + begin, sizeof(double),  nullptr,        0};
            return slantMany(begin, end, in, out, err);
        });
    return {stec, vtec, pierceLat, pierceLon, failure};
}

SlantResults Slant(const CoefficientsHandle& c, const py::array& lat, const py::array& lon,
                   const py::array& height, const py::array& azimuth, const py::array& elevation,
                   const py::array& ut, const py::array& month, const py::array& day,
                   const py::array& f107, int mapping, double shellHeightKm, unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(lat.shape(0));
    const SightColumns sights(lat, lon, height, ut, month, day, f107, n);
    const Column<double> azimuthC = ColumnOf<double>(azimuth, "azimuth", n),
                         elevationC = ColumnOf<double>(elevation, "elevation", n);
    const orvane_shell shell{mapping, shellHeightKm};
    return SlantOfEach(n, threads, sights,
                       [&](std::size_t begin, std::size_t end, const orvane_sight_arrays& in,
                           const orvane_slant_arrays& out, orvane_error* err) {
                           return orvane_slant_many(c.Get(), end - begin, &in, azimuthC.At(begin),
                                                    azimuthC.stride, elevationC.At(begin),
                                                    elevationC.stride, &shell, &out, threads, err);
                       });
}

// Slant TEC toward satellites at Earth-fixed positions (metres), as Slant.
SlantResults SlantToSatellite(const CoefficientsHandle& c, const py::array& lat,
                              const py::array& lon, const py::array& height, const py::array& x,
                              const py::array& y, const py::array& z, const py::array& ut,
                              const py::array& month, const py::array& day, const py::array& f107,
                              int mapping, double shellHeightKm, unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(lat.shape(0));
    const SightColumns sights(lat, lon, height, ut, month, day, f107, n);
    const Column<double> xC = ColumnOf<double>(x, "x", n), yC = ColumnOf<double>(y, "y", n),
                         zC = ColumnOf<double>(z, "z", n);
    const orvane_shell shell{mapping, shellHeightKm};
    return SlantOfEach(n, threads, sights,
                       [&](std::size_t begin, std::size_t end, const orvane_sight_arrays& in,
                           const orvane_slant_arrays& out, orvane_error* err) {
                           return orvane_slant_to_satellite_many(
                               c.Get(), end - begin, &in, xC.At(begin), xC.stride, yC.At(begin),
                               yC.stride, zC.At(begin), zC.stride, &shell, &out, threads, err);
                       });
}

// POSIX seconds and nanoseconds of ISO 8601 texts, as `orvane --time` reads them.
std::tuple<py::array_t<int64_t>, py::array_t<int32_t>, Failure> ParseTimes(
    const std::vector<std::string>& texts, unsigned threads) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    py::array_t<int64_t> seconds = NewArray<int64_t>(texts.size());
    py::array_t<int32_t> nanoseconds = NewArray<int32_t>(texts.size());
    int64_t* secondsOut = seconds.mutable_data();
    int32_t* nanosecondsOut = nanoseconds.mutable_data();
    const Failure failure = ManyInPieces(
        texts.size(), threads, [&](std::size_t begin, std::size_t end, orvane_error* err) {
            return orvane_parse_time_many(end - begin, pointers.data() + begin, secondsOut + begin,
                                          sizeof(int64_t), nanosecondsOut + begin, sizeof(int32_t),
                                          nullptr, 0, threads, err);
        });
    return {seconds, nanoseconds, failure};
}

// The group delay in metres of TEC values at frequencies in Hz, point by point.
std::tuple<py::array_t<double>, Failure> GroupDelay(const py::array& tec,
                                                    const py::array& frequency) {
    const std::size_t n = static_cast<std::size_t>(tec.shape(0));
    const Column<double> tecC = ColumnOf<double>(tec, "tec", n),
                         frequencyC = ColumnOf<double>(frequency, "frequency", n);
    py::array_t<double> delay = NewArray<double>(n);
    double* out = delay.mutable_data();
    for (std::size_t i = 0; i < n; ++i) {
        orvane_error err;
        const int code = orvane_group_delay(tecC[i], frequencyC[i], &out[i], &err);
        if (code != ORVANE_OK) return {delay, std::make_tuple(code, std::string(err.message), i)};
    }
    return {delay, std::nullopt};
}

std::tuple<double, Failure> SignalFrequency(const std::string& name) {
    double hertz = 0;
    orvane_error err;
    const int code = orvane_signal_frequency(name.c_str(), &hertz, &err);
    return {hertz, FailureOf(code, err)};
}

std::vector<std::string> SignalNames() {
    std::vector<std::string> names;
    for (std::size_t i = 0; const char* name = orvane_signal_name(i); ++i) names.emplace_back(name);
    return names;
}

using TimeResults = std::tuple<py::array_t<double>, py::array_t<int32_t>, py::array_t<int32_t>,
                               py::array_t<int32_t>, Failure>;

TimeResults TimeInputs(const py::array& seconds, const py::array& nanoseconds, unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(seconds.shape(0));
    const Column<int64_t> secondsC = ColumnOf<int64_t>(seconds, "seconds", n);
    const Column<int32_t> nanosecondsC = ColumnOf<int32_t>(nanoseconds, "nanoseconds", n);
    py::array_t<double> ut = NewArray<double>(n);
    py::array_t<int32_t> year = NewArray<int32_t>(n), month = NewArray<int32_t>(n),
                         day = NewArray<int32_t>(n);
    double* utOut = ut.mutable_data();
    int32_t *yearOut = year.mutable_data(), *monthOut = month.mutable_data(),
            *dayOut = day.mutable_data();
    const Failure failure =
        ManyInPieces(n, threads, [&](std::size_t begin, std::size_t end, orvane_error* err) {
            return orvane_time_inputs_many(end - begin, secondsC.At(begin), secondsC.stride,
                                           nanosecondsC.At(begin), nanosecondsC.stride,
                                           yearOut + begin, sizeof(int32_t), monthOut + begin,
                                           sizeof(int32_t), dayOut + begin, sizeof(int32_t),
                                           utOut + begin, sizeof(double), nullptr, 0, threads, err);
        });
    return {ut, year, month, day, failure};
}

std::tuple<std::shared_ptr<F107TableHandle>, Failure> F107Load(
    const std::vector<std::string>& paths) {
    std::vector<const char*> names;
    for (const std::string& path : paths) names.push_back(path.c_str());
    return Loaded<F107TableHandle>(
        [&](orvane_error* err) { return orvane_f107_load_list(names.data(), names.size(), err); });
}

std::tuple<int, int, int, int, int, int> F107Range(const F107TableHandle& table) {
    int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
    orvane_f107_range(table.Get(), &y0, &m0, &d0, &y1, &m1, &d1);
    return {y0, m0, d0, y1, m1, d1};
}

// F10.7 of each date, with the type and mean kind of each value (orvane_f107_lookup_many).
std::tuple<py::array_t<double>, py::array_t<int32_t>, py::array_t<int32_t>, Failure> F107Values(
    const F107TableHandle& table, const py::array& year, const py::array& month,
    const py::array& day, int kind, int flags, unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(year.shape(0));
    const Column<int32_t> yearC = ColumnOf<int32_t>(year, "year", n),
                          monthC = ColumnOf<int32_t>(month, "month", n),
                          dayC = ColumnOf<int32_t>(day, "day", n);
    py::array_t<double> f107 = NewArray<double>(n);
    py::array_t<int32_t> type = NewArray<int32_t>(n), mean = NewArray<int32_t>(n);
    double* out = f107.mutable_data();
    int32_t* typeOut = type.mutable_data();
    int32_t* meanOut = mean.mutable_data();
    const Failure failure =
        ManyInPieces(n, threads, [&](std::size_t begin, std::size_t end, orvane_error* err) {
            return orvane_f107_lookup_many(table.Get(), end - begin, yearC.At(begin), yearC.stride,
                                           monthC.At(begin), monthC.stride, dayC.At(begin),
                                           dayC.stride, kind, flags, out + begin, sizeof(double),
                                           typeOut + begin, sizeof(int32_t), meanOut + begin,
                                           sizeof(int32_t), nullptr, 0, threads, err);
        });
    return {f107, type, mean, failure};
}

// The fit's statistics: (before rms, bias, points), (after ...), dropped, places, rows.
using FitFigures =
    std::tuple<std::tuple<double, double, std::size_t>, std::tuple<double, double, std::size_t>,
               std::size_t, std::size_t, std::size_t>;

std::tuple<std::shared_ptr<EffectiveHandle>, std::optional<FitFigures>, Failure> EffectiveFit(
    const CoefficientsHandle& c, const py::array& year, const py::array& month,
    const py::array& day, const py::array& ut, const py::array& lat, const py::array& lon,
    const py::array& vtec, const py::array& f107, int form, int basis, int flags,
    unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(lat.shape(0));
    const Column<int32_t> yearC = ColumnOf<int32_t>(year, "year", n),
                          monthC = ColumnOf<int32_t>(month, "month", n),
                          dayC = ColumnOf<int32_t>(day, "day", n);
    const Column<double> utC = ColumnOf<double>(ut, "ut", n),
                         latC = ColumnOf<double>(lat, "lat", n),
                         lonC = ColumnOf<double>(lon, "lon", n),
                         vtecC = ColumnOf<double>(vtec, "vtec", n),
                         f107C = ColumnOf<double>(f107, "f107", n);
    const orvane_observations observations{
        n,           yearC.data, yearC.stride, monthC.data, monthC.stride, dayC.data,
        dayC.stride, utC.data,   utC.stride,   latC.data,   latC.stride,   lonC.data,
        lonC.stride, vtecC.data, vtecC.stride, f107C.data,  f107C.stride};
    orvane_effective_values* values = nullptr;
    orvane_effective_f107_fit fit{};
    orvane_error err;
    int code;
    {
        py::gil_scoped_release release;
        code = orvane_effective_f107(c.Get(), &observations, form, basis, flags, threads, &values,
                                     &fit, &err);
    }
    if (code != ORVANE_OK) return {nullptr, std::nullopt, FailureOf(code, err)};
    const FitFigures figures{{fit.before.rms, fit.before.bias, fit.before.points},
                             {fit.after.rms, fit.after.bias, fit.after.points},
                             fit.dropped,
                             fit.places,
                             fit.rows};
    return {std::make_shared<EffectiveHandle>(values), figures, std::nullopt};
}

std::tuple<std::shared_ptr<EffectiveHandle>, Failure> EffectiveLoad(const std::string& path) {
    return Loaded<EffectiveHandle>(
        [&](orvane_error* err) { return orvane_effective_values_load(path.c_str(), err); });
}

Failure EffectiveSave(const EffectiveHandle& values, const std::string& path) {
    orvane_error err;
    const int code = orvane_effective_values_save(values.Get(), path.c_str(), &err);
    return FailureOf(code, err);
}

// (form, basis, basis_low, basis_high, rows): each row (valid_from, valid_to, f0, f1, f2, figures
// or None), the figures (points, places, rms_before, bias_before, rms_after, bias_after).
py::tuple EffectiveDescribe(const EffectiveHandle& values) {
    orvane_effective_info info{};
    orvane_effective_values_describe(values.Get(), &info);
    py::list rows;
    for (std::size_t i = 0; i < info.rows; ++i) {
        orvane_effective_row row{};
        orvane_effective_values_row(values.Get(), i, &row, nullptr);
        py::object figures = py::none();
        if (row.has_figures)
            figures = py::make_tuple(row.points, row.places, row.rms_before, row.bias_before,
                                     row.rms_after, row.bias_after);
        rows.append(
            py::make_tuple(row.valid_from, row.valid_to, row.f[0], row.f[1], row.f[2], figures));
    }
    return py::make_tuple(info.form, info.basis, info.basis_low, info.basis_high, rows);
}

std::tuple<py::array_t<double>, Failure> EffectiveF107(const EffectiveHandle& values,
                                                       const py::array& year,
                                                       const py::array& month, const py::array& day,
                                                       const py::array& ut, const py::array& lat,
                                                       const py::array& lon, int flags,
                                                       unsigned threads) {
    const std::size_t n = static_cast<std::size_t>(year.shape(0));
    const Column<int32_t> yearC = ColumnOf<int32_t>(year, "year", n),
                          monthC = ColumnOf<int32_t>(month, "month", n),
                          dayC = ColumnOf<int32_t>(day, "day", n);
    const Column<double> utC = ColumnOf<double>(ut, "ut", n),
                         latC = ColumnOf<double>(lat, "lat", n),
                         lonC = ColumnOf<double>(lon, "lon", n);
    py::array_t<double> f107 = NewArray<double>(n);
    double* out = f107.mutable_data();
    orvane_error err;
    int code;
    {
        py::gil_scoped_release release;
        code = orvane_effective_values_f107(
            values.Get(), n, yearC.data, yearC.stride, monthC.data, monthC.stride, dayC.data,
            dayC.stride, utC.data, utC.stride, latC.data, latC.stride, lonC.data, lonC.stride,
            flags, out, sizeof(double), nullptr, 0, threads, &err);
    }
    return {f107, FailureOf(code, err)};
}

// The one-sigma uncertainty of each vertical TEC (orvane_tec_sigma).
py::array_t<double> TecSigma(const py::array& vtec, const py::array& f107, const py::array& lat,
                             int flags) {
    const std::size_t n = static_cast<std::size_t>(vtec.shape(0));
    const Column<double> vtecC = ColumnOf<double>(vtec, "vtec", n),
                         f107C = ColumnOf<double>(f107, "f107", n),
                         latC = ColumnOf<double>(lat, "lat", n);
    py::array_t<double> sigma = NewArray<double>(n);
    double* out = sigma.mutable_data();
    InPiecesWithoutGil(n, kPointsPerThreadBetweenSignalChecks,
                       [&](std::size_t begin, std::size_t end) {
                           for (std::size_t i = begin; i < end; ++i)
                               out[i] = orvane_tec_sigma(vtecC[i], f107C[i], latC[i], flags);
                           return true;
                       });
    return sigma;
}

}  // namespace

PYBIND11_MODULE(_orvane, m) {
    m.doc() =
        "The C library of ORVANE 4 over one-dimensional NumPy arrays (see the orvane package)";
    py::class_<CoefficientsHandle, std::shared_ptr<CoefficientsHandle>>(m, "CoefficientsHandle");
    py::class_<F107TableHandle, std::shared_ptr<F107TableHandle>>(m, "F107TableHandle");
    py::class_<EffectiveHandle, std::shared_ptr<EffectiveHandle>>(m, "EffectiveHandle");
    m.def("effective_fit", &EffectiveFit);
    m.def("effective_load", &EffectiveLoad);
    m.def("effective_save", &EffectiveSave);
    m.def("effective_describe", &EffectiveDescribe);
    m.def("effective_f107", &EffectiveF107);
    m.def("version", [] { return std::string(orvane_version()); });
    m.def("status_name", [](int code) { return std::string(orvane_status_name(code)); });
    m.def("load", &Load);
    m.def("default_coefficient_file", &DefaultCoefficientFile);
    m.def("vtec", &Vtec);
    m.def("vtec_point", &VtecPoint);
    m.def("vtec_grid", &VtecGrid);
    m.def("slant", &Slant);
    m.def("slant_to_satellite", &SlantToSatellite);
    m.def("parse_times", &ParseTimes);
    m.def("group_delay", &GroupDelay);
    m.def("signal_frequency", &SignalFrequency);
    m.def("signal_names", &SignalNames);
    m.def("time_inputs", &TimeInputs);
    m.def("f107_load", &F107Load);
    m.def("f107_range", &F107Range);
    m.def("f107_values", &F107Values);
    m.def("tec_sigma", &TecSigma);
    m.attr("SIGMA_EFFECTIVE_F107") = static_cast<int>(ORVANE_SIGMA_EFFECTIVE_F107);
    m.def("f107_value_name", [](int kind, int type, int mean) {
        const orvane_f107_value value{0, type, mean};
        return std::string(orvane_f107_value_name(kind, &value));
    });
    m.def("f107_user_table_path", [] {
        std::string path(orvane_f107_user_table_path(nullptr, 0), '\0');
        orvane_f107_user_table_path(path.data(), path.size() + 1);
        return path;
    });
    m.attr("OK") = static_cast<int>(ORVANE_OK);
    m.attr("ERROR_ARGUMENT") = static_cast<int>(ORVANE_ERROR_ARGUMENT);
    m.attr("ERROR_FILE") = static_cast<int>(ORVANE_ERROR_FILE);
    m.attr("ERROR_INPUT") = static_cast<int>(ORVANE_ERROR_INPUT);
    m.attr("ERROR_OVERFLOW") = static_cast<int>(ORVANE_ERROR_OVERFLOW);
    m.attr("ERROR_OUTSIDE_TABLE") = static_cast<int>(ORVANE_ERROR_OUTSIDE_TABLE);
    m.attr("ERROR_NO_MEMORY") = static_cast<int>(ORVANE_ERROR_NO_MEMORY);
    m.attr("MAPPING_SLM") = static_cast<int>(ORVANE_MAPPING_SLM);
    m.attr("MAPPING_MSLM") = static_cast<int>(ORVANE_MAPPING_MSLM);
    m.attr("F107_MEAN_81DAY") = static_cast<int>(ORVANE_F107_MEAN_81DAY);
    m.attr("F107_DAILY") = static_cast<int>(ORVANE_F107_DAILY);
    m.attr("F107_WITH_FORECAST") = static_cast<int>(ORVANE_F107_WITH_FORECAST);
    m.attr("EFFECTIVE_SINGLE") = static_cast<int>(ORVANE_EFFECTIVE_SINGLE);
    m.attr("EFFECTIVE_PER_MAP") = static_cast<int>(ORVANE_EFFECTIVE_PER_MAP);
    m.attr("EFFECTIVE_LATITUDE") = static_cast<int>(ORVANE_EFFECTIVE_LATITUDE);
    m.attr("EFFECTIVE_PER_HOUR") = static_cast<int>(ORVANE_EFFECTIVE_PER_HOUR);
    m.attr("EFFECTIVE_PERSIST") = static_cast<int>(ORVANE_EFFECTIVE_PERSIST);
    m.attr("BASIS_MODIP") = static_cast<int>(ORVANE_BASIS_MODIP);
    m.attr("BASIS_SIN_LATITUDE") = static_cast<int>(ORVANE_BASIS_SIN_LATITUDE);
}
