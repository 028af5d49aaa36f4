#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane::cli {

namespace {

constexpr Seconds kFirstEstimateAfter{1.0};

int PercentDone(std::size_t done, std::size_t total) {
    return total == 0 ? 100 : static_cast<int>(done * 100 / total);
}

}  // namespace

std::string TimeLeftText(Seconds left) {
    const double seconds = std::max(1.0, std::round(left.count()));
    if (seconds < 60) return "about " + std::to_string(static_cast<long long>(seconds)) + " s left";
    const auto minutes = static_cast<long long>(std::round(seconds / 60));
    if (minutes < 60) return "about " + std::to_string(minutes) + " min left";
    const std::string hours = "about " + std::to_string(minutes / 60) + " h";
    return minutes % 60 == 0 ? hours + " left"
                             : hours + " " + std::to_string(minutes % 60) + " min left";
}

std::string ProgressLine(std::string_view what, std::string_view unit, std::size_t done,
                         std::size_t total, Seconds elapsed) {
    std::string line = std::string(what) + ": " + std::to_string(done) + " of " +
                       std::to_string(total) + " " + std::string(unit) + " (" +
                       std::to_string(PercentDone(done, total)) + "%)";
    if (done > 0 && done < total && elapsed >= kFirstEstimateAfter) {
        const double remaining = static_cast<double>(total - done);
        line += ", " + TimeLeftText(elapsed * (remaining / static_cast<double>(done)));
    }
    return line;
}

Progress::Progress(std::string what, std::string unit)
    : Progress(std::move(what), std::move(unit), isatty(STDERR_FILENO) == 1 ? stderr : nullptr,
               [] { return ProgressClock::now(); }) {}

Progress::Progress(std::string what, std::string unit, std::FILE* terminal,
                   std::function<ProgressClock::time_point()> now)
    : what_(std::move(what)),
      unit_(std::move(unit)),
      terminal_(terminal),
      now_(std::move(now)),
      start_(now_()),
      lastDrawn_(start_) {}

Progress::~Progress() {
    if (terminal_ != nullptr && lastPercent_ >= 0) std::fputs("\r\033[K", terminal_);
}

void Progress::Update(std::size_t done, std::size_t total) {
    if (terminal_ == nullptr || total == 0 || done > total) return;
    const int percent = PercentDone(done, total);
    const ProgressClock::time_point now = now_();
    if (percent == lastPercent_ && now - lastDrawn_ < std::chrono::seconds(1)) return;
    lastPercent_ = percent;
    lastDrawn_ = now;
    // Erased to the end, since the line may have shortened.
    std::fprintf(terminal_, "\r%s\033[K",
                 ProgressLine(what_, unit_, done, total, now - start_).c_str());
    std::fflush(terminal_);
}

}  // namespace orvane::cli
