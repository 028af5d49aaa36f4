/*
 * Finds the data folder that belongs to the binary holding this code. The binary is located at run
 * time through the dynamic linker, and a folder relative to it is tried first, so an installed
 * tree can be moved as a whole. Only when that folder does not exist do the fixed paths count: the
 * source data for a binary inside the build tree, the configured folder otherwise.
 */
#include "platform/shipped_data.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <system_error>

namespace orvane {

namespace {

struct HoldingBinary {
    std::filesystem::path file;
    bool isProgram = false;  // the main program rather than a shared library
};

// The program or shared library that this function's code was linked into.
std::optional<HoldingBinary> BinaryHoldingThisCode() {
    Dl_info info{};
    link_map* map = nullptr;
    // The address of this very function selects the object, so code in a shared library finds that
    // library and not the program that loaded it. A result of 0 means failure.
    if (dladdr1(reinterpret_cast<void*>(&BinaryHoldingThisCode), &info,
                reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
        map == nullptr)
        return std::nullopt;
    std::error_code error;
    // The main program's entry has no name; the kernel knows its file.
    const bool isProgram = map->l_name == nullptr || map->l_name[0] == '\0';
    const std::filesystem::path file = isProgram
                                           ? std::filesystem::read_symlink("/proc/self/exe", error)
                                           : std::filesystem::canonical(map->l_name, error);
    if (error || file.empty()) return std::nullopt;
    return HoldingBinary{file, isProgram};
}

// Whether `path` lies in `folder` (both made canonical as far as they exist).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    // Compares whole path components, so /a/build2 is not within /a/build, as a comparison of
    // characters would have it. A folder counts as within itself.
    const auto [end, unused] =
        std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end();
}

}  // namespace

std::vector<std::filesystem::path> ShippedDataFolders() {
    const std::optional<HoldingBinary> binary = BinaryHoldingThisCode();
    if (!binary) return {ORVANE_CONFIGURED_DATA_DIR};
    // For /opt/x/bin/tool and a relative ../share this gives /opt/x/share.
    const std::filesystem::path installed =
        (binary->file.parent_path() /
         (binary->isProgram ? ORVANE_BIN_TO_DATA_DIR : ORVANE_LIB_TO_DATA_DIR))
            .lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) return {installed};
    if (IsWithin(binary->file, ORVANE_BUILD_TREE)) return {ORVANE_SOURCE_DATA_DIR};
    return {ORVANE_CONFIGURED_DATA_DIR};
}

std::optional<std::filesystem::path> FirstExisting(
    const std::vector<std::filesystem::path>& places) {
    for (const std::filesystem::path& place : places) {
        std::error_code error;
        // A place that cannot be examined is passed over like a missing one, and the search goes
        // on.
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

}  // namespace orvane
