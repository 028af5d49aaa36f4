// The one rule by which the tool, the C library and the Python module find the coefficient file
// when none is named: aio.bin in the current folder (where the window reads it), then in each
// folder of the shipped data.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace orvane {

// No coefficient file at any of the places looked; the message names them all.
class NoCoefficientFile : public Exception {
public:
    using Exception::Exception;
};

// The places looked, in order: "aio.bin" (relative: the current folder), then aio.bin in each of
// `dataFolders`.
std::vector<std::filesystem::path> DefaultCoefficientFileCandidates(
    const std::vector<std::filesystem::path>& dataFolders);

// The first of the candidates that exists, or NoCoefficientFile: "No coefficient file found
// (looked for A, B, C); " followed by `howToName`, which tells the caller's user how to name one.
std::filesystem::path FindDefaultCoefficientFile(
    const std::vector<std::filesystem::path>& dataFolders, const std::string& howToName);

// The coefficient file of a program run without --coefficients FILE (orvane and the fit's
// tools): found in the running binary's shipped data folders, the error naming --coefficients.
std::filesystem::path FindToolCoefficientFile();

}  // namespace orvane
