// The tool built without Qt: the commands offer PNG output, and say why it is not there.
#include "cli/errors.h"
#include "cli/pictures.h"

namespace orvane::cli {

namespace {

[[noreturn]] void Unavailable() {
    throw UsageError(
        "--format png: this orvane was built without Qt (ORVANE_BUILD_GUI=OFF) and draws no "
        "pictures");
}

}  // namespace

std::string MapPng(const MapPicture&) {
    Unavailable();
}
std::string CurvePng(const CurvePicture&) {
    Unavailable();
}

MapPngRows::MapPngRows(const MapPicture&) {
    Unavailable();
}
MapPngRows::~MapPngRows() = default;
void MapPngRows::AddRow(std::span<const double>) {
    Unavailable();
}
std::string MapPngRows::Finish() {
    Unavailable();
}

}  // namespace orvane::cli
