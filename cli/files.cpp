#include "cli/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/exceptions.h"
#include "platform/file_messages.h"

namespace orvane::cli {

namespace {

bool IsStandardStream(const std::string& name) {
    return name.empty() || name == "-";
}

std::string Reason() {
    return errno != 0 ? std::strerror(errno) : "unknown error";
}

}  // namespace

InputFile::InputFile(const std::string& name) : name_(name), stream_(&std::cin) {
    if (IsStandardStream(name)) return;
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        throw Exception(FileFaultMessage("cannot open", "input file", name, "it is a directory"));
    }
    file_ = std::make_unique<std::ifstream>();
    errno = 0;
    file_->open(name, std::ios::binary);
    if (!file_->is_open())
        throw Exception(FileFaultMessage("cannot open", "input file", name, Reason()));
    stream_ = file_.get();
}

bool SameExistingFile(const std::string& a, const std::string& b) {
    if (IsStandardStream(a) || IsStandardStream(b)) return false;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

void CreateOutputFolder(const std::string& option, const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) return;
    const std::string reason = error ? error.message() : "it exists and is no folder";
    throw Exception(option + ": cannot create the folder '" + folder + "': " + reason);
}

}  // namespace orvane::cli
