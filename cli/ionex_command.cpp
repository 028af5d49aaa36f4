// `orvane ionex`: a day of global TEC maps from the model, as an IONEX 1.0 file.
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/progress.h"
#include "cli/value_texts.h"
#include "formats/calendar_date.h"
#include "formats/ionex_writer.h"
#include "model/coefficients.h"
#include "model/tec_grid.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

using formats::IonexAxis;
using formats::IonexEndText;
using formats::IonexHeader;
using formats::IonexHeaderText;
using formats::IonexMapText;

namespace {

struct IonexOptions {
    std::string date, f107;
    std::string interval = "2";
    std::string output;
    std::string coefficientFile = kCoefficientFileName;
};

constexpr const char* kIonexExamples = R"(Examples:
  orvane ionex --date 2026-03-21 --f107 150 --output orv08000.26i
  orvane ionex --date 2026-03-21 --f107 150 --interval 1 > day.inx
Maps at UT 0, interval, ..., 24 h (13 maps at the default 2 h) on the usual global grid:
latitude 87.5 to -87.5 by 2.5 degrees, longitude -180 to 180 by 5 degrees, TEC in 0.1 TECU.
The year of --date only labels the epochs: the model uses month and day. Poleward of 70 degrees
the model holds its values at +-70, so the rows beyond are the model's edge values.
)";

const IonexAxis kLatitudes{87.5, -87.5, -2.5};
const IonexAxis kLongitudes{-180.0, 180.0, 5.0};
constexpr int kSecondsPerDay = 86400;

// The interval in whole seconds; it must divide the day.
int IntervalSeconds(const std::string& text) {
    const long double hours = NumberOption("--interval", text);
    if (!(hours > 0) || hours > 24)
        throw UsageError("--interval: " + text + " is not between 0 (exclusive) and 24 hours");
    const long double seconds = hours * 3600.0L;
    const long double whole = std::round(seconds);
    if (std::fabs(seconds - whole) > 1e-6L || whole < 1 ||
        kSecondsPerDay % static_cast<int>(whole) != 0) {
        throw UsageError("--interval: " + text +
                         " hours does not divide the 24 hours of the day into whole seconds");
    }
    return static_cast<int>(whole);
}

std::vector<float> Nodes(const IonexAxis& axis) {
    std::vector<float> nodes;
    for (std::size_t i = 0; i < axis.NodeCount(); ++i)
        nodes.push_back(static_cast<float>(axis.Node(i)));
    return nodes;
}

std::string CreationDate() {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02d-%s-%02d %02d:%02d", utc.tm_mday, kMonths[utc.tm_mon],
                  utc.tm_year % 100, utc.tm_hour, utc.tm_min);
    return buffer;
}

IonexHeader Header(const CalendarDate& date, float f107, int intervalSeconds) {
    IonexHeader header;
    header.program = "ORVANE 4";
    header.runBy = "orvane ionex";
    header.creationDate = CreationDate();
    header.description = {
        "Global maps of vertical TEC computed from the ORVANE 4",
        "empirical ionosphere model: model values, not observations.",
        "Model inputs: F10.7 " + FloatText(f107) + ", month " + std::to_string(date.month) +
            ", day " + std::to_string(date.day) + ",",
        "and the UT of each map; the year only labels the epochs.",
        "The model holds its values at latitude +-70 degrees: rows",
        "poleward of +-70 repeat the model's values there.",
    };
    header.comments = {"TEC values in 0.1 TECU; 9999 if no value available"};
    header.firstEpoch.date = date;
    header.intervalSeconds = intervalSeconds;
    header.mapCount = kSecondsPerDay / intervalSeconds + 1;
    header.latitude = kLatitudes;
    header.longitude = kLongitudes;
    return header;
}

void RunIonex(const IonexOptions& options) {
    const CalendarDate date = DateOption("--date", options.date);
    const float f107 = FloatOption("--f107", options.f107);
    const int interval = IntervalSeconds(options.interval);
    const IonexHeader header = Header(date, f107, interval);

    AtomicOutputFile out(options.output);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    const TecGridEvaluator grid(coefficients, Nodes(kLatitudes), Nodes(kLongitudes), date.month,
                                date.day, f107);
    out.Stream() << IonexHeaderText(header);
    Progress progress("ionex maps");
    for (int map = 0; map < header.mapCount; ++map) {
        const float ut = static_cast<float>(static_cast<long double>(map) * interval / 3600.0L);
        const std::vector<long double> tec = grid.EvaluateAt(ut);
        out.Stream() << IonexMapText(header, map, tec);
        progress.Update(static_cast<std::size_t>(map + 1),
                        static_cast<std::size_t>(header.mapCount));
    }
    out.Stream() << IonexEndText();
    out.Commit();
}

}  // namespace

void AddIonexCommand(CLI::App& app) {
    auto options = std::make_shared<IonexOptions>();
    CLI::App* command =
        app.add_subcommand("ionex", "a day of global TEC maps as an IONEX 1.0 file");
    AddDateOption(*command, options->date);
    command->add_option("--f107", options->f107, "F10.7 solar radio flux index")
        ->required()
        ->type_name("FLUX");
    command
        ->add_option("--interval", options->interval, "hours between maps, dividing 24 (default 2)")
        ->type_name("HOURS");
    AddOutputOption(*command, options->output);
    AddCoefficientsOption(*command, options->coefficientFile);
    command->footer(kIonexExamples);
    command->callback([options] { RunIonex(*options); });
}

}  // namespace orvane::cli
