#include "cli/version_text.h"

#include <filesystem>
#include <system_error>

#include "cli/data_files.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "model/tec_model.h"
#include "platform/program_version.h"

namespace orvane::cli {

namespace {

// The path from the root, so that the line says which folder it is.
std::string AbsoluteText(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}

std::string CoefficientFileLine() {
    const std::filesystem::path file(kCoefficientFileName);
    std::error_code error;
    if (std::filesystem::exists(file, error) && !error)
        return "coefficient file: " + AbsoluteText(file);
    return std::string("coefficient file: none (no ") + kCoefficientFileName +
           " in the current folder; give --coefficients FILE)";
}

std::string F107TablesLine() {
    try {
        std::string text;
        for (const std::filesystem::path& table :
             LocateF107Tables(std::nullopt, kCoefficientFileName))
            text += (text.empty() ? "" : ", then ") + AbsoluteText(table);
        return "F10.7 tables: " + text;
    } catch (const F107TableUnavailable& error) {
        return "F10.7 tables: " + error.Message();
    }
}

}  // namespace

std::string OrvaneVersionText() {
    return VersionLine("orvane") + '\n' + CoefficientFileLine() + '\n' + F107TablesLine();
}

}  // namespace orvane::cli
