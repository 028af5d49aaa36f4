// `orvane curve`: TEC at one place along one axis: over the day (UT in steps of 0.25 h), over
// the year (day by day) or over F10.7 (60 to 300), as CSV or as a PNG line plot.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/png_output.h"
#include "cli/value_texts.h"
#include "formats/calendar_date.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

using formats::DateOf;

namespace {

struct CurveOptions {
    std::string latitude, longitude, date;
    std::optional<std::string> ut, f107;
    std::string over = "ut";
    std::string format = "csv";
    std::string output;
    std::string coefficientFile = kCoefficientFileName;
};

constexpr const char* kCurveExamples = R"(Examples:
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --f107 150                  (over the day)
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --f107 150 --ut 12 --over day
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --ut 12 --over f107 --format png --output f107.png
--over ut: UT 0 to 24 h in steps of 0.25 h (needs --f107).  --over day: every day of the year of
--date at --ut (needs --ut and --f107).  --over f107: F10.7 60 to 300 in steps of 1 at --ut on
--date (needs --ut).  The option that is the curve's axis is not given.
)";

struct CurvePoint {
    double x;
    std::string xText;  // the first CSV column(s)
    ModelInputs inputs;
};

struct Curve {
    std::string csvHeader;
    std::string xLabel;
    std::optional<double> xTickStep;
    std::vector<CurvePoint> points;
};

float RequiredFloat(const std::optional<std::string>& text, const char* option,
                    const std::string& over) {
    if (!text) throw UsageError(std::string(option) + " is needed for a curve over " + over);
    return FloatOption(option, *text);
}

void RejectAxisOption(const std::optional<std::string>& text, const char* option,
                      const std::string& over) {
    if (text)
        throw UsageError(std::string(option) + " is the axis of a curve over " + over +
                         "; leave it out");
}

Curve OverUt(ModelInputs at, const CurveOptions& options) {
    RejectAxisOption(options.ut, "--ut", "ut");
    at.f107 = RequiredFloat(options.f107, "--f107", "ut");
    Curve curve{"ut,tec", "UT (hours)", 3.0, {}};
    for (int quarter = 0; quarter <= 96; ++quarter) {
        at.ut = static_cast<float>(quarter) * 0.25f;
        curve.points.push_back({at.ut, FloatText(at.ut), at});
    }
    return curve;
}

Curve OverDay(ModelInputs at, const CalendarDate& date, const CurveOptions& options) {
    at.ut = RequiredFloat(options.ut, "--ut", "day");
    at.f107 = RequiredFloat(options.f107, "--f107", "day");
    Curve curve{"day_of_year,date,tec", "day of " + std::to_string(date.year), std::nullopt, {}};
    const std::chrono::sys_days first = CalendarDate{date.year, 1, 1}.Days();
    const std::chrono::sys_days next = CalendarDate{date.year + 1, 1, 1}.Days();
    int dayOfYear = 1;
    for (std::chrono::sys_days day = first; day < next; day += std::chrono::days(1), ++dayOfYear) {
        const CalendarDate d = DateOf(day);
        at.month = d.month;
        at.day = d.day;
        curve.points.push_back(
            {static_cast<double>(dayOfYear), std::to_string(dayOfYear) + ',' + d.Text(), at});
    }
    return curve;
}

Curve OverF107(ModelInputs at, const CurveOptions& options) {
    RejectAxisOption(options.f107, "--f107", "f107");
    at.ut = RequiredFloat(options.ut, "--ut", "f107");
    Curve curve{"f107,tec", "F10.7 (solar flux units)", std::nullopt, {}};
    for (int flux = 60; flux <= 300; ++flux) {
        at.f107 = static_cast<float>(flux);
        curve.points.push_back({at.f107, std::to_string(flux), at});
    }
    return curve;
}

std::string Title(const CurveOptions& options, const ModelInputs& at) {
    std::string title = "TEC at " + LatitudeText(at.latitude) + " " + LongitudeText(at.longitude);
    if (options.over == "day")
        return title + ", " + *options.ut + " h UT, F10.7 " + *options.f107 + ", through " +
               options.date.substr(0, 4);
    title += " on " + options.date;
    if (options.over == "ut") return title + ", F10.7 " + *options.f107;
    return title + " at " + *options.ut + " h UT";
}

void RunCurve(const CurveOptions& options) {
    const CalendarDate date = DateOption("--date", options.date);
    ModelInputs at;
    at.latitude = FloatOption("--lat", options.latitude);
    at.longitude = FloatOption("--lon", options.longitude);
    at.month = date.month;
    at.day = date.day;
    const Curve curve = options.over == "ut"    ? OverUt(at, options)
                        : options.over == "day" ? OverDay(at, date, options)
                                                : OverF107(at, options);
    const bool png = options.format == "png";
    if (png && options.output.empty())
        throw UsageError("--format png needs --output FILE (\"-\" for standard output)");

    AtomicOutputFile out(options.output);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    std::vector<long double> tec;
    for (const CurvePoint& point : curve.points)
        tec.push_back(EvaluateTec(coefficients, LocateInputs(point.inputs)));

    if (png) {
        CurvePicture picture;
        picture.title = Title(options, at);
        picture.xLabel = curve.xLabel;
        picture.xTickStep = curve.xTickStep;
        for (std::size_t i = 0; i < tec.size(); ++i) {
            picture.x.push_back(curve.points[i].x);
            picture.tec.push_back(static_cast<double>(tec[i]));
        }
        out.Stream() << CurvePng(picture);
    } else {
        std::string text = curve.csvHeader + '\n';
        for (std::size_t i = 0; i < tec.size(); ++i)
            text += curve.points[i].xText + ',' + TecText(tec[i]) + '\n';
        out.Stream() << text;
    }
    out.Commit();
}

}  // namespace

void AddCurveCommand(CLI::App& app) {
    auto options = std::make_shared<CurveOptions>();
    CLI::App* command = app.add_subcommand(
        "curve", "TEC at one place over the day, the year or F10.7 (CSV or PNG)");
    command->add_option("--lat", options->latitude, "latitude in degrees, north positive")
        ->required()
        ->type_name("DEG");
    command->add_option("--lon", options->longitude, "longitude in degrees, east positive")
        ->required()
        ->type_name("DEG");
    AddDateOption(*command, options->date);
    command->add_option("--ut", options->ut, "universal time in hours (for --over day and f107)")
        ->type_name("HOURS");
    command
        ->add_option("--f107", options->f107,
                     "F10.7 solar radio flux index (for --over ut and day)")
        ->type_name("FLUX");
    command->add_option("--over", options->over, "the curve's axis: ut (default), day or f107")
        ->check(CLI::IsMember({"ut", "day", "f107"}))
        ->type_name("AXIS");
    command->add_option("--format", options->format, "csv (default) or png")
        ->check(CLI::IsMember({"csv", "png"}))
        ->type_name("FORMAT");
    AddOutputOption(*command, options->output);
    AddCoefficientsOption(*command, options->coefficientFile);
    command->footer(kCurveExamples);
    command->callback([options] { RunCurve(*options); });
}

}  // namespace orvane::cli
