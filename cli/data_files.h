// Where the tools look for a shipped data file (the F10.7 table, the coastlines): beside the
// coefficient file in use (the current folder for the default aio.bin), then in the installed
// <bin>/../share/orvane, then in the source tree's data/ (for programs run from their build
// folder).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::cli {

// The places looked in, in order.
std::vector<std::filesystem::path> DataFileCandidates(const std::string& fileName,
                                                      const std::string& coefficientFile);

// The first of `places` that exists.
std::optional<std::filesystem::path> FirstExisting(
    const std::vector<std::filesystem::path>& places);

// "a, b, c" for messages.
std::string PlacesText(const std::vector<std::filesystem::path>& places);

}  // namespace orvane::cli
