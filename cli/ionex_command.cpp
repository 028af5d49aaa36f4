// `orvane ionex`: a day of global TEC maps from the model, as an IONEX 1.0 file; with --png-dir
// also each map as a picture, all on one colour scale.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/files.h"
#include "cli/ionex_day_maps.h"
#include "cli/ionex_files.h"
#include "cli/ionex_names.h"
#include "cli/map_picture_options.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/pictures.h"
#include "cli/value_texts.h"
#include "formats/calendar_date.h"
#include "formats/ionex_writer.h"
#include "model/coefficients.h"
#include "model/line_of_sight.h"

namespace orvane::cli {

using formats::IonexAxis;
using formats::IonexEndText;
using formats::IonexHeader;
using formats::IonexHeaderText;
using formats::IonexMapText;

namespace {

struct IonexOptions {
    std::optional<std::string> date, from, to, outputDir, pngDir;
    bool longNames = false;
    MapPictureOptionTexts picture;
    F107OptionTexts f107;
    std::string interval = "2";
    std::string output;
    std::string coefficientFile = kCoefficientFileName;
    std::optional<std::string> threads;
    bool noRms = false;
};

constexpr const char* kIonexExamples = R"(Examples:
  orvane ionex --date 2026-03-21 --f107 150 --output orvg0800.26i
  orvane ionex --date 2026-03-21 --f107 150 --interval 1 > orvg0800.26i
  orvane ionex --from 2017-01-01 --to 2017-01-31 --output-dir maps     (F10.7 from the table)
  orvane ionex --date 2026-03-21 --f107 150 --output-dir maps --png-dir pictures
With --from and --to, one file per day in --output-dir (default: the current folder), named
orvgDDD0.YYi (g for global maps, DDD the day of the year, YY the year), each as --date writes
it; readers such as RTKLIB take an IONEX file by this .YYi ending. These names repeat every 100
years, so a longer range is refused; --long-names names the files
ORV0OPSPRD_YYYYDDD0000_01D_02H_GIM.INX (the IGS long names; 02H the interval), for any range.
--output-dir and --png-dir are created (with their parents) when missing.
Maps at UT 0, interval, ..., 24 h (13 maps at the default 2 h) on the usual global grid:
latitude 87.5 to -87.5 by 2.5 degrees, longitude -180 to 180 by 5 degrees, TEC in 0.1 TECU.
The last map, 24:00, is the model at 00:00 of the next day with that day's month, day and
F10.7: the first map of the next day's file, so that the files of consecutive days agree.
After the TEC maps, RMS maps give the model's one-sigma uncertainty at every node (--no-rms
leaves them out).
The year of --date only labels the epochs: the model uses month and day. Poleward of 70 degrees
the model holds its values at +-70, so the rows beyond are the model's edge values.
--png-dir DIR also draws every map as DIR/YYYY-MM-DD_HHMM.png (the UT of the map; the last map
of a day is _2400), all on one colour scale: 0 to the largest TEC of all maps of the run, or
--tec-min and --tec-max.
)";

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

// The content columns of a header record.
constexpr std::size_t kRecordWidth = 60;

// `text` in COMMENT lines of at most 60 characters, broken at blanks.
std::vector<std::string> WrappedComment(const std::string& text) {
    constexpr std::size_t kWidth = kRecordWidth;
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::string word =
            text.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        start = blank == std::string::npos ? text.size() : blank + 1;
        if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word.substr(0, kWidth);
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The model input F10.7 of a map in a day's DESCRIPTION: the value, or "effective" for values
// from a file of effective F10.7, which the COMMENT lines give.
std::string F107Description(const F107Choice& map) {
    if (map.effective) return "effective (see COMMENT)";
    return ShortestFloatText(map.value);
}

// "Model inputs: F10.7 150, month 3, day 21," in one DESCRIPTION line, or in two, broken before
// the month, where one would not fit the record (an effective F10.7 from the 10th of a month).
std::vector<std::string> ModelInputLines(const F107Choice& map, const CalendarDate& date) {
    const std::string inputs = "Model inputs: F10.7 " + F107Description(map) + ",";
    const std::string day =
        "month " + std::to_string(date.month) + ", day " + std::to_string(date.day) + ",";
    if (inputs.size() + 1 + day.size() <= kRecordWidth) return {inputs + " " + day};
    return {inputs, day};
}

// The COMMENT lines of where F10.7 came from: the table's value of the day, or for effective
// values each run of maps that share one.
std::vector<std::string> F107Comments(const std::vector<F107Choice>& maps, int intervalSeconds) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& text) {
        for (std::string& line : WrappedComment(text)) lines.push_back(std::move(line));
    };
    const F107Choice& first = maps.front();
    if (!first.effective) {
        if (!first.fromTable) return lines;
        add("F10.7 " + ShortestFloatText(first.value) + ": " + first.what + " (table)");
        const F107Choice& last = maps.back();
        add("Map 24:00 UT (00:00 of the next day): F10.7 " + ShortestFloatText(last.value) + ": " +
            last.what + " (table)");
        return lines;
    }
    auto same = [](const F107Choice& a, const F107Choice& b) {
        return a.effective->lookup.row == b.effective->lookup.row &&
               a.effective->lookup.persisted == b.effective->lookup.persisted;
    };
    auto clock = [&](std::size_t map) {
        const int seconds = static_cast<int>(map) * intervalSeconds;
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 3600, seconds / 60 % 60);
        return std::string(text);
    };
    for (std::size_t begin = 0; begin < maps.size();) {
        std::size_t end = begin + 1;
        while (end < maps.size() && same(maps[begin], maps[end])) ++end;
        const std::string which = end - begin == 1
                                      ? "Map " + clock(begin)
                                      : "Maps " + clock(begin) + " to " + clock(end - 1);
        add(which + " UT: " + F107Note(maps[begin]));
        begin = end;
    }
    return lines;
}

IonexHeader Header(const CalendarDate& date, const std::vector<F107Choice>& maps,
                   int intervalSeconds, bool rms) {
    const ModelTime next = MapMoment(date, kSecondsPerDay / intervalSeconds, intervalSeconds);
    IonexHeader header;
    header.program = "ORVANE 4";
    header.runBy = "orvane ionex";
    header.creationDate = CreationDate();
    header.description = {"Global maps of vertical TEC computed from the ORVANE 4",
                          "empirical ionosphere model: model values, not observations."};
    for (std::string& line : ModelInputLines(maps.front(), date))
        header.description.push_back(std::move(line));
    header.description.insert(
        header.description.end(),
        {"and the UT of each map; the year only labels the epochs.",
         "The last map is 00:00 of the next day: month " + std::to_string(next.month) + ", day " +
             std::to_string(next.day) + ",",
         "F10.7 " + F107Description(maps.back()) + ", as the next day's first map.",
         "The model holds its values at latitude +-70 degrees: rows",
         "poleward of +-70 repeat the model's values there."});
    header.comments = {"TEC values in 0.1 TECU; 9999 if no value available"};
    if (rms) {
        header.comments.push_back("RMS maps: the model's one-sigma uncertainty against the");
        header.comments.push_back("observed sky, calibrated on solar-minimum days (see README)");
    }
    for (std::string& line : F107Comments(maps, intervalSeconds))
        header.comments.push_back(std::move(line));
    // The shell and factor that `slant` and `batch` take by default (slm: M = 1/cos z' on the
    // 450 km shell), which a reader of the maps applies to take a line of sight from them.
    header.height = DefaultShell(MappingFunction::kSingleLayer).shellHeightKm;
    header.mappingFunction = "COSZ";
    header.firstEpoch.date = date;
    header.intervalSeconds = intervalSeconds;
    header.mapCount = kSecondsPerDay / intervalSeconds + 1;
    header.latitude = kIonexLatitudes;
    header.longitude = kIonexLongitudes;
    return header;
}

// The F10.7 of every map of a day at its instant (MapMoment): the given value, or the table's
// value of the day (of the next day for the last map), or the effective value of each map's time.
// A next day that no table holds is an error that says why it is needed.
std::vector<F107Choice> MapF107(const CalendarDate& date, int interval, F107Source& f107) {
    const int last = kSecondsPerDay / interval;
    std::vector<F107Choice> choices;
    for (int map = 0; map < last; ++map) {
        const bool sameDayValue = map > 0 && !f107.Effective();
        choices.push_back(sameDayValue ? choices.front()
                                       : f107.ForTime(MapMoment(date, map, interval)));
    }
    const ModelTime next = MapMoment(date, last, interval);
    try {
        choices.push_back(f107.ForTime(next));
    } catch (const UsageError& error) {
        throw UsageError(error.Message() + " (the last map of " + date.Text() +
                         ", 24:00 UT, is 00:00 of " + next.date->Text() +
                         " and takes that day's F10.7)");
    }
    return choices;
}

// Two days of the run whose files would have one name (short names repeat every 100 years): the
// later would overwrite the earlier.
void RefuseRepeatedNames(const std::vector<IonexDay>& days) {
    std::map<std::string, CalendarDate> first;
    for (const IonexDay& day : days) {
        const auto [place, added] = first.emplace(day.output, day.date);
        if (added) continue;
        throw UsageError("the day files of " + place->second.Text() + " and " + day.date.Text() +
                         " would both be " + day.output +
                         " (the short names repeat every 100 years): give a range of less than "
                         "100 years, or --long-names");
    }
}

// The days to write, with their F10.7 and files; every name is checked and every F10.7 looked up
// before any file is written, so that a day outside the table stops the run before it begins.
std::vector<IonexDay> PlanDays(const IonexOptions& options, int intervalSeconds, F107Source& f107) {
    if (options.date && (options.from || options.to))
        throw UsageError("--date is one day, --from and --to a range: give one of them");
    if (!options.date && !(options.from && options.to))
        throw UsageError("the day is missing: give --date, or --from and --to");
    const bool named = options.outputDir || !options.date;
    if (named && !options.output.empty())
        throw UsageError(
            "--output is the file of one day; with --from and --to or --output-dir "
            "the files are named by their day");
    if (!named && options.longNames)
        throw UsageError("--long-names names the day files of --output-dir or of a range");
    const IonexNaming naming = options.longNames ? IonexNaming::kLong : IonexNaming::kShort;
    const CalendarDate first = DateOption(options.date ? "--date" : "--from",
                                          options.date ? *options.date : *options.from);
    const CalendarDate last = options.date ? first : DateOption("--to", *options.to);
    if (last.Days() < first.Days())
        throw UsageError("--to: " + last.Text() + " is before --from " + first.Text());
    const std::filesystem::path folder = options.outputDir.value_or(".");
    std::vector<IonexDay> days;
    for (auto day = first.Days(); day <= last.Days(); day += std::chrono::days(1)) {
        const CalendarDate date = formats::DateOf(day);
        const std::string output =
            named ? (folder / IonexDayFileName(date, intervalSeconds, naming)).string()
                  : options.output;
        days.push_back({date, {}, output});
    }
    if (named) RefuseRepeatedNames(days);
    for (IonexDay& day : days) day.maps = MapF107(day.date, intervalSeconds, f107);
    return days;
}

void RunIonex(const IonexOptions& options) {
    const int interval = IntervalSeconds(options.interval);
    const unsigned threads = ThreadsOptionValue(options.threads);
    F107Source f107(options.f107, options.coefficientFile);
    const std::vector<IonexDay> days = PlanDays(options, interval, f107);
    if (!options.pngDir && options.picture.AnyGiven())
        throw UsageError(
            "--tec-min, --tec-max and --no-coastlines are for the pictures of --png-dir");
    MapPicture style;
    if (options.pngDir) ApplyMapPictureOptions(options.picture, options.coefficientFile, style);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    // Every folder is there before the first file is written.
    if (options.outputDir) CreateOutputFolder("--output-dir", *options.outputDir);
    if (options.pngDir) CreateOutputFolder("--png-dir", *options.pngDir);
    const IonexRun run{
        days, interval, !options.noRms, coefficients, threads, [&](const IonexDay& day) {
            return Header(day.date, day.maps, interval, !options.noRms);
        }};
    const long double largest = WriteIonexDays(run);
    if (!options.pngDir) return;
    style.rangeIncludes = {static_cast<double>(largest)};
    DrawIonexPictures(run, *options.pngDir, style);
}

}  // namespace

void AddIonexCommand(CLI::App& app) {
    auto options = std::make_shared<IonexOptions>();
    CLI::App* command =
        app.add_subcommand("ionex", "a day of global TEC maps as an IONEX 1.0 file");
    command->add_option("--date", options->date, "the day YYYY-MM-DD of the maps")
        ->type_name("DATE");
    command->add_option("--from", options->from, "first day YYYY-MM-DD of a range, with --to")
        ->type_name("DATE");
    command->add_option("--to", options->to, "last day YYYY-MM-DD of the range")->type_name("DATE");
    command
        ->add_option("--output-dir", options->outputDir,
                     "folder of the day files orvgDDD0.YYi (default: the current folder; created "
                     "when missing)")
        ->type_name("DIR");
    command->add_flag("--long-names", options->longNames,
                      "name the day files by the IGS long names "
                      "ORV0OPSPRD_YYYYDDD0000_01D_02H_GIM.INX, unique for any range");
    AddF107Options(*command, options->f107);
    command
        ->add_option("--png-dir", options->pngDir,
                     "also draw every map as a picture DIR/YYYY-MM-DD_HHMM.png, all on one scale "
                     "(DIR created when missing)")
        ->type_name("DIR");
    AddMapPictureOptions(*command, options->picture);
    command
        ->add_option("--interval", options->interval, "hours between maps, dividing 24 (default 2)")
        ->type_name("HOURS");
    AddOutputOption(*command, options->output);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddThreadsOption(*command, options->threads);
    command->add_flag("--no-rms", options->noRms,
                      "leave out the RMS maps (the model's one-sigma uncertainty at each node)");
    command->footer(kIonexExamples);
    command->callback([options] { RunIonex(*options); });
}

}  // namespace orvane::cli
