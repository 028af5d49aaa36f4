// `orvane compare`: the model against every node of the TEC maps of observed IONEX files, with the
// statistics of model - observed per file and for all files together.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/comparison_nodes.h"
#include "cli/comparison_output.h"
#include "cli/comparison_pictures.h"
#include "cli/comparison_tables.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/files.h"
#include "cli/ionex_comparison.h"
#include "cli/map_picture_options.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/time_options.h"
#include "formats/ionex_reader.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/atomic_output.h"

namespace orvane::cli {

namespace {

// The options as their texts from the command line; RunCompare turns them into values, so that an
// error can quote what was typed.
struct CompareOptions {
    std::vector<std::string> files;
    std::string coefficientFile = kCoefficientFileName;
    // The help texts name this default as well, so the three change together.
    std::string maxLatitude = "70";
    // An empty optional means the option was not given, which RunCompare and CheckOutputs have to
    // tell apart from any given text.
    std::optional<std::string> from, to, pngDir, threads, digits;
    F107OptionTexts f107;
    std::string format = "text";
    // Empty means that no file of nodes is written.
    std::string output;
    MapPictureOptionTexts picture;
};

// The band edges, the CSV columns and the picture names told here are set by LatitudeBandOf,
// kComparisonCsvHeader and PictureName; a change there needs one here.
constexpr const char* kCompareExamples = R"(Examples:
  orvane compare codg0080.20i.gz                      (F10.7 of each map's date from the table)
  orvane compare codg0080.20i.gz --f107 71.2 --max-lat 60
  orvane compare codg00*.20i.gz --format json         (a table per file and one of all)
  orvane compare codg0080.20i.gz --from 2020-01-08T10:00Z --to 2020-01-08T14:00Z
  orvane compare codg0080.20i.gz --output nodes.csv --png-dir pictures
Every node of every TEC map at |lat| <= --max-lat (default 70: beyond it the model holds its
value at +-70), each meridian once (180 is -180), against the model at the map's epoch (month,
day, UT) and F10.7. Statistics of model - observed in TECU: RMS, bias (the mean), the median of
|model - observed| / observed in percent (nodes of observed TEC 0 left out and counted), the
95th percentile of |model - observed|, the mean observed TEC; over all nodes, per map, per
latitude band of 20 degrees (a node on an edge counts in the band nearer the equator) and by
day (local solar time 06-18 h) and night. Several files: a table each, then one of all together
(its maps grouped by UT of the day).
--format csv: file,group,label,nodes,rms,bias,median_relative_error_percent,relative_excluded,
p95_abs_error,mean_observed,f107,f107_kind; --format json: see the README.
--output FILE: the compared nodes, time,lat,lon,observed,model,difference[,observed_rms][,file].
--png-dir DIR: model - observed of every map, DIR/NAME_YYYY-MM-DD_HHMM.png, on one diverging
scale (or --tec-min / --tec-max, centred on 0).
)";

// Raises UsageError for a latitude out of range or times in the wrong order. A time that was not
// given leaves its field of the selection unset.
formats::IonexSelection Selection(const CompareOptions& options) {
    formats::IonexSelection selection;
    const long double maxLatitude = NumberOption("--max-lat", options.maxLatitude);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(maxLatitude >= 0 && maxLatitude <= 90))
        throw UsageError("--max-lat: " + options.maxLatitude +
                         " is not a latitude from 0 to 90 degrees");
    selection.maxLatitude = static_cast<double>(maxLatitude);
    if (options.from) selection.from = TimeOption("--from", *options.from);
    if (options.to) selection.to = TimeOption("--to", *options.to);
    // Equal times pass, which leaves a selection of a single epoch.
    if (selection.from && selection.to &&
        formats::SecondsSince1970(*selection.to) < formats::SecondsSince1970(*selection.from))
        throw UsageError("--to: " + *options.to + " is before --from " + *options.from);
    return selection;
}

// The checks that need no map data. RunCompare calls this before it opens the output file, so a
// wrong command line leaves no output behind.
void CheckOutputs(const CompareOptions& options) {
    if (options.files.empty())
        throw UsageError(
            "an observed IONEX file is needed: orvane compare OBSERVED.ionex [MORE.ionex ...]");
    // Standard output already carries the statistics; node rows there would run into the table,
    // CSV or JSON.
    if (options.output == "-")
        throw UsageError(
            "--output names the file of the per-node differences; the statistics go to standard "
            "output");
    // Each input is compared with the output, since any of the observed files could be the one
    // written over.
    for (const std::string& file : options.files)
        if (!options.output.empty() && SameExistingFile(file, options.output))
            throw UsageError("the output file '" + options.output + "' is the input file");
    if (!options.pngDir && options.picture.AnyGiven())
        throw UsageError(
            "--tec-min, --tec-max and --no-coastlines are for the pictures of --png-dir");
    // Files of the same name in different folders are a problem only when pictures are drawn, so
    // they are refused only then.
    if (options.pngDir) CheckPictureStems(options.files);
}

// F10.7 for the maps' times: each date's value of the tables looked up once, an effective value
// for each time.
class MapF107 {
public:
    // Keeps a reference, so the source has to outlive this object; RunCompare declares the source
    // first.
    explicit MapF107(F107Source& source) : source_(source) {}

    // The key is the day and, for an effective value only, the UT. Maps of 2020-01-08 (day 18269)
    // with ut 0 and 2 share the key {18269, 0} for table values, so one lookup serves both; with
    // an effective value they have the keys {18269, 0} and {18269, 2}. The time must hold a date,
    // as it is dereferenced unchecked.
    F107Choice operator()(const ModelTime& time) {
        const int64_t days = time.date->Days().time_since_epoch().count();
        const std::pair<int64_t, float> key{days, source_.Effective() ? time.ut : 0.0f};
        if (const auto known = byTime_.find(key); known != byTime_.end()) return known->second;
        // ForTime is called before anything is inserted, so a lookup that throws leaves no entry
        // in the cache.
        return byTime_.emplace(key, source_.ForTime(time)).first->second;
    }

    // Where the values came from, named on stderr in time order once every file is compared (a
    // run that fails says only why).
    void WriteNotes() const {
        std::set<std::string> written;  // an effective value holds for many maps
        // The map sorts by day, then UT, which gives the notes their time order.
        for (const auto& [key, choice] : byTime_) {
            // A choice without a description has no source to name; the tables mark it as "given".
            if (!choice.Described()) continue;
            const std::string note = F107Note(choice);
            if (written.insert(note).second) std::cerr << "orvane: " << note << '\n';
        }
    }

private:
    F107Source& source_;
    std::map<std::pair<int64_t, float>, F107Choice> byTime_;
};

// The option's check admits only text, csv and json, so what is neither csv nor json is text. Only
// the CSV uses `digits`.
std::string TablesText(const std::string& format, std::span<const ComparisonTable> files,
                       const ComparisonTable& all, const ComparisonSettings& settings, int digits) {
    if (format == "csv") return ComparisonCsv(files, all, digits);
    if (format == "json") return ComparisonJson(files, all, settings);
    return ComparisonText(files, all, settings);
}

// Runs from the cheap to the costly: option checks, opening the output, comparing, then writing
// nodes, statistics and pictures. Errors leave as exceptions, so a step that fails stops all that
// follow.
void RunCompare(const CompareOptions& options) {
    const unsigned threads = ThreadsOptionValue(options.threads);
    const int digits = DigitsOptionValue(options.digits);
    // Text has fixed decimals and JSON writes its numbers in full, so without a CSV the option
    // would have no effect; it is refused instead of ignored.
    if (options.digits && options.output.empty() && options.format != "csv")
        throw UsageError("--digits is for the numbers of --format csv and of the nodes' --output");
    const formats::IonexSelection selection = Selection(options);
    CheckOutputs(options);
    MapPicture style;
    if (options.pngDir) {
        style.difference = true;
        ApplyMapPictureOptions(options.picture, options.coefficientFile, style);
    }
    // The folder is not created here. The check stands before the comparison, as the pictures are
    // drawn only at the very end.
    if (options.pngDir && !std::filesystem::is_directory(*options.pngDir))
        throw Exception("--png-dir: '" + *options.pngDir + "' is no folder");
    // Made at once, so that a place that cannot be written fails before the work.
    std::optional<AtomicOutputFile> nodes;
    if (!options.output.empty()) nodes.emplace(options.output);
    F107Source f107Source(options.f107, options.coefficientFile);
    MapF107 f107(f107Source);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);

    std::vector<FileComparison> comparisons;
    // std::ref hands over this very f107 object. A copy would fill its own cache, so dates would
    // be looked up again for each file and WriteNotes below would find nothing to name.
    for (const std::string& name : options.files)
        comparisons.push_back(CompareIonexFile(formats::ReadIonexFile(name), selection,
                                               coefficients, std::ref(f107), threads));
    std::vector<ComparisonTable> tables;
    for (const FileComparison& comparison : comparisons) tables.push_back(TableOfFile(comparison));
    // Built for a single file too, because the JSON has its "all_files" table in every case.
    const ComparisonTable all = TableOfAll(comparisons);
    f107.WriteNotes();

    // The nodes come before the statistics, so an error in writing them ends the run with no table
    // printed.
    if (nodes) {
        WriteComparisonNodes(nodes->Stream(), comparisons, threads, digits);
        nodes->Commit();
    }
    const ComparisonSettings settings{options.coefficientFile, selection.maxLatitude,
                                      selection.from, selection.to};
    AtomicOutputFile out("");  // standard output, with write errors reported
    out.Stream() << TablesText(options.format, tables, all, settings, digits);
    out.Commit();
    // Last, so that a picture that fails leaves the nodes and statistics already written.
    if (options.pngDir) DrawDifferencePictures(comparisons, *options.pngDir, style);
}

}  // namespace

void AddCompareCommand(CLI::App& app) {
    // The options are bound to the fields of this object and filled during parsing, after this
    // function has returned. The callback's copy of the shared pointer keeps the object alive
    // until then.
    auto options = std::make_shared<CompareOptions>();
    CLI::App* command = app.add_subcommand(
        "compare", "the model against the TEC maps of observed IONEX files: RMS, bias, median");
    // Not marked as required: CheckOutputs reports an empty list with its own message.
    command->add_option("OBSERVED", options->files, "observed IONEX files (plain or gzip)")
        ->type_name("OBSERVED.ionex");
    command
        ->add_option("--max-lat", options->maxLatitude,
                     "compare the nodes at |lat| <= this, degrees (default 70)")
        ->type_name("DEG");
    command
        ->add_option("--from", options->from,
                     "the first map epoch taken, ISO 8601 (2020-01-08T06:00Z)")
        ->type_name("TIME");
    command->add_option("--to", options->to, "the last map epoch taken, ISO 8601")
        ->type_name("TIME");
    AddF107Options(*command, options->f107);
    command->add_option("--format", options->format, "text (default), csv or json")
        ->check(CLI::IsMember({"text", "csv", "json"}))
        ->type_name("FORMAT");
    command
        ->add_option("--output", options->output,
                     "also write the per-node differences to this CSV file")
        ->type_name("FILE");
    command
        ->add_option("--png-dir", options->pngDir,
                     "draw model - observed of every map as DIR/NAME_YYYY-MM-DD_HHMM.png")
        ->type_name("DIR");
    AddMapPictureOptions(*command, options->picture);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddThreadsOption(*command, options->threads);
    AddDigitsOption(*command, options->digits);
    command->footer(kCompareExamples);
    command->callback([options] { RunCompare(*options); });
}

}  // namespace orvane::cli
