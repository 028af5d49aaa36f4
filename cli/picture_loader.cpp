// MapPng and CurvePng of the tool: they load the picture module on first use (see
// cli/picture_module.h) and draw through it, so that only a command asked for a picture loads Qt.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "cli/picture_module.h"
#include "cli/pictures.h"
#include "platform/exceptions.h"

namespace orvane::cli {

namespace {

[[noreturn]] void ModuleFailure(const std::string& what) {
    throw Exception("--format png: " + what);
}

// The places of the module: beside the running program (the build tree), then the installed
// <bin>/ORVANE_PICTURE_MODULE_DIR (<libdir>/orvane, given relative to the programs' folder).
std::vector<std::filesystem::path> ModuleCandidates() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty())
        ModuleFailure("the picture module cannot be found: the program's own path is unknown (" +
                      error.message() + ")");
    const std::filesystem::path folder = program.parent_path();
    return {folder / kPictureModuleFileName,
            (folder / ORVANE_PICTURE_MODULE_DIR / kPictureModuleFileName).lexically_normal()};
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error) && !error;
}

std::string LoaderMessage() {
    const char* message = dlerror();
    return message != nullptr ? message : "no reason given";
}

// Opens the module at `path` and checks that it is the one this tool was built with.
const PictureModule& Open(const std::filesystem::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) ModuleFailure("the picture module cannot be loaded: " + LoaderMessage());
    const auto entry = reinterpret_cast<PictureModuleEntry>(dlsym(handle, kPictureModuleEntry));
    if (entry == nullptr)
        ModuleFailure(path.string() + " is not a picture module of orvane (it has no " +
                      kPictureModuleEntry + ")");
    const PictureModule* module = entry();
    if (module == nullptr || !MatchesThisBuild(*module))
        ModuleFailure("the picture module " + path.string() +
                      " belongs to another build or version of orvane");
    return *module;
}

// Loads the module from the first place that has it. It stays loaded until the program ends:
// Qt keeps its application object there until then.
const PictureModule& LoadModule() {
    std::string places;
    for (const std::filesystem::path& candidate : ModuleCandidates()) {
        if (Exists(candidate)) return Open(candidate);
        places += (places.empty() ? "" : ", ") + candidate.string();
    }
    ModuleFailure(std::string("the picture module ") + kPictureModuleFileName +
                  " is missing, so this orvane draws no pictures (looked in: " + places + ")");
}

const PictureModule& Module() {
    static const PictureModule& module = LoadModule();
    return module;
}

// A call into the module that fills `error` when it fails.
template <typename Call>
void Checked(Call&& call) {
    std::string error;
    if (!call(error)) throw Exception(error);
}

}  // namespace

MapPngRows::MapPngRows(const MapPicture& picture) {
    Checked([&](std::string& error) {
        drawing_ = Module().startMap(picture, error);
        return drawing_ != nullptr;
    });
}

MapPngRows::~MapPngRows() {
    Module().endMap(drawing_);
}

void MapPngRows::AddRow(std::span<const double> values) {
    Checked([&](std::string& error) {
        return Module().addMapRow(*drawing_, values.data(), values.size(), error);
    });
}

std::string MapPngRows::Finish() {
    std::string png;
    Checked([&](std::string& error) { return Module().finishMap(*drawing_, png, error); });
    return png;
}

// The rows of the picture's values as they lie; values short of a whole row, or beyond the
// last, are refused by the drawing.
std::string MapPng(const MapPicture& picture) {
    MapPngRows map(picture);
    const std::span<const double> values(picture.tec);
    const std::size_t columns = picture.longitudes.size();
    for (std::size_t first = 0; first < values.size(); first += columns)
        map.AddRow(values.subspan(first, std::min(columns, values.size() - first)));
    return map.Finish();
}

std::string CurvePng(const CurvePicture& picture) {
    std::string png;
    Checked([&](std::string& error) { return Module().curvePng(picture, png, error); });
    return png;
}

}  // namespace orvane::cli
