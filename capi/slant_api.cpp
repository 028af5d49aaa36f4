// orvane_slant and orvane_slant_to_satellite and their array forms: the line of sight of
// `orvane slant`, its inputs rounded in the order the command reads its options.
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <vector>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "capi/point_jobs.h"
#include "capi/strided.h"
#include "capi/vtec_api.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"
#include "orvane/orvane.h"

namespace orvane::capi {

namespace {

ShellModel ShellOf(const orvane_shell* shell) {
    if (shell == nullptr) return DefaultShell(MappingFunction::kSingleLayer);
    ShellModel model;
    switch (shell->mapping) {
        case ORVANE_MAPPING_SLM:
            model = DefaultShell(MappingFunction::kSingleLayer);
            break;
        case ORVANE_MAPPING_MSLM:
            model = DefaultShell(MappingFunction::kModifiedSingleLayer);
            break;
        default:
            throw ApiError(ORVANE_ERROR_ARGUMENT,
                           "mapping must be ORVANE_MAPPING_SLM or ORVANE_MAPPING_MSLM");
    }
    if (shell->shell_height_km != 0)
        model.shellHeightKm = RoundedInput("shell_height_km", shell->shell_height_km);
    return model;
}

struct Receiver {
    ModelInputs at;  // the receiver's latitude and longitude, and the time and F10.7
    float heightM = 0;
};

Receiver RoundedReceiver(const orvane_receiver* receiver, double utH, int month, int day,
                         double f107) {
    RequirePointer(receiver, "receiver");
    Receiver rounded;
    rounded.at = RoundedModelInputs(receiver->lat_deg, receiver->lon_deg, utH, month, day, f107);
    rounded.heightM = RoundedInput("height_m", receiver->height_m);
    return rounded;
}

SatelliteDirection RoundedDirection(double azimuthDeg, double elevationDeg) {
    SatelliteDirection direction;
    direction.azimuthDeg = RoundedInput("azimuth_deg", azimuthDeg);
    direction.elevationDeg = RoundedInput("elevation_deg", elevationDeg);
    return direction;
}

SatelliteDirection DirectionFrom(const Receiver& receiver, double xM, double yM, double zM) {
    return DirectionToSatellite(receiver.at.latitude, receiver.at.longitude, receiver.heightM,
                                {xM, yM, zM});
}

struct SlantValues {
    double stec;
    double vtec;
    double pierceLatDeg;
    double pierceLonDeg;
};

SlantValues SlantAlong(const CoefficientSet& coefficients, const Receiver& receiver,
                       const SatelliteDirection& direction, const ShellModel& shell) {
    LineOfSight sight;
    sight.latitudeDeg = receiver.at.latitude;
    sight.longitudeDeg = receiver.at.longitude;
    sight.heightM = receiver.heightM;
    sight.azimuthDeg = direction.azimuthDeg;
    sight.elevationDeg = direction.elevationDeg;
    const PiercePoint pierce = PierceShell(sight, shell);
    const SlantTecValues values = EvaluateSlantTec(coefficients, pierce, receiver.at);
    return {static_cast<double>(values.slant), static_cast<double>(values.vertical),
            pierce.latitudeDeg, pierce.longitudeDeg};
}

void Store(double* target, double value) {
    if (target != nullptr) *target = value;
}

void StoreOne(const SlantValues& values, double* stec, double* vtec, double* pierceLatDeg,
              double* pierceLonDeg) {
    *stec = values.stec;
    Store(vtec, values.vtec);
    Store(pierceLatDeg, values.pierceLatDeg);
    Store(pierceLonDeg, values.pierceLonDeg);
}

// Lines of sight per job of the thread pool: a job of about a millisecond, so that handing out
// jobs costs nothing beside the geometry and the model, and the last jobs spread over the
// threads.
constexpr std::size_t kLinesPerJob = 512;

// The receivers and moments of the array forms.
struct SightColumns {
    Strided<const double> lat, lon, height, ut;
    Strided<const int> month, day;
    Strided<const double> f107;

    explicit SightColumns(const orvane_sight_arrays& a)
        : lat{a.lat_deg, a.lat_stride},
          lon{a.lon_deg, a.lon_stride},
          height{a.height_m, a.height_stride},
          ut{a.ut_h, a.ut_stride},
          month{a.month, a.month_stride},
          day{a.day, a.day_stride},
          f107{a.f107, a.f107_stride} {
        RequirePointer(a.lat_deg, "lat_deg");
        RequirePointer(a.lon_deg, "lon_deg");
        RequirePointer(a.height_m, "height_m");
        RequirePointer(a.ut_h, "ut_h");
        RequirePointer(a.month, "month");
        RequirePointer(a.day, "day");
        RequirePointer(a.f107, "f107");
    }

    // The receiver and moment of line i, rounded in the order the one-line functions round them.
    Receiver At(std::size_t i) const {
        const orvane_receiver receiver{lat.Get(i), lon.Get(i), height.Get(i)};
        return RoundedReceiver(&receiver, ut.Get(i), month.Get(i), day.Get(i), f107.Get(i));
    }
};

// The results of the array forms; an optional one left out has a null base and is not written.
struct SlantColumns {
    Strided<double> stec, vtec, pierceLat, pierceLon;
    Strided<int> status;

    explicit SlantColumns(const orvane_slant_arrays& r)
        : stec{r.stec, r.stec_stride},
          vtec{r.vtec, r.vtec_stride},
          pierceLat{r.pierce_lat_deg, r.pierce_lat_stride},
          pierceLon{r.pierce_lon_deg, r.pierce_lon_stride},
          status{r.status, r.status_stride} {
        RequirePointer(r.stec, "stec");
    }

    void Set(std::size_t i, const SlantValues& values) const {
        stec.Set(i, values.stec);
        if (vtec.base != nullptr) vtec.Set(i, values.vtec);
        if (pierceLat.base != nullptr) pierceLat.Set(i, values.pierceLatDeg);
        if (pierceLon.base != nullptr) pierceLon.Set(i, values.pierceLonDeg);
    }
};

// A direction array of the call and its name, checked before any line.
struct NamedArray {
    const double* base;
    const char* name;
};

// The array forms: directionAt(i, receiver) is line i's direction, read from `directions`. The
// checks of the whole call (pointers, the shell) come before any line; then each line as the
// one-line function takes it.
template <typename DirectionAt>
int SlantOfEach(const orvane_coefficients* coefficients, std::size_t count,
                const orvane_sight_arrays* sights, std::initializer_list<NamedArray> directions,
                const orvane_shell* shell, const orvane_slant_arrays* results, unsigned threads,
                orvane_error* err, const DirectionAt& directionAt) {
    return GuardedPoints(err, ORVANE_ERROR_INPUT, [&]() -> std::vector<PointFailure> {
        RequirePointer(coefficients, "coefficients");
        if (count == 0) return {};
        RequirePointer(sights, "sights");
        RequirePointer(results, "results");
        const SightColumns in(*sights);
        const SlantColumns out(*results);
        for (const NamedArray& direction : directions)
            RequirePointer(direction.base, direction.name);
        const ShellModel model = ShellOf(shell);
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        return ComputeEach(
            count, kLinesPerJob, threads, ORVANE_ERROR_INPUT, out.status,
            [&](std::size_t i) {
                const Receiver receiver = in.At(i);
                const SatelliteDirection direction = directionAt(i, receiver);
                out.Set(i, SlantAlong(coefficients->set, receiver, direction, model));
            },
            [&](std::size_t i) {
                out.Set(i, {kNaN, kNaN, kNaN, kNaN});
            });
    });
}

}  // namespace

}  // namespace orvane::capi

extern "C" {

int orvane_slant(const orvane_coefficients* coefficients, const orvane_receiver* receiver,
                 double azimuth_deg, double elevation_deg, const orvane_shell* shell, double ut_h,
                 int month, int day, double f107, double* stec, double* vtec,
                 double* pierce_lat_deg, double* pierce_lon_deg, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(coefficients, "coefficients");
        RequirePointer(stec, "stec");
        const Receiver rounded = RoundedReceiver(receiver, ut_h, month, day, f107);
        const orvane::SatelliteDirection direction = RoundedDirection(azimuth_deg, elevation_deg);
        const orvane::ShellModel model = ShellOf(shell);
        StoreOne(SlantAlong(coefficients->set, rounded, direction, model), stec, vtec,
                 pierce_lat_deg, pierce_lon_deg);
    });
}

int orvane_slant_to_satellite(const orvane_coefficients* coefficients,
                              const orvane_receiver* receiver, double sat_x_m, double sat_y_m,
                              double sat_z_m, const orvane_shell* shell, double ut_h, int month,
                              int day, double f107, double* stec, double* vtec,
                              double* pierce_lat_deg, double* pierce_lon_deg, orvane_error* err) {
    using namespace orvane::capi;
    return Guarded(err, ORVANE_ERROR_INPUT, [&] {
        RequirePointer(coefficients, "coefficients");
        RequirePointer(stec, "stec");
        const Receiver rounded = RoundedReceiver(receiver, ut_h, month, day, f107);
        const orvane::SatelliteDirection direction =
            DirectionFrom(rounded, sat_x_m, sat_y_m, sat_z_m);
        const orvane::ShellModel model = ShellOf(shell);
        StoreOne(SlantAlong(coefficients->set, rounded, direction, model), stec, vtec,
                 pierce_lat_deg, pierce_lon_deg);
    });
}

int orvane_slant_many(const orvane_coefficients* coefficients, size_t count,
                      const orvane_sight_arrays* sights, const double* azimuth_deg,
                      ptrdiff_t azimuth_stride, const double* elevation_deg,
                      ptrdiff_t elevation_stride, const orvane_shell* shell,
                      const orvane_slant_arrays* results, unsigned threads, orvane_error* err) {
    using namespace orvane::capi;
    const Strided<const double> azimuth{azimuth_deg, azimuth_stride},
        elevation{elevation_deg, elevation_stride};
    return SlantOfEach(coefficients, count, sights,
                       {{azimuth_deg, "azimuth_deg"}, {elevation_deg, "elevation_deg"}}, shell,
                       results, threads, err, [&](std::size_t i, const Receiver&) {
                           return RoundedDirection(azimuth.Get(i), elevation.Get(i));
                       });
}

int orvane_slant_to_satellite_many(const orvane_coefficients* coefficients, size_t count,
                                   const orvane_sight_arrays* sights, const double* sat_x_m,
                                   ptrdiff_t sat_x_stride, const double* sat_y_m,
                                   ptrdiff_t sat_y_stride, const double* sat_z_m,
                                   ptrdiff_t sat_z_stride, const orvane_shell* shell,
                                   const orvane_slant_arrays* results, unsigned threads,
                                   orvane_error* err) {
    using namespace orvane::capi;
    const Strided<const double> x{sat_x_m, sat_x_stride}, y{sat_y_m, sat_y_stride},
        z{sat_z_m, sat_z_stride};
    return SlantOfEach(coefficients, count, sights,
                       {{sat_x_m, "sat_x_m"}, {sat_y_m, "sat_y_m"}, {sat_z_m, "sat_z_m"}}, shell,
                       results, threads, err, [&](std::size_t i, const Receiver& receiver) {
                           return DirectionFrom(receiver, x.Get(i), y.Get(i), z.Get(i));
                       });
}

}  // extern "C"
