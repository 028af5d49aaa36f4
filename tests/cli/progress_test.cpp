// The progress line: its unit, percentage and the time left estimated from the rate so far, and
// when it is drawn on the terminal.
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace orvane::cli {
namespace {

using std::chrono::milliseconds;

TEST(ProgressText, TimeLeftIsRoundedToItsUnit) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.01, "about 1 s left"},  // never "0 s" while something is left
        {1.4, "about 1 s left"},
        {12.4, "about 12 s left"},
        {59.4, "about 59 s left"},
        {59.6, "about 1 min left"},
        {89, "about 1 min left"},
        {91, "about 2 min left"},
        {3569, "about 59 min left"},
        {3600, "about 1 h left"},
        {3600 + 5 * 60 + 10, "about 1 h 5 min left"},
        {26 * 3600 + 59.9 * 60, "about 27 h left"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeLeftText(Seconds(c.seconds)), c.text) << c.seconds;
}

TEST(ProgressText, NamesTheUnitAndEstimatesFromTheRateSoFar) {
    const struct {
        std::size_t done, total;
        double elapsed;
        const char* line;
    } cases[] = {
        {0, 25, 0, "ionex: 0 of 25 maps (0%)"},  // nothing to estimate from
        {0, 25, 3, "ionex: 0 of 25 maps (0%)"},
        {5, 25, 2, "ionex: 5 of 25 maps (20%), about 8 s left"},  // 2 s for 5: 8 s for 20
        {24, 25, 48, "ionex: 24 of 25 maps (96%), about 2 s left"},
        {1, 3, 0, "ionex: 1 of 3 maps (33%)"},        // no time has passed
        {5, 25, 0.9, "ionex: 5 of 25 maps (20%)"},    // too soon to tell
        {25, 25, 50, "ionex: 25 of 25 maps (100%)"},  // done
        {1, 1000, 10, "ionex: 1 of 1000 maps (0%), about 2 h 47 min left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressLine("ionex", "maps", c.done, c.total, Seconds(c.elapsed)), c.line)
            << c.done << " of " << c.total;
    }
}

// A terminal that is a temporary file, and a clock the test sets.
class ProgressOnTerminal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(terminal_, nullptr); }
    void TearDown() override { std::fclose(terminal_); }

    std::string Written() {
        std::fflush(terminal_);
        std::string text;
        std::rewind(terminal_);
        for (int c; (c = std::fgetc(terminal_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    std::FILE* terminal_ = std::tmpfile();
    ProgressClock::time_point now_{};
};

TEST_F(ProgressOnTerminal, RedrawsOnANewPercentageOrAfterASecondAndClearsAtTheEnd) {
    {
        Progress progress("map", "tiles", terminal_, [this] { return now_; });
        now_ += milliseconds(500);
        progress.Update(1, 4);
        now_ += milliseconds(100);
        progress.Update(1, 4);  // the same percentage within a second: not drawn again
        now_ += milliseconds(1000);
        progress.Update(1, 4);  // a second later: the time left has changed
        progress.Update(5, 4);  // more than the total: ignored
        progress.Update(4, 4);
    }
    EXPECT_EQ(Written(),
              "\rmap: 1 of 4 tiles (25%)\033[K"
              "\rmap: 1 of 4 tiles (25%), about 5 s left\033[K"
              "\rmap: 4 of 4 tiles (100%)\033[K"
              "\r\033[K");
}

TEST_F(ProgressOnTerminal, WritesNothingWithoutATerminal) {
    {
        Progress progress("map", "tiles", nullptr, [this] { return now_; });
        progress.Update(1, 4);
        progress.Update(0, 0);
    }
    {
        Progress progress("map", "tiles", terminal_, [this] { return now_; });
        progress.Update(0, 0);  // nothing to count: no line, nothing to clear
    }
    EXPECT_EQ(Written(), "");
}

}  // namespace
}  // namespace orvane::cli
