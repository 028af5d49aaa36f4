// orvane_slant and orvane_slant_to_satellite: the line of sight of `orvane slant`, its inputs
// rounded in the order the command reads its options.
#include <array>

#include "capi/api_errors.h"
#include "capi/handles.h"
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

struct SlantOutputs {
    double* stec;
    double* vtec;
    double* pierceLatDeg;
    double* pierceLonDeg;
};

void Store(double* target, double value) {
    if (target != nullptr) *target = value;
}

void EvaluateAlong(const orvane_coefficients* coefficients, const Receiver& receiver,
                   const SatelliteDirection& direction, const ShellModel& shell,
                   const SlantOutputs& out) {
    LineOfSight sight;
    sight.latitudeDeg = receiver.at.latitude;
    sight.longitudeDeg = receiver.at.longitude;
    sight.heightM = receiver.heightM;
    sight.azimuthDeg = direction.azimuthDeg;
    sight.elevationDeg = direction.elevationDeg;
    const PiercePoint pierce = PierceShell(sight, shell);
    const SlantTecValues values = EvaluateSlantTec(coefficients->set, pierce, receiver.at);
    *out.stec = static_cast<double>(values.slant);
    Store(out.vtec, static_cast<double>(values.vertical));
    Store(out.pierceLatDeg, pierce.latitudeDeg);
    Store(out.pierceLonDeg, pierce.longitudeDeg);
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
        orvane::SatelliteDirection direction;
        direction.azimuthDeg = RoundedInput("azimuth_deg", azimuth_deg);
        direction.elevationDeg = RoundedInput("elevation_deg", elevation_deg);
        const orvane::ShellModel model = ShellOf(shell);
        EvaluateAlong(coefficients, rounded, direction, model,
                      {stec, vtec, pierce_lat_deg, pierce_lon_deg});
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
            orvane::DirectionToSatellite(rounded.at.latitude, rounded.at.longitude, rounded.heightM,
                                         {sat_x_m, sat_y_m, sat_z_m});
        const orvane::ShellModel model = ShellOf(shell);
        EvaluateAlong(coefficients, rounded, direction, model,
                      {stec, vtec, pierce_lat_deg, pierce_lon_deg});
    });
}

}  // extern "C"
