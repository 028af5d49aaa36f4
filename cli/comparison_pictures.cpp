/*
 * Draws model - observed of each compared map as a PNG. All maps are first searched for the
 * largest difference, and each picture then gets this same symmetric range, so colours mean the
 * same in all of them. CheckPictureStems belongs before the drawing: it refuses files whose
 * pictures would overwrite each other.
 */
#include "cli/comparison_pictures.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "cli/errors.h"
#include "cli/value_texts.h"
#include "platform/atomic_output.h"
#include "platform/number_format.h"

namespace orvane::cli {

namespace {

// model - observed at every node of the map's rows, NaN where nothing is observed.
std::vector<double> Differences(const MapComparison& map) {
    // A NaN on either side makes the difference NaN, so nodes without an observation need no test
    // here.
    std::vector<double> differences(map.model.size());
    for (std::size_t i = 0; i < differences.size(); ++i)
        differences[i] = map.model[i] - map.observed[i];
    return differences;
}

double LargestDifference(std::span<const FileComparison> comparisons) {
    // Stays 0 when no node has a finite difference. Differences of -7.5 and 4 give 7.5, and so a
    // range from -7.5 to 7.5.
    double largest = 0;
    for (const FileComparison& comparison : comparisons)
        for (const MapComparison& map : comparison.maps)
            for (const double difference : Differences(map))
                if (std::isfinite(difference)) largest = std::max(largest, std::fabs(difference));
    return largest;
}

// For codg0080.20i at 02:00 the name is codg0080.20i_2020-01-08_0200.png. Seconds are added only
// when not 0, which keeps epochs within one minute apart.
std::string PictureName(const std::string& folder, const std::string& stem,
                        const formats::CalendarTime& epoch) {
    std::string time = '_' + ZeroPaddedText(epoch.hour, 2) + ZeroPaddedText(epoch.minute, 2);
    if (epoch.second != 0) time += ZeroPaddedText(epoch.second, 2);
    return (std::filesystem::path(folder) / (stem + "_" + epoch.date.Text() + time + ".png"))
        .string();
}

std::string Title(const FileComparison& comparison, const MapComparison& map) {
    const std::string time =
        ZeroPaddedText(map.epoch.hour, 2) + ':' + ZeroPaddedText(map.epoch.minute, 2);
    return "Model - observed, " + std::filesystem::path(comparison.name).filename().string() +
           ", " + map.epoch.date.Text() + " " + time + " UT, F10.7 " + F107TitleText(map.f107);
}

}  // namespace

std::string PictureStem(const std::string& file) {
    std::string name = std::filesystem::path(file).filename().string();
    // The length test keeps a file named just ".gz" from ending up with an empty stem.
    if (name.size() > 3 && name.ends_with(".gz")) name.resize(name.size() - 3);
    return name;
}

void CheckPictureStems(const std::vector<std::string>& files) {
    std::map<std::string, std::string> byStem;
    for (const std::string& file : files) {
        // When the stem is taken, emplace inserts nothing and returns the earlier entry, so the
        // message can name both files. a/x.20i and b/x.20i.gz clash, as does a file given twice.
        const auto [place, added] = byStem.emplace(PictureStem(file), file);
        if (!added)
            throw UsageError("--png-dir: '" + place->second + "' and '" + file +
                             "' would name their pictures alike (" + place->first +
                             "_...png); give files of different names");
    }
}

void DrawDifferencePictures(std::span<const FileComparison> comparisons, const std::string& folder,
                            const MapPicture& style) {
    const double largest = LargestDifference(comparisons);
    for (const FileComparison& comparison : comparisons) {
        for (const MapComparison& map : comparison.maps) {
            // A fresh copy for each map, so that nothing of one picture carries over to the next.
            MapPicture picture = style;
            picture.difference = true;
            picture.rangeIncludes = {-largest, largest};
            picture.title = Title(comparison, map);
            picture.latitudes = comparison.latitudes;
            picture.longitudes = comparison.longitudes;
            picture.tec = Differences(map);
            AtomicOutputFile out(PictureName(folder, PictureStem(comparison.name), map.epoch));
            out.Stream() << MapPng(picture);
            out.Commit();
        }
    }
}

}  // namespace orvane::cli
