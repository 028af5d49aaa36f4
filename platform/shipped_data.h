// Where the shipped data (the coefficient files, the F10.7 table, the coastlines) is found by the
// code that is running, wherever its prefix was put at install time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The folders to look in for the shipped data (a list, of one folder): <prefix>/share/orvane found
// from the binary that holds this code (a program in <prefix>/bin, a shared library in
// <prefix>/<libdir>) when that folder exists; else, for a binary of the build tree, the source
// tree's data/, and for any other the data folder of the prefix configured at build time (for a
// program that linked the static library and lives elsewhere). So an installed binary never
// depends on the source tree, and one of the build tree never on an earlier installation.
std::vector<std::filesystem::path> ShippedDataFolders();

// The first of `places` that exists.
std::optional<std::filesystem::path> FirstExisting(
    const std::vector<std::filesystem::path>& places);

// "a, b, c" for messages.
std::string PlacesText(const std::vector<std::filesystem::path>& places);

}  // namespace orvane
