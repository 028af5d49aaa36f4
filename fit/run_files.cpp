#include "fit/run_files.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/exceptions.h"

namespace orvane::fit {

namespace {

// One file when both exist and share device and inode (links, other spellings); for names that
// do not exist yet, when they spell the same place.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code ignored;
    const auto place = [&](const std::string& name) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(name, ignored), ignored);
    };
    return place(a) == place(b);
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

}  // namespace

void CheckDistinctRunFiles(const std::string& reference, const std::string& output,
                           const std::string& report) {
    if (SameFile(output, reference))
        throw Exception("--output " + Quoted(output) + " is the reference file " +
                        Quoted(reference));
    if (report.empty()) return;
    if (SameFile(report, reference))
        throw Exception("--report " + Quoted(report) + " is the reference file " +
                        Quoted(reference));
    if (SameFile(report, output))
        throw Exception("--report " + Quoted(report) + " is the --output file " + Quoted(output));
}

}  // namespace orvane::fit
