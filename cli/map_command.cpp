// `orvane map`: TEC over the globe at one date, UT and F10.7, as CSV (lat,lon,tec) or as a PNG
// world map with land outlines; with --minus-ut or --minus-f107 the difference from a second
// map, and with --pierce-points the pierce points of a receiver's track drawn on it.
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "cli/grid_axis.h"
#include "cli/map_picture_options.h"
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/pictures.h"
#include "cli/place_f107_maps.h"
#include "cli/progress.h"
#include "cli/shell_options.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "formats/calendar_date.h"
#include "formats/pierce_track.h"
#include "model/coefficients.h"
#include "model/tec_grid.h"
#include "platform/atomic_output.h"
#include "platform/ordered_jobs.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

using formats::PierceTrack;

namespace {

// A grid this large takes gigabytes as text; finer maps than this are not useful for a model
// whose nodes lie 10 degrees apart in latitude and 30 in longitude.
constexpr std::size_t kMaxMapPoints = 6'500'000;  // a 0.1-degree global grid

struct MapOptions {
    TimeOptionTexts time;
    F107OptionTexts f107;
    std::string latitudeStep = "2.5";
    std::string longitudeStep = "5";
    std::string format = "csv";
    std::string output;
    std::string coefficientFile = kCoefficientFileName;
    std::optional<std::string> minusUt, minusF107;
    MapPictureOptionTexts picture;
    std::optional<std::string> piercePoints;
    ShellOptionTexts shell;
    std::optional<std::string> threads;
    std::optional<std::string> digits;

    bool Difference() const { return minusUt || minusF107; }
};

constexpr const char* kMapExamples = R"(Examples:
  orvane map --date 2026-03-21 --ut 12 --f107 150 > map.csv
  orvane map --date 2026-03-21 --ut 12 --f107 150 --lat-step 1 --lon-step 1 --format png --output map.png
  orvane map --time 2017-01-01T12:30Z --format png --output map.png     (F10.7 from the table)
  orvane map --date 2026-03-21 --ut 12 --f107 150 --tec-max 80 --format png --output noon.png
  orvane map --date 2026-03-21 --ut 12 --f107 150 --minus-ut 0 --format png --output change.png
  orvane map --time 2023-06-15T08:00Z --pierce-points track.csv --format png --output track.png
The grid runs from latitude 90 to -90 and from longitude -180 to 180; the steps must divide
180 and 360 degrees. The year of --date is not a model input: the model uses month and day.
Poleward of 70 degrees the model holds its values at +-70. --minus-ut and --minus-f107 give the
difference from the map at that UT or F10.7 (the other inputs the same), drawn on a diverging
scale centred on 0. --pierce-points FILE marks where each row's line of sight (columns lat, lon,
azimuth, elevation and optionally height, as orvane batch reads them) pierces the shell.
Pictures show the land outlines of coastlines-110m.txt (Natural Earth 1:110m), found beside the
coefficient file, else in <bin>/../share/orvane, else in the source tree's data/. --tec-min and
--tec-max fix the colour scale, so that the same TEC has the same colour on every map.
)";

// Written a latitude row at a time, so that a fine grid needs no second copy as one text; the
// rows are formatted on the thread pool, a few per thread at once, and written in order.
void WriteMapCsv(std::ostream& out, const std::vector<float>& latitudes,
                 const std::vector<float>& longitudes, const std::vector<long double>& tec,
                 const char* column, unsigned threads, int digits) {
    out << "lat,lon," << column << '\n';
    std::vector<std::string> longitudeTexts;
    for (const float lon : longitudes) longitudeTexts.push_back(',' + ShortestFloatText(lon) + ',');
    struct Row {
        std::size_t index = 0;
        std::string text;
    };
    std::size_t nextRow = 0;
    const unsigned workers = WorkerCount(threads, latitudes.size());
    RunInOrder<Row>(
        workers, std::size_t{4} * workers,
        [&](Row& row) {
            row.index = nextRow;
            return nextRow++ < latitudes.size();
        },
        [&](Row& row) {
            const std::string latText = ShortestFloatText(latitudes[row.index]);
            std::size_t i = row.index * longitudeTexts.size();
            for (const std::string& lonText : longitudeTexts) {
                row.text += latText;
                row.text += lonText;
                row.text += TecText(tec[i++], digits);
                row.text += '\n';
            }
        },
        [&](Row& row) {
            out << row.text;
            return static_cast<bool>(out);  // the write error is reported on commit
        });
}

// What the second map of a difference is: "0 h UT", "F10.7 70" or both.
std::string MinusText(float ut, float f107, const MapOptions& options) {
    std::string text;
    if (options.minusUt) text = ShortestFloatText(ut) + " h UT";
    if (options.minusF107) text += (text.empty() ? "F10.7 " : ", F10.7 ") + ShortestFloatText(f107);
    return text;
}

// The points span the track's times while the map is one moment: the title names both.
std::string TrackTitle(const PierceTrack& track, const CalendarDate& mapDate,
                       const std::string& mapTitle) {
    const std::string span =
        track.first ? " " + formats::TrackSpanText(*track.first, *track.last, mapDate) : "";
    return "Pierce points" + span + " over " + mapTitle;
}

void CheckPictureOptions(const MapOptions& options, bool png) {
    if (!png && (options.picture.AnyGiven() || options.piercePoints))
        throw UsageError(
            "--tec-min, --tec-max, --no-coastlines and --pierce-points are for pictures (--format "
            "png)");
    if (png && options.digits)
        throw UsageError("--digits is for the numbers of the CSV, not --format png");
    if (!options.piercePoints && (options.shell.shellHeight || options.shell.mapping))
        throw UsageError("--shell-height and --mapping place the pierce points of --pierce-points");
}

void RunMap(const MapOptions& options) {
    if (options.format == "ionex") {
        throw UsageError(
            "--format ionex: an IONEX file holds at least two maps; 'orvane ionex' writes a day of "
            "them");
    }
    const unsigned threads = ThreadsOptionValue(options.threads);
    const int digits = DigitsOptionValue(options.digits);
    const ModelTime time = ReadTimeOptions(options.time);
    const CalendarDate date = *time.date;
    const float ut = time.ut;
    F107Source f107Source(options.f107, options.coefficientFile);
    const F107Choice f107Choice = f107Source.ForTime(time);
    const float f107 = f107Choice.value;
    std::vector<float> lats =
        EvenAxis("--lat-step", options.latitudeStep,
                 NumberOption("--lat-step", options.latitudeStep), 90.0L, -90.0L);
    std::vector<float> lons =
        EvenAxis("--lon-step", options.longitudeStep,
                 NumberOption("--lon-step", options.longitudeStep), -180.0L, 180.0L);
    if (lats.size() * lons.size() > kMaxMapPoints) {
        throw UsageError("a map of " + std::to_string(lats.size()) + " x " +
                         std::to_string(lons.size()) + " points is more than the " +
                         std::to_string(kMaxMapPoints) + " the map command makes");
    }
    const bool png = options.format == "png";
    if (png && options.output.empty())
        throw UsageError("--format png needs --output FILE (\"-\" for standard output)");
    CheckPictureOptions(options, png);
    const float minusUt = options.minusUt ? FloatOption("--minus-ut", *options.minusUt) : ut;
    const float minusF107 =
        options.minusF107 ? FloatOption("--minus-f107", *options.minusF107) : f107;
    MapPicture picture;
    picture.difference = options.Difference();
    std::optional<PierceTrack> track;
    if (png) {
        ApplyMapPictureOptions(options.picture, options.coefficientFile, picture);
        if (options.piercePoints) {
            track = formats::ReadPiercePointFile(*options.piercePoints,
                                                 ReadShellOptions(options.shell));
            for (const PiercePoint& point : track->points)
                picture.markers.push_back({point.latitudeDeg, point.longitudeDeg});
        }
    }

    AtomicOutputFile out(options.output);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    std::vector<long double> tec;
    if (f107Choice.VariesWithPlace()) {
        // One F10.7 per node: point by point, the nodes' F10.7 shared by a difference map.
        const std::vector<float> nodeF107 = NodeF107(f107Choice, lats, lons, threads);
        tec =
            PointByPointMap(coefficients, lats, lons, date.month, date.day, ut, nodeF107, threads);
        if (options.Difference()) {
            const std::vector<long double> subtrahend =
                options.minusF107
                    ? MapAtChoice(coefficients, lats, lons, date.month, date.day, minusUt,
                                  F107Choice{minusF107, false, {}, {}, {}, {}, {}}, threads)
                    : PointByPointMap(coefficients, lats, lons, date.month, date.day, minusUt,
                                      nodeF107, threads);
            for (std::size_t i = 0; i < tec.size(); ++i) tec[i] -= subtrahend[i];
        }
    } else {
        const TecGridEvaluator grid(coefficients, lats, lons, date.month, date.day, f107, threads);
        {
            Progress progress("map", "tiles");
            tec = grid.EvaluateAt(ut, threads, [&](std::size_t done, std::size_t total) {
                progress.Update(done, total);
            });
        }
        if (options.Difference()) {
            const TecGridEvaluator other(coefficients, lats, lons, date.month, date.day, minusF107,
                                         threads);
            const std::vector<long double> subtrahend = other.EvaluateAt(minusUt, threads);
            for (std::size_t i = 0; i < tec.size(); ++i) tec[i] -= subtrahend[i];
        }
    }
    if (png) {
        picture.title = MapTitle(date, ut, f107Choice);
        if (options.Difference())
            picture.title += " minus " + MinusText(minusUt, minusF107, options);
        if (track) picture.title = TrackTitle(*track, date, picture.title);
        picture.latitudes.assign(lats.begin(), lats.end());
        picture.longitudes.assign(lons.begin(), lons.end());
        picture.tec.assign(tec.begin(), tec.end());
        out.Stream() << MapPng(picture);
    } else {
        WriteMapCsv(out.Stream(), lats, lons, tec, options.Difference() ? "tec_difference" : "tec",
                    threads, digits);
    }
    out.Commit();
}

}  // namespace

void AddMapCommand(CLI::App& app) {
    auto options = std::make_shared<MapOptions>();
    CLI::App* command =
        app.add_subcommand("map", "TEC over the globe at one date, UT and F10.7 (CSV or PNG)");
    AddTimeOptions(*command, options->time, {.monthAndDay = false});
    AddF107Options(*command, options->f107);
    command
        ->add_option("--lat-step", options->latitudeStep, "latitude step in degrees (default 2.5)")
        ->type_name("DEG");
    command
        ->add_option("--lon-step", options->longitudeStep, "longitude step in degrees (default 5)")
        ->type_name("DEG");
    command
        ->add_option("--format", options->format,
                     "csv (default) or png (IONEX files: orvane ionex)")
        ->check(CLI::IsMember({"csv", "png", "ionex"}))
        ->type_name("FORMAT");
    command
        ->add_option("--minus-ut", options->minusUt,
                     "map the difference: TEC minus TEC at this UT (hours; same date and F10.7)")
        ->type_name("HOURS");
    command
        ->add_option("--minus-f107", options->minusF107,
                     "map the difference: TEC minus TEC at this F10.7 (same date and UT)")
        ->type_name("FLUX");
    AddMapPictureOptions(*command, options->picture);
    command
        ->add_option("--pierce-points", options->piercePoints,
                     "mark the pierce points of a track: CSV with lat, lon, azimuth, elevation "
                     "(and height) columns")
        ->type_name("FILE");
    AddShellOptions(*command, options->shell);
    AddOutputOption(*command, options->output);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddThreadsOption(*command, options->threads);
    AddDigitsOption(*command, options->digits);
    command->footer(kMapExamples);
    command->callback([options] { RunMap(*options); });
}

}  // namespace orvane::cli
