#include "cli/version_text.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/data_files.h"
#include "cli/errors.h"
#include "cli/f107_options.h"
#include "model/coefficient_file_lookup.h"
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

// The file a command without --coefficients takes, by the tools' one lookup rule; empty when
// there is none.
std::optional<std::filesystem::path> DefaultCoefficientFile(std::string& line) {
    try {
        const std::filesystem::path file = FindToolCoefficientFile();
        line = "coefficient file: " + AbsoluteText(file);
        return file;
    } catch (const NoCoefficientFile& error) {
        line = "coefficient file: none (" + error.Message() + ")";
        return std::nullopt;
    }
}

// The F10.7 tables looked for as a command does: beside the coefficient file it takes.
std::string F107TablesLine(const std::optional<std::filesystem::path>& coefficientFile) {
    try {
        std::string text;
        for (const std::filesystem::path& table : LocateF107Tables(
                 std::nullopt, coefficientFile ? coefficientFile->string() : kCoefficientFileName))
            text += (text.empty() ? "" : ", then ") + AbsoluteText(table);
        return "F10.7 tables: " + text;
    } catch (const F107TableUnavailable& error) {
        return "F10.7 tables: " + error.Message();
    }
}

}  // namespace

std::string OrvaneVersionText() {
    std::string coefficientLine;
    const std::optional<std::filesystem::path> coefficientFile =
        DefaultCoefficientFile(coefficientLine);
    return VersionLine("orvane") + '\n' + coefficientLine + '\n' + F107TablesLine(coefficientFile);
}

}  // namespace orvane::cli
