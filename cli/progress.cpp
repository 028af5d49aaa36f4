#include "cli/progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace orvane::cli {

Progress::Progress(std::string what) : what_(std::move(what)), shown_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() {
    if (shown_ && lastPercent_ >= 0) std::fputs("\r\033[K", stderr);
}

void Progress::Update(std::size_t done, std::size_t total) {
    if (!shown_ || total == 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\r%s: %zu of %zu (%d%%)", what_.c_str(), done, total, percent);
    std::fflush(stderr);
}

}  // namespace orvane::cli
