#include "model/coefficient_file_lookup.h"

#include <system_error>

#include "model/tec_model.h"
#include "platform/shipped_data.h"

namespace orvane {

std::vector<std::filesystem::path> DefaultCoefficientFileCandidates(
    const std::vector<std::filesystem::path>& dataFolders) {
    std::vector<std::filesystem::path> places{kCoefficientFileName};
    for (const std::filesystem::path& folder : dataFolders)
        places.push_back(folder / kCoefficientFileName);
    return places;
}

std::filesystem::path FindDefaultCoefficientFile(
    const std::vector<std::filesystem::path>& dataFolders, const std::string& howToName) {
    const std::vector<std::filesystem::path> places = DefaultCoefficientFileCandidates(dataFolders);
    if (const auto found = FirstExisting(places)) return *found;
    // The message shows the current folder's candidate as the full path that was looked at.
    std::vector<std::filesystem::path> shown;
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(place, error);
        shown.push_back(error ? place : absolute);
    }
    throw NoCoefficientFile("No coefficient file found (looked for " + PlacesText(shown) + "); " +
                            howToName);
}

std::filesystem::path FindToolCoefficientFile() {
    return FindDefaultCoefficientFile(ShippedDataFolders(), "give one with --coefficients FILE");
}

}  // namespace orvane
