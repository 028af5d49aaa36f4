// Progress of long runs on stderr, shown only when stderr is a terminal, so that logs and pipes
// stay clean.
#pragma once

#include <cstddef>
#include <string>

namespace orvane::cli {

class Progress {
public:
    explicit Progress(std::string what);
    ~Progress();  // clears the line it wrote
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "<what>: <done> of <total>" rewritten in place; redrawn only when the percentage changes.
    void Update(std::size_t done, std::size_t total);

private:
    std::string what_;
    bool shown_;
    int lastPercent_ = -1;
};

}  // namespace orvane::cli
