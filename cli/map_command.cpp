// `orvane map`: TEC over the globe at one date, UT and F10.7, as CSV (lat,lon,tec) or as a PNG
// world map.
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
#include "cli/number_options.h"
#include "cli/option_texts.h"
#include "cli/png_output.h"
#include "cli/progress.h"
#include "cli/time_options.h"
#include "cli/value_texts.h"
#include "formats/calendar_date.h"
#include "model/coefficients.h"
#include "model/tec_grid.h"
#include "platform/atomic_output.h"
#include "platform/ordered_jobs.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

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
    std::optional<std::string> threads;
};

constexpr const char* kMapExamples = R"(Examples:
  orvane map --date 2026-03-21 --ut 12 --f107 150 > map.csv
  orvane map --date 2026-03-21 --ut 12 --f107 150 --lat-step 1 --lon-step 1 --format png --output map.png
  orvane map --time 2017-01-01T12:30Z --format png --output map.png     (F10.7 from the table)
The grid runs from latitude 90 to -90 and from longitude -180 to 180; the steps must divide
180 and 360 degrees. The year of --date is not a model input: the model uses month and day.
Poleward of 70 degrees the model holds its values at +-70.
)";

// Written a latitude row at a time, so that a fine grid needs no second copy as one text; the
// rows are formatted on the thread pool, a few per thread at once, and written in order.
void WriteMapCsv(std::ostream& out, const TecGridEvaluator& grid,
                 const std::vector<long double>& tec, unsigned threads) {
    out << "lat,lon,tec\n";
    const std::span<const float> latitudes = grid.Latitudes();
    std::vector<std::string> longitudeTexts;
    for (const float lon : grid.Longitudes()) longitudeTexts.push_back(',' + FloatText(lon) + ',');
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
            const std::string latText = FloatText(latitudes[row.index]);
            std::size_t i = row.index * longitudeTexts.size();
            for (const std::string& lonText : longitudeTexts) {
                row.text += latText;
                row.text += lonText;
                row.text += TecText(tec[i++]);
                row.text += '\n';
            }
        },
        [&](Row& row) {
            out << row.text;
            return static_cast<bool>(out);  // the write error is reported on commit
        });
}

std::string MapTitle(const ModelTime& time, const F107Choice& f107, const F107Source& source) {
    return "TEC on " + time.date->Text() + " at " + FloatText(time.ut) + " h UT, F10.7 " +
           FloatText(f107.value) + (f107.fromTable ? " (" + source.KindName() + ")" : "");
}

void RunMap(const MapOptions& options) {
    if (options.format == "ionex") {
        throw UsageError(
            "--format ionex: an IONEX file holds at least two maps; 'orvane ionex' writes a day of "
            "them");
    }
    const unsigned threads = ThreadsOptionValue(options.threads);
    const ModelTime time = ReadTimeOptions(options.time);
    const CalendarDate date = *time.date;
    const float ut = time.ut;
    F107Source f107Source(options.f107, options.coefficientFile);
    const F107Choice f107Choice = f107Source.ForOptions(time.date);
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

    AtomicOutputFile out(options.output);
    const CoefficientSet coefficients = LoadCoefficients(options.coefficientFile);
    const TecGridEvaluator grid(coefficients, std::move(lats), std::move(lons), date.month,
                                date.day, f107);
    std::vector<long double> tec;
    {
        Progress progress("map");
        tec = grid.EvaluateAt(ut, threads, [&](std::size_t done, std::size_t total) {
            progress.Update(done, total);
        });
    }
    if (png) {
        MapPicture picture;
        picture.title = MapTitle(time, f107Choice, f107Source);
        picture.latitudes.assign(grid.Latitudes().begin(), grid.Latitudes().end());
        picture.longitudes.assign(grid.Longitudes().begin(), grid.Longitudes().end());
        picture.tec.assign(tec.begin(), tec.end());
        out.Stream() << MapPng(picture);
    } else {
        WriteMapCsv(out.Stream(), grid, tec, threads);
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
    AddOutputOption(*command, options->output);
    AddCoefficientsOption(*command, options->coefficientFile);
    AddThreadsOption(*command, options->threads);
    command->footer(kMapExamples);
    command->callback([options] { RunMap(*options); });
}

}  // namespace orvane::cli
