// `orvane effective-f107`: the F10.7 at which the model best fits observed TEC (IONEX maps, or
// CSV files of vertical or slant TEC), in one of three forms, with the fit's statistics before
// and after; --output writes the values to a file that the other commands take with
// --effective-f107 FILE.
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/effective_f107_observations.h"
#include "cli/effective_f107_report.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/files.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/shell_options.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "formats/effective_f107_values.h"
#include "formats/timed_effective_f107.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"
#include "platform/float_store.h"

namespace orvane::cli {

using formats::EffectiveF107Form;

namespace {

struct EffectiveOptions {
    std::vector<std::string> observed;
    std::string form = "single";
    std::optional<std::string> basis;
    std::optional<std::string> from, to;
    std::string maxLatitude = "70";
    ShellOptionTexts shell;
    F107OptionTexts f107;
    bool valueOnly = false;
    std::string output;
    std::string coefficientFile = kCoefficientFileName;
    std::optional<std::string> threads;
};

constexpr const char* kEffectiveExamples = R"(Examples:
  orvane effective-f107 codg0080.20i.gz
  orvane effective-f107 codg0080.20i.gz --form latitude --output effective.csv
  orvane effective-f107 codg0080.20i.gz --from 2020-01-08T00:00Z --to 2020-01-08T12:00Z --value-only
  orvane point --lat 45 --lon 50 --time 2020-01-08T12:00Z --f107 $(orvane effective-f107 codg0080.20i.gz --value-only)
  orvane map --time 2020-01-08T15:00Z --effective-f107 effective.csv --persist
  orvane effective-f107 receiver.csv --form per-map --mapping mslm
Observations: IONEX files (every node of every TEC map within --max-lat; the meridian 180 of a
global grid counted once), and CSV files of vertical TEC (time,lat,lon,vtec) or of slant TEC from
a receiver (time,lat,lon,height,azimuth,elevation,stec), mapped to vertical TEC at the pierce
point as orvane slant maps it (--shell-height, --mapping). Plain or gzip-compressed, told apart by
their content. --from and --to (ISO 8601 times, both included) select the maps and rows.
Forms: single (one F10.7), per-map (one per map time; per hour for CSV input), latitude
(f0 + f1 x + f2 x^2 in the modified dip latitude x, or with --basis sin-lat in sin(latitude)).
The fit is least squares through the model itself; values outside 60 to 300, the range over
which the model is kept positive, are refused. "before" is the model at the F10.7 of the table
for each observation's date (or --f107); "after" at the fitted values. A fit to fewer than 20
stations is warned about. --output FILE writes the values with the times they hold for.
)";

EffectiveF107Form FormOption(const std::string& text) {
    return *formats::EffectiveF107FormNamed(text);  // CLI11 checked the name
}

double MaxLatitudeOption(const std::string& text) {
    const long double value = NumberOption("--max-lat", text);
    if (!(value > 0 && value <= 90))
        throw UsageError("--max-lat: " + text + " is not a latitude above 0 and up to 90 degrees");
    return static_cast<double>(value);
}

ObservationSelection Selection(const EffectiveOptions& options) {
    ObservationSelection selection;
    selection.maxLatitude = MaxLatitudeOption(options.maxLatitude);
    if (options.from) selection.from = TimeOption("--from", *options.from);
    if (options.to) selection.to = TimeOption("--to", *options.to);
    if (selection.from && selection.to &&
        formats::SecondsSince1970(*selection.to) < formats::SecondsSince1970(*selection.from))
        throw UsageError("--to: " + *options.to + " is before --from " + *options.from);
    selection.shell = ReadShellOptions(options.shell);
    return selection;
}

// The F10.7 "before" of every observation: --f107, or the table's value of its date (looked up
// once per date), and the text that says which.
std::string SetF107Before(std::vector<formats::TimedTecObservation>& observations, F107Source& f107,
                          bool given) {
    std::map<int64_t, F107Choice> byDate;
    for (formats::TimedTecObservation& o : observations) {
        const int64_t day = o.date.Days().time_since_epoch().count();
        auto found = byDate.find(day);
        if (found == byDate.end())
            found = byDate.emplace(day, f107.ForTime({o.date.month, o.date.day, 0, o.date})).first;
        o.f107Before = found->second.value;
    }
    const F107Choice& first = byDate.begin()->second;
    if (given) return ShortestFloatText(first.value) + " (given with --f107)";
    constexpr std::size_t kNamed = 3;
    std::string text;
    std::size_t named = 0;
    for (const auto& [day, choice] : byDate) {
        if (named == kNamed) {
            text += " and " + std::to_string(byDate.size() - kNamed) + " more days";
            break;
        }
        text +=
            (named++ == 0 ? "" : ", ") + ShortestFloatText(choice.value) + " (" + choice.what + ")";
    }
    return text + " from the F10.7 table " + first.table.string();
}

void CheckOptions(const EffectiveOptions& options, EffectiveF107Form form) {
    if (options.valueOnly && form != EffectiveF107Form::kSingle)
        throw UsageError("--value-only prints the one value of the single form; the " +
                         options.form + " form has more (--output FILE writes them)");
    if (options.basis && form != EffectiveF107Form::kLatitude)
        throw UsageError("--basis is the latitude form's coordinate; give --form latitude");
    for (const std::string& file : options.observed)
        if (SameExistingFile(file, options.output))
            throw UsageError("the output file '" + options.output + "' is an observation file");
}

std::string NoObservationsMessage(const ObservationSet& set) {
    return "no observations to fit F10.7 to: " + std::to_string(set.outside) +
           " maps or rows outside --from/--to, " + std::to_string(set.poleward) +
           " beyond --max-lat, " + std::to_string(set.missing) + " without a value";
}

void RunEffective(const EffectiveOptions& options) {
    const EffectiveF107Form form = FormOption(options.form);
    CheckOptions(options, form);
    const ObservationSelection selection = Selection(options);
    formats::TimedEffectiveF107Request request;
    request.form = form;
    if (options.basis) request.basis = *LatitudeBasisNamed(*options.basis);
    request.threads = ThreadsOptionValue(options.threads);
    F107Source f107(options.f107, options.coefficientFile);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    std::optional<AtomicOutputFile> file;
    if (!options.output.empty()) file.emplace(options.output);

    ObservationSet set = ReadObservations(options.observed, selection);
    if (set.observations.empty()) throw Exception(NoObservationsMessage(set));
    if (form == EffectiveF107Form::kPerMap && set.ionexFiles > 0 && set.csvFiles > 0)
        throw UsageError(
            "--form per-map groups maps by their time and CSV rows by the hour: give IONEX files "
            "or CSV files, not both");
    request.grouping = set.csvFiles > 0 ? formats::EffectiveF107Grouping::kPerHour
                                        : formats::EffectiveF107Grouping::kPerTime;
    const std::string before = SetF107Before(set.observations, f107, options.f107.f107.has_value());
    const formats::TimedEffectiveF107 result =
        formats::FitTimedEffectiveF107(coefficients, set.observations, request);

    if (const std::optional<std::string> warning = FewStationsWarning(result))
        std::cerr << "orvane: " << *warning << '\n';
    if (file) {
        file->Stream() << formats::EffectiveF107ValuesText(result.values);
        file->Commit();
    }
    AtomicOutputFile out("");  // standard output, with write errors reported
    if (options.valueOnly)
        out.Stream() << ShortestFloatText(StoreSingle(result.values.rows.front().f[0])) << '\n';
    else
        out.Stream() << EffectiveF107ReportText({set, result, before, selection.maxLatitude});
    out.Commit();
}

}  // namespace

void AddEffectiveF107Command(CLI::App& app) {
    auto options = std::make_shared<EffectiveOptions>();
    CLI::App* command = app.add_subcommand(
        "effective-f107", "the F10.7 at which the model best fits observed TEC (IONEX or CSV)");
    command->add_option("OBSERVED", options->observed, "IONEX files, or CSV files of TEC")
        ->required()
        ->type_name("FILE");
    command
        ->add_option("--form", options->form,
                     "single (default: one value), per-map (one per map time, or per hour of CSV "
                     "rows) or latitude (f0 + f1 x + f2 x^2 in modified dip latitude)")
        ->check(CLI::IsMember({"single", "per-map", "latitude"}))
        ->type_name("FORM");
    command
        ->add_option("--basis", options->basis,
                     "the latitude form's coordinate: modip (default, the modified dip latitude) "
                     "or sin-lat (the sine of the geographic latitude)")
        ->check(CLI::IsMember({"modip", "sin-lat"}))
        ->type_name("BASIS");
    command->add_option("--from", options->from, "first time of the maps and rows used (ISO 8601)")
        ->type_name("TIME");
    command->add_option("--to", options->to, "last time of the maps and rows used (ISO 8601)")
        ->type_name("TIME");
    command
        ->add_option("--max-lat", options->maxLatitude,
                     "leave out observations poleward of this latitude (default 70: the model "
                     "holds its values beyond +-70)")
        ->type_name("DEG");
    AddShellOptions(*command, options->shell);
    AddF107Options(*command, options->f107, {.effective = false});
    command->add_flag("--value-only", options->valueOnly,
                      "print only the value of the single form (for --f107 $(...))");
    command
        ->add_option("--output", options->output,
                     "also write the values, with the times they hold for, to this file (for "
                     "--effective-f107 FILE)")
        ->type_name("FILE");
    AddCoefficientsOption(*command, options->coefficientFile);
    AddThreadsOption(*command, options->threads);
    command->footer(kEffectiveExamples);
    command->callback([options] { RunEffective(*options); });
}

}  // namespace orvane::cli
