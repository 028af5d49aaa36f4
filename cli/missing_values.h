// Option values that are missing. CLI11 reads "--lat=" as "--lat" with no value, and an option
// with no value takes the next argument as its value even when that is another option:
// "--lat= --lon 50" sets --lat to "--lon" and then reports "--lon is required".
#pragma once

#include <string>
#include <vector>

#include "cli/cli11_forward.h"

namespace orvane::cli {

// The arguments with every "--name=" split into "--name" and an empty value, which the option's
// own conversion then refuses by name ("--lat: '' is not a valid floating point value").
std::vector<std::string> SplitEmptyOptionValues(int argc, const char* const* argv);

// Makes every option of every command of `app` refuse, as its value, a name of an option of the
// same command: "--lat: the value is missing ('--lon' is the next option)".
void RefuseOptionNamesAsValues(CLI::App& app);

// Makes every option of every command of `app` whose value names a file or a folder (type name
// FILE or DIR) refuse an empty value, which would otherwise stand for standard input or output,
// or the current folder: "--output-dir: '' is not a folder name".
void RefuseEmptyFileNames(CLI::App& app);

}  // namespace orvane::cli
