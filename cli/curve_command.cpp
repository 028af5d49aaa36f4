// `orvane curve`: TEC at one place along one axis: over the day (UT in steps of 0.25 h), over
// the year (day by day) or over F10.7 (60 to 300), as CSV or as a PNG line plot; with a line of
// sight (--elevation, --azimuth) the slant TEC beside the vertical one, and with --delay the
// group delays.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/group_delay.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/pictures.h"
#include "cli/shell_options.h"
#include "cli/sight_options.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "formats/calendar_date.h"
#include "model/coefficients.h"
#include "model/fitted_f107_range.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"
#include "platform/float_store.h"

namespace orvane::cli {

using formats::DateOf;

namespace {

struct CurveOptions {
    std::string latitude, longitude;
    TimeOptionTexts time;
    F107OptionTexts f107;
    SightOptionTexts sight;
    ShellOptionTexts shell;
    std::optional<std::string> delay;
    std::string over = "ut";
    std::string format = "csv";
    std::string output;
    std::string coefficientFile = kCoefficientFileName;
    bool localTime = false;
    std::optional<std::string> digits;
};

constexpr const char* kCurveExamples = R"(Examples:
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --f107 150                  (over the day)
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --f107 150 --ut 12 --over day
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --ut 12 --over f107 --format png --output f107.png
  orvane curve --lat 45 --lon 50 --date 2017-01-01 --elevation 20 --azimuth 120 --delay L1 --format png --output slant.png
  orvane curve --lat 45 --lon 50 --date 2026-03-21 --f107 150 --local-time --format png --output day.png
--over ut: UT 0 to 24 h in steps of 0.25 h on --date.  --over day: every day of the year of
--date at --ut (or of --time).  --over f107: F10.7 60 to 300 in steps of 1 at --ut on --date (or
at --time).  The option that is the curve's axis is not given. Without --f107 the F10.7 of the
date (over the year: of each day) is taken from the F10.7 table. --elevation and --azimuth add
the TEC along that line of sight (column stec; see orvane slant); --delay FREQ adds the group
delays (delay_m, slant_delay_m) and draws them in place of TEC. --local-time (over ut) adds the
local solar time, UT + longitude / 15 h (column local_time, and an axis along the picture's top).
)";

struct CurvePoint {
    double x;
    std::string xText;  // the first CSV column(s)
    ModelInputs inputs;
    std::string f107Text;  // the F10.7 used, when it came from the table day by day
    // The point's own F10.7 (from the table day by day, or an effective value), taken at the
    // place, and for the slant TEC at the pierce point, once the line of sight is known.
    std::optional<F107Choice> f107;
    float slantF107 = 0;
};

struct Curve {
    std::string xHeader;
    std::string xLabel;
    std::optional<double> xTickStep;
    std::vector<CurvePoint> points;
    bool f107Column = false;
    std::vector<CurveTick> xTicks;  // named ticks (the months of a year)
};

void RejectAxisOption(bool given, const char* option, const std::string& over) {
    if (given)
        throw UsageError(std::string(option) + " is the axis of a curve over " + over +
                         "; leave it out");
}

// The date and, for the curves that are not over the day, the UT.
ModelTime ReadCurveTime(const CurveOptions& options) {
    const TimeOptionTexts& time = options.time;
    if (options.over == "ut") {
        RejectAxisOption(time.ut.has_value(), "--ut", "ut");
        if (time.time)
            throw UsageError("--time gives the UT, the axis of a curve over ut; give --date");
        if (!time.date) throw UsageError("--date is needed for a curve over ut");
        const CalendarDate date = DateOption("--date", *time.date);
        return {date.month, date.day, 0, date};
    }
    if (!time.time && !time.ut) throw UsageError("--ut is needed for a curve over " + options.over);
    return ReadTimeOptions(time);
}

// With an effective F10.7 (`effective`), each UT takes the value of its own time on `date`.
Curve OverUt(ModelInputs at, const CalendarDate& date, F107Source* effective) {
    Curve curve;
    curve.xHeader = "ut";
    curve.xLabel = "UT (hours)";
    curve.xTickStep = 3.0;
    curve.f107Column = effective != nullptr;
    for (int quarter = 0; quarter <= 96; ++quarter) {
        at.ut = static_cast<float>(quarter) * 0.25f;
        CurvePoint point{at.ut, ShortestFloatText(at.ut), at, {}, {}, at.f107};
        if (effective != nullptr) point.f107 = effective->ForTime({at.month, at.day, at.ut, date});
        curve.points.push_back(std::move(point));
    }
    return curve;
}

// The first day of each month along the axis of days of the year, named "Jan" to "Dec".
std::vector<CurveTick> MonthTicks(int year) {
    static const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::chrono::sys_days first = CalendarDate{year, 1, 1}.Days();
    std::vector<CurveTick> ticks;
    for (int month = 1; month <= 12; ++month) {
        const auto dayOfYear = (CalendarDate{year, month, 1}.Days() - first).count() + 1;
        ticks.push_back({static_cast<double>(dayOfYear), kMonthNames[month - 1]});
    }
    return ticks;
}

// Local solar time in hours, 0 to 24: UT + longitude / 15.
long double LocalTime(float ut, float longitude) {
    const long double hours = std::fmod(ut + longitude / 15.0L, 24.0L);
    return hours < 0 ? hours + 24 : hours;
}

Curve OverDay(ModelInputs at, const CalendarDate& date, F107Source& f107, bool f107Given) {
    Curve curve;
    curve.xHeader = "day_of_year,date";
    curve.xLabel = "date in " + std::to_string(date.year);
    curve.xTicks = MonthTicks(date.year);
    curve.f107Column = !f107Given;
    const std::chrono::sys_days first = CalendarDate{date.year, 1, 1}.Days();
    const std::chrono::sys_days next = CalendarDate{date.year + 1, 1, 1}.Days();
    int dayOfYear = 1;
    for (std::chrono::sys_days day = first; day < next; day += std::chrono::days(1), ++dayOfYear) {
        const CalendarDate d = DateOf(day);
        at.month = d.month;
        at.day = d.day;
        CurvePoint point{static_cast<double>(dayOfYear),
                         std::to_string(dayOfYear) + ',' + d.Text(),
                         at,
                         {},
                         {},
                         at.f107};
        if (!f107Given) point.f107 = f107.ForTime({d.month, d.day, at.ut, d});
        curve.points.push_back(std::move(point));
    }
    return curve;
}

Curve OverF107(ModelInputs at) {
    Curve curve;
    curve.xHeader = "f107";
    curve.xLabel = "F10.7 (solar flux units)";
    for (int flux = 60; flux <= 300; ++flux) {
        at.f107 = static_cast<float>(flux);
        curve.points.push_back({at.f107, std::to_string(flux), at, {}, {}, at.f107});
    }
    return curve;
}

// Each point's own F10.7 at the place, and at the pierce point for the slant TEC.
void TakeF107AtThePlaces(Curve& curve, const std::optional<PiercePoint>& pierce) {
    for (CurvePoint& point : curve.points) {
        if (!point.f107) continue;
        point.inputs.f107 = point.f107->At(point.inputs.latitude, point.inputs.longitude);
        point.f107Text = ShortestFloatText(point.inputs.f107);
        point.slantF107 = pierce ? point.f107->At(StoreSingle(pierce->latitudeDeg),
                                                  StoreSingle(pierce->longitudeDeg))
                                 : point.inputs.f107;
    }
}

std::string Title(const CurveOptions& options, const ModelInputs& at, const ModelTime& time,
                  const std::string& f107Text) {
    const std::string quantity = options.delay ? *options.delay + " delay" : "TEC";
    std::string title =
        quantity + " at " + LatitudeText(at.latitude) + " " + LongitudeText(at.longitude);
    const std::string date = time.date ? time.date->Text() : "";
    if (options.over == "day")
        return title + ", " + ShortestFloatText(time.ut) + " h UT, F10.7 " + f107Text +
               ", through " + date.substr(0, 4);
    title += " on " + date;
    if (options.over == "ut") return title + ", F10.7 " + f107Text;
    return title + " at " + ShortestFloatText(time.ut) + " h UT";
}

// The legend of the slant curve: "slant, elevation 20°, azimuth 120°, shell 450 km".
std::string SightText(const LineOfSight& sight, const ShellModel& shell) {
    return "slant, elevation " + ShortestFloatText(static_cast<float>(sight.elevationDeg)) +
           "\u00B0, azimuth " + ShortestFloatText(static_cast<float>(sight.azimuthDeg)) +
           "\u00B0, shell " + ShortestFloatText(static_cast<float>(shell.shellHeightKm)) + " km" +
           (shell.mapping == MappingFunction::kModifiedSingleLayer ? " (mslm)" : "");
}

// The values of the curve: vertical TEC at the place and, with a line of sight, slant TEC.
struct CurveValues {
    std::vector<long double> tec, stec;
};

CurveValues Evaluate(const Curve& curve, const CoefficientSet& coefficients,
                     const std::optional<PiercePoint>& pierce) {
    CurveValues values;
    for (const CurvePoint& point : curve.points) {
        values.tec.push_back(EvaluateTec(coefficients, LocateInputs(point.inputs)));
        if (pierce) {
            ModelInputs slant = point.inputs;
            slant.f107 = point.slantF107;
            values.stec.push_back(SlantTec(coefficients, *pierce, slant));
        }
    }
    return values;
}

// `frequency` 0: no delays. `longitude`: the place of a local-time column. `digits`: those of the
// TEC and delay columns.
std::string CsvText(const Curve& curve, const CurveValues& values, long double frequency,
                    std::optional<float> longitude, int digits) {
    const bool slant = !values.stec.empty();
    std::string text = curve.xHeader + (longitude ? ",local_time" : "") +
                       (curve.f107Column ? ",f107_used" : "") + ",tec" + (slant ? ",stec" : "") +
                       (frequency ? ",delay_m" : "") +
                       (frequency && slant ? ",slant_delay_m" : "") + '\n';
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        text += curve.points[i].xText;
        if (longitude) text += ',' + TecText(LocalTime(curve.points[i].inputs.ut, *longitude));
        if (curve.f107Column) text += ',' + curve.points[i].f107Text;
        text += ',' + TecText(values.tec[i], digits);
        if (slant) text += ',' + TecText(values.stec[i], digits);
        if (frequency) {
            text += ',' + TecText(GroupDelayMetres(values.tec[i], frequency), digits);
            if (slant) text += ',' + TecText(GroupDelayMetres(values.stec[i], frequency), digits);
        }
        text += '\n';
    }
    return text;
}

// The F10.7 levels the coefficients were fitted to, shaded beyond on a curve over F10.7.
CurveRange FittedF107Span() {
    return {kFittedF107Range.low, kFittedF107Range.high,
            "beyond the fitted F10.7 range, " + ShortestFloatText(kFittedF107Range.low) + " to " +
                ShortestFloatText(kFittedF107Range.high)};
}

std::vector<double> Plotted(const std::vector<long double>& tec, long double frequency) {
    std::vector<double> y;
    for (const long double value : tec)
        y.push_back(
            static_cast<double>(frequency > 0 ? GroupDelayMetres(value, frequency) : value));
    return y;
}

void RunCurve(const CurveOptions& options) {
    ModelInputs at;
    at.latitude = FloatOption("--lat", options.latitude);
    at.longitude = FloatOption("--lon", options.longitude);
    const ModelTime time = ReadCurveTime(options);
    at.month = time.month;
    at.day = time.day;
    at.ut = time.ut;
    F107Source f107(options.f107, options.coefficientFile);
    if (options.over == "f107") {
        RejectAxisOption(options.f107.f107.has_value(), "--f107", "f107");
        RejectAxisOption(f107.Effective(), "--effective-f107", "f107");
    }
    F107Choice choice;
    if (options.over == "ut" && !f107.Effective()) {
        choice = f107.ForTime(time);
        at.f107 = choice.value;
    } else if (options.over == "day" && options.f107.f107) {
        choice = f107.ForTime(time);
        at.f107 = choice.value;
    }
    std::string f107Title =
        options.f107.f107 ? *options.f107.f107 : F107TitleText(choice);  // as the user wrote it
    if (f107.Effective())
        f107Title = "effective (" + *options.f107.effective + ")";
    else if (options.over == "day" && !options.f107.f107)
        f107Title = "of each day (" + f107.KindName() + ")";

    std::optional<PiercePoint> pierce;
    std::string sightText;
    if (options.sight.azimuth || options.sight.elevation) {
        const LineOfSight sight = ReadLineOfSight(options.sight, at.latitude, at.longitude);
        const ShellModel shell = ReadShellOptions(options.shell);
        pierce = PierceShell(sight, shell);
        sightText = SightText(sight, shell);
    }
    if (options.delay && options.delay->find(',') != std::string::npos)
        throw UsageError(
            "--delay: a curve draws the delay of one frequency; give one (such as "
            "--delay L1), or one curve for each");
    const long double frequency = options.delay ? ParseDelayFrequency(*options.delay) : 0;

    Curve curve = options.over == "ut" ? OverUt(at, *time.date, f107.Effective() ? &f107 : nullptr)
                  : options.over == "day"
                      ? OverDay(at, *time.date, f107, options.f107.f107.has_value())
                      : OverF107(at);
    TakeF107AtThePlaces(curve, pierce);
    const bool png = options.format == "png";
    if (png && options.output.empty())
        throw UsageError("--format png needs --output FILE (\"-\" for standard output)");
    if (png && options.digits)
        throw UsageError("--digits is for the numbers of the CSV, not --format png");
    const int digits = DigitsOptionValue(options.digits);
    if (options.localTime && options.over != "ut")
        throw UsageError("--local-time is for a curve over ut");
    const std::optional<float> localTimeAt =
        options.localTime ? std::optional<float>(at.longitude) : std::nullopt;

    AtomicOutputFile out(options.output);
    const CurveValues values = Evaluate(curve, LoadCoefficients(options.coefficientFile), pierce);
    if (png) {
        CurvePicture picture;
        picture.title = Title(options, at, time, f107Title);
        picture.xLabel = curve.xLabel;
        picture.xTickStep = curve.xTickStep;
        picture.xTicks = curve.xTicks;
        if (localTimeAt) picture.localTimeOffset = static_cast<double>(LocalTime(0, *localTimeAt));
        picture.yLabel = options.delay ? "group delay at " + *options.delay + " (m)" : "TEC (TECU)";
        for (const CurvePoint& point : curve.points) picture.x.push_back(point.x);
        picture.series.push_back({pierce ? "vertical" : "TEC", Plotted(values.tec, frequency)});
        if (pierce) picture.series.push_back({sightText, Plotted(values.stec, frequency)});
        if (options.over == "f107") picture.trustedX = FittedF107Span();
        out.Stream() << CurvePng(picture);
    } else {
        out.Stream() << CsvText(curve, values, frequency, localTimeAt, digits);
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
    AddTimeOptions(*command, options->time, {.monthAndDay = false});
    AddF107Options(*command, options->f107);
    command->add_option("--over", options->over, "the curve's axis: ut (default), day or f107")
        ->check(CLI::IsMember({"ut", "day", "f107"}))
        ->type_name("AXIS");
    AddSightOptions(*command, options->sight, false);
    AddShellOptions(*command, options->shell);
    AddDelayOption(*command, options->delay);
    command->add_flag("--local-time", options->localTime,
                      "over ut: add the local solar time, UT + longitude / 15 h");
    command->add_option("--format", options->format, "csv (default) or png")
        ->check(CLI::IsMember({"csv", "png"}))
        ->type_name("FORMAT");
    AddOutputOption(*command, options->output);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddDigitsOption(*command, options->digits);
    command->footer(kCurveExamples);
    command->callback([options] { RunCurve(*options); });
}

}  // namespace orvane::cli
