/*
 * Checks how the text of --delay becomes frequencies in hertz, how those name the CSV columns, and
 * what delay in metres follows from an electron content and a frequency. Single texts go through
 * ParseDelayFrequency; ParseDelayFrequencies takes whole lists, and its result is handed on to
 * DelayColumnNames. Error cases compare the full message, so a change of wording in the parser has
 * to be made here too.
 */
#include "cli/group_delay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "platform/exceptions.h"

namespace orvane::cli {
namespace {

TEST(ParseDelayFrequency, KnowsTheSignalsAndReadsMegahertz) {
    const struct {
        const char* text;
        long double hertz;
    } cases[] = {
        {"L1", 1575.42e6L},  {"l1", 1575.42e6L},  {"L2", 1227.60e6L},
        {"L5", 1176.45e6L},  {"E1", 1575.42e6L},  {"E5a", 1176.45e6L},
        {"e5A", 1176.45e6L}, {"E5b", 1207.14e6L}, {"1575.42", 1575.42L * 1e6L},
        {" 400 ", 400e6L},   {"1E3", 1e9L},       {"100", 100e6L},
        {"1E5", 1e11L},      {"100000", 1e11L},  // the ends of the range
    };
    for (const auto& c : cases) {
        // The comparison is exact in long double. The plain number is therefore expected as
        // 1575.42L * 1e6L, a product that may round differently from the literal 1575.42e6L.
        EXPECT_EQ(ParseDelayFrequency(c.text), c.hertz) << c.text;
    }
}

TEST(ParseDelayFrequency, RejectsWhatIsNoFrequency) {
    // 1E5000 is beyond the largest long double (about 1.19e4932), so it counts as no number at
    // all, while 1E4000 in the next test can be read and is refused for its range.
    for (const char* text : {"", "L3", "E5", "1575,42", "abc", "1E5000", "1 MHz", "NaN"}) {
        EXPECT_THAT([&] { ParseDelayFrequency(text); },
                    testing::ThrowsMessage<UsageError>(
                        testing::StrEq("--delay: '" + std::string(text) +
                                       "' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a "
                                       "frequency in MHz")));
    }
}

// Frequencies in Hz or kHz, or too low for the first-order formula, are refused, not taken as
// MHz.
TEST(ParseDelayFrequency, RejectsFrequenciesOutsideTheRangeOfTheFirstOrderDelay) {
    // 1E-2500 and 1E2470 fit a long double, but the square of their hertz does not: (1e2476)^2 is
    // 1e4952. The range has to be checked before anything is squared.
    for (const char* text : {"1575.42e6", "1575420", "10.7", "99.999", "100000.01", "1E6", "0",
                             "-0", "-1575.42", "1E-2500", "1E2470", "1E4000"}) {
        EXPECT_THAT([&] { ParseDelayFrequency(text); },
                    testing::ThrowsMessage<UsageError>(
                        testing::StrEq("--delay: " + std::string(text) +
                                       " MHz is outside 100 MHz to 100 GHz (100 to 100000 "
                                       "MHz), where the first-order delay holds")));
    }
}

TEST(GroupDelayMetres, IsFortyPointThreeTecOverFrequencySquared) {
    // 1 TECU at L1: 40.3e16 / 1575.42e6^2 metres.
    EXPECT_NEAR(static_cast<double>(GroupDelayMetres(1.0L, 1575.42e6L)), 0.16237, 1e-5);
    // 40.3 * 10 * 1e16 / 1e18 is 4.03 m, written in the order that gives the same long double as
    // the function.
    EXPECT_EQ(GroupDelayMetres(10.0L, 1e9L), 40.3L * 10.0L * 1e16L / 1e18L);
    EXPECT_EQ(GroupDelayMetres(0.0L, 1e9L), 0.0L);
    // 40.3 * 1e4930 * 1e16 passes the largest long double, which must raise an error instead of
    // returning infinity.
    EXPECT_THROW(GroupDelayMetres(1e4930L, 1e3L), EOverflow);
}

}  // namespace
}  // namespace orvane::cli

namespace orvane::cli {
namespace {

TEST(ParseDelayFrequencies, TakesListsAndRepeatsInTheOrderGivenWithAColumnEach) {
    // Signals come back in their standard spelling and numbers as "400MHz", without the blanks
    // around them. L1 and E1 share 1575.42 MHz and both stay, so equal hertz alone is no repeat.
    const struct {
        std::vector<std::string> texts;
        std::vector<std::string> names;
        std::vector<long double> hertz;
        std::vector<std::string> columns;
    } cases[] = {
        {{}, {}, {}, {}},
        {{"L1"}, {"L1"}, {1575.42e6L}, {"delay_m"}},  // one frequency keeps its column name
        {{"l1,L5"}, {"L1", "L5"}, {1575.42e6L, 1176.45e6L}, {"delay_L1_m", "delay_L5_m"}},
        {{"L5", "e5b"}, {"L5", "E5b"}, {1176.45e6L, 1207.14e6L}, {"delay_L5_m", "delay_E5b_m"}},
        {{"L1,E1", " 400 "},
         {"L1", "E1", "400MHz"},
         {1575.42e6L, 1575.42e6L, 400e6L},
         {"delay_L1_m", "delay_E1_m", "delay_400MHz_m"}},
    };
    for (const auto& c : cases) {
        const std::vector<DelayFrequency> frequencies = ParseDelayFrequencies(c.texts);
        ASSERT_EQ(frequencies.size(), c.names.size());
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            EXPECT_EQ(frequencies[i].name, c.names[i]);
            EXPECT_EQ(frequencies[i].hertz, c.hertz[i]);
        }
        EXPECT_EQ(DelayColumnNames(frequencies), c.columns);
    }
}

TEST(ParseDelayFrequencies, RefusesAnEmptyPartAndAFrequencyGivenTwice) {
    // A repeat is found across separate texts and whatever the case of the letters, as "L1" with
    // "l1" shows.
    const struct {
        std::vector<std::string> texts;
        const char* message;
    } cases[] = {
        {{"L1,,L5"},
         "--delay: '' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz"},
        {{"L1,"},
         "--delay: '' is neither a signal (L1, L2, L5, E1, E5a, E5b) nor a frequency in MHz"},
        {{"L1", "l1"}, "--delay: L1 is given twice"},
        {{"400,L5,400"}, "--delay: 400MHz is given twice"},
        {{"L1,1575.42e6"},
         "--delay: 1575.42e6 MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the "
         "first-order delay holds"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { ParseDelayFrequencies(c.texts); },
                    testing::ThrowsMessage<UsageError>(testing::StrEq(c.message)))
            << c.texts[0];
    }
}

}  // namespace
}  // namespace orvane::cli
