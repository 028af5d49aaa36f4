#include "cli/data_files.h"

namespace orvane::cli {

std::vector<std::filesystem::path> DataFileCandidates(const std::string& fileName,
                                                      const std::string& coefficientFile) {
    std::vector<std::filesystem::path> places;
    places.push_back(std::filesystem::path(coefficientFile).parent_path() / fileName);
    for (const std::filesystem::path& folder : ShippedDataFolders()) {
        std::filesystem::path place = folder / fileName;
        if (place != places.front()) places.push_back(std::move(place));
    }
    return places;
}

}  // namespace orvane::cli
