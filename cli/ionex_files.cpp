#include "cli/ionex_files.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "cli/map_picture_options.h"
#include "cli/progress.h"
#include "formats/ionex_writer.h"
#include "platform/atomic_output.h"
#include "platform/ordered_jobs.h"
#include "platform/thread_pool.h"

namespace orvane::cli {

using formats::IonexHeader;

namespace {

// Items held between take and hand-on, per worker: enough that a worker finding the next item's
// turn not yet come has another to work on.
constexpr std::size_t kItemsPerWorker = 2;

std::size_t MapsPerDay(const IonexRun& run) {
    return static_cast<std::size_t>(kSecondsPerDay / run.interval + 1);
}

long double Largest(const std::vector<long double>& tec) {
    long double largest = 0;
    for (const long double value : tec) largest = std::max(largest, value);
    return largest;
}

std::string ProgressName(const IonexRun& run) {
    return run.days.size() > 1 ? "ionex, " + std::to_string(run.days.size()) + " days" : "ionex";
}

// A day's whole file on the calling thread: the header, the TEC maps, the RMS maps (which IONEX
// puts after all the TEC maps) and the end. Returns the largest TEC of its maps.
long double WriteDay(const IonexRun& run, const IonexDay& day, std::ostream& out) {
    const IonexHeader header = run.header(day);
    const DayMaps maps(day, run.interval, run.coefficients, 1);
    out << formats::IonexHeaderText(header);
    long double largest = 0;
    std::vector<std::vector<long double>> sigmaMaps;
    for (int map = 0; map < header.mapCount; ++map) {
        const DayMap dayMap = maps.Map(map, 1);
        out << formats::IonexMapText(header, map, dayMap.tec, 1);
        largest = std::max(largest, Largest(dayMap.tec));
        if (run.rms) sigmaMaps.push_back(SigmaMap(dayMap));
    }
    for (std::size_t map = 0; map < sigmaMaps.size(); ++map)
        out << formats::IonexRmsMapText(header, static_cast<int>(map), sigmaMaps[map], 1);
    out << formats::IonexEndText();
    return largest;
}

// Whole days side by side, each written to its temporary file by one worker and committed in
// the order of the days.
long double WriteWholeDays(const IonexRun& run, unsigned workers, Progress& progress) {
    struct DayFile {
        std::size_t day = 0;
        std::unique_ptr<AtomicOutputFile> file;
        long double largest = 0;
    };
    const std::size_t mapsPerDay = MapsPerDay(run);
    std::size_t next = 0;
    long double largest = 0;
    RunInOrder<DayFile>(
        workers, kItemsPerWorker * workers,
        [&](DayFile& item) {
            item.day = next;
            return next++ < run.days.size();
        },
        [&](DayFile& item) {
            const IonexDay& day = run.days[item.day];
            item.file = std::make_unique<AtomicOutputFile>(day.output);
            item.largest = WriteDay(run, day, item.file->Stream());
        },
        [&](DayFile& item) {
            item.file->Commit();
            largest = std::max(largest, item.largest);
            progress.Update((item.day + 1) * mapsPerDay, run.days.size() * mapsPerDay);
            return true;
        });
    return largest;
}

// A day whose maps are worked on one at a time: its file, opened when its first map is taken,
// and the texts of its RMS maps, held until its TEC maps are all written.
struct OpenDay {
    IonexHeader header;
    DayMaps maps;
    std::unique_ptr<AtomicOutputFile> file;
    std::vector<std::string> rmsTexts;
    std::exception_ptr rmsError;  // of the first RMS map that cannot be written
};

// Map `map` of day `day`, and the open file of that day.
struct DayMapItem {
    std::shared_ptr<OpenDay> day;
    std::size_t dayIndex = 0;
    int map = 0;
};

// The maps of every day in order, with the day each belongs to, made (and its file opened, its
// header written) when its first map is taken.
class MapSequence {
public:
    MapSequence(const IonexRun& run, bool openFiles) : run_(run), openFiles_(openFiles) {}

    bool Take(DayMapItem& item) {
        if (dayIndex_ == run_.days.size()) return false;
        if (!current_) current_ = Open(run_.days[dayIndex_]);
        item.day = current_;
        item.dayIndex = dayIndex_;
        item.map = map_++;
        if (static_cast<std::size_t>(map_) == MapsPerDay(run_)) {
            map_ = 0;
            ++dayIndex_;
            current_.reset();
        }
        return true;
    }

private:
    std::shared_ptr<OpenDay> Open(const IonexDay& day) const {
        auto open = std::make_shared<OpenDay>(OpenDay{
            run_.header(day), DayMaps(day, run_.interval, run_.coefficients, 1), {}, {}, {}});
        if (openFiles_) {
            open->file = std::make_unique<AtomicOutputFile>(day.output);
            open->file->Stream() << formats::IonexHeaderText(open->header);
        }
        return open;
    }

    const IonexRun& run_;
    bool openFiles_;
    std::size_t dayIndex_ = 0;
    int map_ = 0;
    std::shared_ptr<OpenDay> current_;
};

// Map by map, in order across the days: each worker makes a map's TEC and RMS texts, and they
// are written to their day's file in order, the RMS maps after the day's last TEC map.
long double WriteMapByMap(const IonexRun& run, unsigned workers, Progress& progress) {
    struct MapTexts : DayMapItem {
        std::string tec, rms;
        std::exception_ptr rmsError;  // raised after the day's TEC maps, where the file has it
        long double largest = 0;
    };
    MapSequence sequence(run, true);
    const std::size_t allMaps = run.days.size() * MapsPerDay(run);
    std::size_t mapsDone = 0;
    long double largest = 0;
    RunInOrder<MapTexts>(
        workers, kItemsPerWorker * workers, [&](MapTexts& item) { return sequence.Take(item); },
        [&](MapTexts& item) {
            const IonexHeader& header = item.day->header;
            const DayMap map = item.day->maps.Map(item.map, 1);
            item.tec = formats::IonexMapText(header, item.map, map.tec, 1);
            item.largest = Largest(map.tec);
            if (!run.rms) return;
            const std::vector<long double> sigma = SigmaMap(map);
            try {
                item.rms = formats::IonexRmsMapText(header, item.map, sigma, 1);
            } catch (...) {
                item.rmsError = std::current_exception();
            }
        },
        [&](MapTexts& item) {
            OpenDay& day = *item.day;
            day.file->Stream() << item.tec;
            if (!day.rmsError) day.rmsError = item.rmsError;
            if (!day.rmsError && run.rms) day.rmsTexts.push_back(std::move(item.rms));
            largest = std::max(largest, item.largest);
            progress.Update(++mapsDone, allMaps);
            if (item.map + 1 < day.header.mapCount) return true;
            if (day.rmsError) std::rethrow_exception(day.rmsError);
            for (const std::string& text : day.rmsTexts) day.file->Stream() << text;
            day.file->Stream() << formats::IonexEndText();
            day.file->Commit();
            return true;
        });
    return largest;
}

// FOLDER/2026-03-21_1200.png; the last map of the day is _2400.
std::string PictureName(const std::string& folder, const formats::CalendarDate& date, int seconds) {
    char time[16];
    std::snprintf(time, sizeof time, "_%02d%02d", seconds / 3600, seconds / 60 % 60);
    return (std::filesystem::path(folder) / (date.Text() + time + ".png")).string();
}

}  // namespace

bool WholeDaysToWorkers(std::size_t days, unsigned workers) {
    const std::size_t rounds = (days + workers - 1) / workers;
    return days * 10 >= rounds * workers * 9;
}

long double WriteIonexDays(const IonexRun& run) {
    Progress progress(ProgressName(run), "maps");
    const unsigned workers = WorkerCount(run.threads, std::numeric_limits<std::size_t>::max());
    if (WholeDaysToWorkers(run.days.size(), workers))
        return WriteWholeDays(run, WorkerCount(run.threads, run.days.size()), progress);
    return WriteMapByMap(run, WorkerCount(run.threads, run.days.size() * MapsPerDay(run)),
                         progress);
}

void DrawIonexPictures(const IonexRun& run, const std::string& folder, const MapPicture& style) {
    struct Picture : DayMapItem {
        std::unique_ptr<AtomicOutputFile> file;
    };
    MapSequence sequence(run, false);
    const std::size_t allPictures = run.days.size() * MapsPerDay(run);
    std::size_t done = 0;
    Progress progress(ProgressName(run), "pictures");
    auto take = [&](Picture& item) { return sequence.Take(item); };
    auto draw = [&](Picture& item) {
        const IonexDay& day = run.days[item.dayIndex];
        const formats::ModelTime at = MapMoment(day.date, item.map, run.interval);
        const DayMap map = item.day->maps.Map(item.map, 1);
        MapPicture picture = style;
        picture.title = MapTitle(*at.date, at.ut, day.maps[static_cast<std::size_t>(item.map)]);
        picture.latitudes.assign(item.day->maps.Latitudes().begin(),
                                 item.day->maps.Latitudes().end());
        picture.longitudes.assign(item.day->maps.Longitudes().begin(),
                                  item.day->maps.Longitudes().end());
        picture.tec.assign(map.tec.begin(), map.tec.end());
        const std::string png = MapPng(picture);
        item.file = std::make_unique<AtomicOutputFile>(
            PictureName(folder, day.date, item.map * run.interval));
        item.file->Stream() << png;
    };
    auto commit = [&](Picture& item) {
        item.file->Commit();
        progress.Update(++done, allPictures);
        return true;
    };
    // The first picture is drawn on this thread: drawing makes Qt's application object, which
    // belongs to the program's main thread.
    Picture first;
    if (!take(first)) return;
    draw(first);
    commit(first);
    const unsigned workers = WorkerCount(run.threads, allPictures);
    RunInOrder<Picture>(workers, kItemsPerWorker * workers, take, draw, commit);
}

}  // namespace orvane::cli
