// Progress of long runs on stderr, shown only when stderr is a terminal, so that logs and pipes
// stay clean.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace orvane::cli {

using ProgressClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// "about 12 s left", "about 4 min left", "about 2 h 5 min left": rounded to the nearest unit, at
// least 1 s.
std::string TimeLeftText(Seconds left);

// "<what>: <done> of <total> <unit> (<percent>%)", and ", about 12 s left" estimated from the
// rate so far once some but not all units are done and the run has taken a second (before, a
// unit or two and the setup would give a wild estimate).
std::string ProgressLine(std::string_view what, std::string_view unit, std::size_t done,
                         std::size_t total, Seconds elapsed);

class Progress {
public:
    // `unit` names what is counted, in the plural ("maps", "tiles").
    Progress(std::string what, std::string unit);
    // Drawn on `terminal` (none: not drawn) with the time of `now`; for tests.
    Progress(std::string what, std::string unit, std::FILE* terminal,
             std::function<ProgressClock::time_point()> now);
    ~Progress();  // clears the line it wrote
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The line rewritten in place; redrawn when the percentage changes, and at least every second
    // while the time left counts down.
    void Update(std::size_t done, std::size_t total);

private:
    std::string what_;
    std::string unit_;
    std::FILE* terminal_;
    std::function<ProgressClock::time_point()> now_;
    ProgressClock::time_point start_;
    ProgressClock::time_point lastDrawn_;
    int lastPercent_ = -1;
};

}  // namespace orvane::cli
