// Where the tools look for a shipped data file (the F10.7 table, the coastlines): beside the
// coefficient file in use (the current folder for aio.bin found there), then in the folders of
// the shipped data (platform/shipped_data.h).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/shipped_data.h"

namespace orvane::cli {

// The places looked in, in order.
std::vector<std::filesystem::path> DataFileCandidates(const std::string& fileName,
                                                      const std::string& coefficientFile);

}  // namespace orvane::cli
