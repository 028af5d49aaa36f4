#include "cli/map_picture_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <streambuf>

#include "cli/data_files.h"
#include "cli/errors.h"
#include "cli/number_options.h"
#include "cli/value_texts.h"
#include "formats/gzip_input.h"

namespace orvane::cli {

namespace {

std::optional<double> BoundOption(const char* option, const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto value = static_cast<double>(NumberOption(option, *text));
    if (!std::isfinite(value))
        throw UsageError(std::string(option) + ": " + *text + " is not a finite number");
    return value;
}

std::string BoundText(double value) {
    return ShortestFloatText(static_cast<float>(value));
}

void CheckTecRange(std::optional<double> low, std::optional<double> high) {
    if (low && high && !(*low < *high))
        throw UsageError("--tec-min " + BoundText(*low) + " is not below --tec-max " +
                         BoundText(*high));
    if (!low && high && !(*high > 0))
        throw UsageError("--tec-max " + BoundText(*high) +
                         " is not above 0, where the TEC scale starts (give --tec-min too)");
}

// The smallest step between single-precision values at the magnitude of `value`, the
// resolution of the TEC values a picture shows (2^-149 below the normal range).
double SingleResolutionAt(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= FLT_MIN)) return std::ldexp(1.0, -149);
    return std::ldexp(1.0, std::ilogb(magnitude) - (FLT_MANT_DIG - 1));
}

// Bounds whose difference single precision cannot resolve give a scale without steps: its
// colours and ticks would all stand for one value.
void CheckResolvable(const MapPictureOptionTexts& texts, double low, double high) {
    const double resolution = SingleResolutionAt(std::max(std::fabs(low), std::fabs(high)));
    if (high / 2 - low / 2 >= resolution / 2) return;
    const std::string bounds =
        texts.tecMinimum && texts.tecMaximum
            ? "--tec-min " + *texts.tecMinimum + " and --tec-max " + *texts.tecMaximum
            : "the bounds " + TecText(low) + " and " + TecText(high);
    throw UsageError(bounds + " lie closer together (" + TecText(high - low) +
                     " TECU) than single precision resolves at that magnitude (" +
                     TecText(resolution) +
                     " TECU): the colour scale would have no steps; give bounds further apart");
}

// A difference map's scale is symmetric about 0: one bound gives the other.
void CentreOnZero(std::optional<double>& low, std::optional<double>& high) {
    if (low && !high) high = -*low;
    if (high && !low) low = -*high;
    if (!low) return;
    if (*low != -*high || !(*high > 0))
        throw UsageError(
            "a difference map's colour scale is centred on 0: give --tec-min -M and --tec-max M "
            "with M above 0, or one of them");
}

constexpr std::size_t kMaxCoastlineBytes = std::size_t{64} << 20;

// The whole text, read through the stream's buffer so that a failed read, or one beyond the
// limit, raises its Exception.
std::string CoastlineText(const std::string& path) {
    formats::GzipInputFile file(path, "coastline file", kMaxCoastlineBytes);
    std::streambuf& buffer = *file.Stream().rdbuf();
    std::string text;
    std::array<char, 1 << 16> chunk;
    for (std::streamsize count; (count = buffer.sgetn(chunk.data(), chunk.size())) > 0;)
        text.append(chunk.data(), static_cast<std::size_t>(count));
    return text;
}

std::string CoastlineFile(const std::string& coefficientFile) {
    const std::vector<std::filesystem::path> places =
        DataFileCandidates(kCoastlineFileName, coefficientFile);
    if (const auto found = FirstExisting(places)) return found->string();
    throw Exception("no coastline file found (looked for " + PlacesText(places) +
                    "); give --no-coastlines to draw the map without them");
}

}  // namespace

void AddMapPictureOptions(CLI::App& command, MapPictureOptionTexts& texts) {
    command
        .add_option("--tec-min", texts.tecMinimum,
                    "the low end of the colour scale in TECU (default 0; a difference map: -max)")
        ->type_name("TECU");
    command
        .add_option("--tec-max", texts.tecMaximum,
                    "the high end of the colour scale in TECU (default: from the values), so that "
                    "maps can be compared")
        ->type_name("TECU");
    command.add_flag("--no-coastlines", texts.noCoastlines, "draw the map without land outlines");
}

void ApplyMapPictureOptions(const MapPictureOptionTexts& texts, const std::string& coefficientFile,
                            MapPicture& picture) {
    std::optional<double> low = BoundOption("--tec-min", texts.tecMinimum);
    std::optional<double> high = BoundOption("--tec-max", texts.tecMaximum);
    if (picture.difference) {
        CentreOnZero(low, high);
    } else {
        CheckTecRange(low, high);
    }
    if (low && high) CheckResolvable(texts, *low, *high);
    picture.tecMinimum = low;
    picture.tecMaximum = high;
    if (!texts.noCoastlines) {
        picture.coastlineFile = CoastlineFile(coefficientFile);
        picture.coastlineText = CoastlineText(picture.coastlineFile);
    }
}

std::string MapTitle(const formats::CalendarDate& date, float ut, const F107Choice& f107) {
    return "TEC on " + date.Text() + " at " + ShortestFloatText(ut) + " h UT, F10.7 " +
           F107TitleText(f107);
}

}  // namespace orvane::cli
