// The C library's version, status names, coefficient files and where its data is installed.
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "capi/api_errors.h"
#include "capi/handles.h"
#include "capi/text_buffer.h"
#include "model/coefficient_file_lookup.h"
#include "orvane/orvane.h"
#include "platform/shipped_data.h"

static_assert(ORVANE_VERSION_MAJOR == ORVANE_PROJECT_VERSION_MAJOR &&
                  ORVANE_VERSION_MINOR == ORVANE_PROJECT_VERSION_MINOR,
              "orvane.h states the project's version");

using orvane::capi::CopyToBuffer;
using orvane::capi::Guarded;

namespace {

// The file of orvane_load(NULL, ...), by the tools' rule.
std::filesystem::path DefaultCoefficientFile() {
    return orvane::FindDefaultCoefficientFile(orvane::ShippedDataFolders(),
                                              "pass its path to orvane_load");
}

// A full path for a caller that may change folders before it uses it.
std::string AbsoluteText(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? path : absolute).string();
}

}  // namespace

extern "C" {

const char* orvane_version(void) {
    return ORVANE_PROJECT_VERSION;
}

const char* orvane_status_name(int code) {
    switch (code) {
        case ORVANE_OK:
            return "ORVANE_OK";
        case ORVANE_ERROR_ARGUMENT:
            return "ORVANE_ERROR_ARGUMENT";
        case ORVANE_ERROR_FILE:
            return "ORVANE_ERROR_FILE";
        case ORVANE_ERROR_INPUT:
            return "ORVANE_ERROR_INPUT";
        case ORVANE_ERROR_OVERFLOW:
            return "ORVANE_ERROR_OVERFLOW";
        case ORVANE_ERROR_OUTSIDE_TABLE:
            return "ORVANE_ERROR_OUTSIDE_TABLE";
        case ORVANE_ERROR_NO_MEMORY:
            return "ORVANE_ERROR_NO_MEMORY";
        case ORVANE_ERROR_INTERNAL:
            return "ORVANE_ERROR_INTERNAL";
        default:
            return "unknown status";
    }
}

orvane_coefficients* orvane_load(const char* path, orvane_error* err) {
    orvane_coefficients* loaded = nullptr;
    Guarded(err, ORVANE_ERROR_FILE, [&] {
        const std::string file =
            path != nullptr ? std::string(path) : DefaultCoefficientFile().string();
        loaded = new orvane_coefficients{orvane::LoadCoefficients(file)};
    });
    return loaded;
}

void orvane_free(orvane_coefficients* coefficients) {
    delete coefficients;
}

size_t orvane_data_dir(char* buffer, size_t size) {
    try {
        const std::optional<std::filesystem::path> folder =
            orvane::FirstExisting(orvane::ShippedDataFolders());
        return CopyToBuffer(folder ? AbsoluteText(*folder) : std::string(), buffer, size);
    } catch (...) {  // no memory for a path: none to give
        return CopyToBuffer(std::string(), buffer, size);
    }
}

size_t orvane_default_coefficient_path(char* buffer, size_t size) {
    try {
        return CopyToBuffer(AbsoluteText(DefaultCoefficientFile()), buffer, size);
    } catch (...) {  // none found, or no memory for the path
        return CopyToBuffer(std::string(), buffer, size);
    }
}

}  // extern "C"
