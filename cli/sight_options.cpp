#include "cli/sight_options.h"

#include <CLI/CLI.hpp>
#include <array>

#include "cli/errors.h"
#include "cli/number_options.h"

namespace orvane::cli {

void AddSightOptions(CLI::App& command, SightOptionTexts& texts, bool satellite) {
    command
        .add_option("--height", texts.height,
                    "receiver height in metres (default 0; above the sphere of the shell model, "
                    "or the ellipsoidal height with --satellite)")
        ->type_name("M");
    command
        .add_option("--azimuth", texts.azimuth,
                    "azimuth of the line of sight in degrees, clockwise from north")
        ->type_name("DEG");
    command
        .add_option("--elevation", texts.elevation,
                    "elevation of the line of sight in degrees, 0 (horizon) to 90 (zenith)")
        ->type_name("DEG");
    if (!satellite) return;
    command
        .add_option("--satellite", texts.satellite,
                    "satellite position X,Y,Z in metres (ECEF, WGS-84; km with --position-unit "
                    "km), instead of --azimuth and --elevation: the direction is computed from "
                    "the receiver's geodetic latitude, longitude and --height; the shell model "
                    "itself is spherical")
        ->type_name("X,Y,Z");
}

double ReadHeightOption(const SightOptionTexts& texts) {
    return texts.height ? FloatOption("--height", *texts.height) : 0.0;
}

SatelliteDirection ReadDirectionOptions(const SightOptionTexts& texts, float latitude,
                                        float longitude, double heightM, PositionUnit unit) {
    if (texts.satellite) {
        if (texts.azimuth || texts.elevation)
            throw UsageError(
                "--satellite gives the direction: leave out --azimuth and --elevation");
        const std::array<double, 3> satellite =
            EcefOption("--satellite", *texts.satellite, unit, "The satellite");
        try {
            return DirectionToSatellite(latitude, longitude, heightM, satellite);
        } catch (const UsageError&) {
            throw;
        } catch (const Exception& error) {
            throw UsageError("--satellite: " + error.Message());
        }
    }
    if (!texts.azimuth || !texts.elevation)
        throw UsageError(
            "the direction is missing: give --azimuth and --elevation, or --satellite");
    return {FloatOption("--azimuth", *texts.azimuth), FloatOption("--elevation", *texts.elevation)};
}

LineOfSight ReadLineOfSight(const SightOptionTexts& texts, float latitude, float longitude) {
    LineOfSight sight;
    sight.latitudeDeg = latitude;
    sight.longitudeDeg = longitude;
    sight.heightM = ReadHeightOption(texts);
    const SatelliteDirection direction =
        ReadDirectionOptions(texts, latitude, longitude, sight.heightM, PositionUnit::kMetre);
    sight.azimuthDeg = direction.azimuthDeg;
    sight.elevationDeg = direction.elevationDeg;
    return sight;
}

}  // namespace orvane::cli
