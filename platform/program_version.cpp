/*
 * Joins a program's name and the version text from ORVANE_PROJECT_VERSION with one space.
 */
#include "platform/program_version.h"

namespace orvane {

std::string_view ProjectVersion() {
    return ORVANE_PROJECT_VERSION;
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + std::string(ProjectVersion());
}

}  // namespace orvane
