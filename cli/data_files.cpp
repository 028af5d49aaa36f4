#include "cli/data_files.h"

#include <system_error>

namespace orvane::cli {

namespace {

// The installed programs' data folder, found from the running program: <bin>/../share/orvane.
std::optional<std::filesystem::path> InstalledDataFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return std::nullopt;
    return program.parent_path().parent_path() / "share" / "orvane";
}

}  // namespace

std::vector<std::filesystem::path> DataFileCandidates(const std::string& fileName,
                                                      const std::string& coefficientFile) {
    std::vector<std::filesystem::path> places;
    places.push_back(std::filesystem::path(coefficientFile).parent_path() / fileName);
    if (const auto installed = InstalledDataFolder()) places.push_back(*installed / fileName);
    places.push_back(std::filesystem::path(ORVANE_SOURCE_DATA_DIR) / fileName);
    return places;
}

std::optional<std::filesystem::path> FirstExisting(
    const std::vector<std::filesystem::path>& places) {
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        if (std::filesystem::exists(place, error) && !error) return place;
    }
    return std::nullopt;
}

std::string PlacesText(const std::vector<std::filesystem::path>& places) {
    std::string text;
    for (const std::filesystem::path& place : places) {
        text += text.empty() ? "" : ", ";
        text += place.string();
    }
    return text;
}

}  // namespace orvane::cli
