// The input stream of a command (a named file or standard input), a test for two names of one
// file, and the output folders that commands create.
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <string>

namespace orvane::cli {

// A named file opened for reading, or standard input when the name is empty or "-".
// A file that cannot be opened raises Exception "cannot open input file 'x': <reason>".
class InputFile {
public:
    explicit InputFile(const std::string& name);
    std::istream& Stream() { return *stream_; }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::unique_ptr<std::ifstream> file_;
    std::istream* stream_;
};

// True when both names are files and the same file (writing one would destroy the other).
bool SameExistingFile(const std::string& a, const std::string& b);

// Creates the folder `folder` of `option` ("--output-dir") and its parents when missing, so that
// nothing is written until every folder is there. Raises Exception "--output-dir: cannot create
// the folder 'x': <reason>" when it cannot, or when `folder` is something other than a folder.
void CreateOutputFolder(const std::string& option, const std::string& folder);

}  // namespace orvane::cli
