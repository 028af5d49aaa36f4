// The version that every program of the project reports: the CMake project's version.
#pragma once

#include <string>
#include <string_view>

namespace orvane {

// "4.2".
std::string_view ProjectVersion();

// "<program> 4.2": the first line of every program's --version.
std::string VersionLine(std::string_view program);

}  // namespace orvane
