// --digits N on the commands that write results as text: the results with N significant digits,
// every other field and line as without the option, and a count outside 1 to 17 refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/number_text.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::Fields;
using test::Lines;
using test::ProgramRun;
using test::TemporaryDirectory;

std::vector<std::string> Join(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// A command, its input, and which fields hold results: every line's `resultFields` when the
// output is one value a line, else the columns named in the CSV header.
struct DigitsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::set<std::string> resultColumns;  // empty: every line is one result
};

const std::vector<std::string> kAt = {"--lat", "45", "--lon", "50"};

std::vector<DigitsCase> Cases() {
    const std::vector<std::string> time = {"--date", "2026-03-21", "--ut",
                                           "13.75",  "--f107",     "125.3"};
    return {
        {"point", Join(Join(Join({"point"}, kAt), time), {"--delay", "L1", "--sigma"}), "", {}},
        {"slant",
         Join(Join(Join({"slant"}, kAt), time),
              {"--azimuth", "120", "--elevation", "20", "--delay", "L5", "--sigma"}),
         "",
         {}},
        {"batch",
         {"batch", "--delay", "L1", "--sigma"},
         "lat,lon,ut,month,day,f107,name\n45,50,13.75,3,4,125.3,a\n-33.9,18.4,0.5,12,21,70,b\n"
         "12.5,-170,23.99,7,1,250,c\n",
         {"tec", "delay_m", "tec_sigma"}},
        {"map", Join({"map", "--lat-step", "30", "--lon-step", "90"}, time), "", {"tec"}},
        {"curve",
         Join(Join({"curve"}, kAt), {"--date", "2026-03-21", "--f107", "150", "--elevation", "20",
                                     "--azimuth", "120", "--delay", "L1", "--local-time"}),
         "",
         {"tec", "stec", "delay_m", "slant_delay_m"}},
    };
}

class DigitsOption : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteCoefficientFile(directory_ / "aio.bin", test::RandomCoefficients(21));
    }

    std::string Out(const DigitsCase& c, const std::vector<std::string>& more) {
        const ProgramRun run =
            test::RunProgram(ORVANE_BINARY, Join(c.arguments, more), directory_.Path(), c.input);
        EXPECT_EQ(run.exitStatus, 0) << c.name << ": " << run.err;
        return run.out;
    }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path(), input);
    }

    TemporaryDirectory directory_;
};

// The significant digits of a result text (no sign, separator, leading zeros or exponent).
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c == 'E') break;
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return static_cast<int>(digits.size());
}

// `rounded` is `full` (17 digits) to `digits` significant digits: at most that many, and within
// half a unit of the last of the value, which lies within half a unit of the 17th of `full`.
void ExpectRounded(const std::string& rounded, const std::string& full, int digits,
                   const std::string& where) {
    const long double value = ParseFloatText(full, '.');
    const long double shown = ParseFloatText(rounded, '.');
    if (value == 0) {
        EXPECT_EQ(rounded, "0") << where;
        return;
    }
    EXPECT_LE(SignificantDigits(rounded), digits) << where << ": " << rounded;
    // Zeros in the fixed notation's integer part are not significant, so a text may hold fewer.
    const long double power = std::floor(std::log10(std::fabs(value)));
    const long double unit = std::pow(10.0L, power - digits + 1);
    const long double unitOfFull = std::pow(10.0L, power - 16);
    EXPECT_LE(std::fabs(shown - value), (unit + unitOfFull) * 0.5L * (1 + 1e-9L))
        << where << ": " << rounded << " for " << full;
}

TEST_F(DigitsOption, WritesTheResultsWithThatManyDigitsAndEveryOtherFieldAsBefore) {
    for (const DigitsCase& c : Cases()) {
        const std::string byDefault = Out(c, {});
        EXPECT_EQ(Out(c, {"--digits", "15"}), byDefault) << c.name << ": the default is 15";
        const std::vector<std::string> full = Lines(Out(c, {"--digits", "17"}));
        for (const int digits : {1, 4, 9, 16}) {
            const std::vector<std::string> lines =
                Lines(Out(c, {"--digits", std::to_string(digits)}));
            ASSERT_EQ(lines.size(), full.size()) << c.name;
            if (c.resultColumns.empty()) {
                for (std::size_t i = 0; i < lines.size(); ++i)
                    ExpectRounded(lines[i], full[i], digits,
                                  std::string(c.name) + " line " + std::to_string(i + 1));
                continue;
            }
            ASSERT_FALSE(lines.empty()) << c.name;
            EXPECT_EQ(lines[0], full[0]) << c.name << ": the header";
            const std::vector<std::string> header = Fields(lines[0]);
            const std::vector<std::string> defaultLines = Lines(byDefault);
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const std::vector<std::string> fields = Fields(lines[i]);
                const std::vector<std::string> fullFields = Fields(full[i]);
                const std::vector<std::string> defaultFields = Fields(defaultLines[i]);
                ASSERT_EQ(fields.size(), header.size()) << c.name << ": " << lines[i];
                for (std::size_t f = 0; f < header.size(); ++f) {
                    const std::string where = std::string(c.name) + " row " + std::to_string(i) +
                                              " " + header[f] + " with " + std::to_string(digits) +
                                              " digits";
                    if (c.resultColumns.contains(header[f]))
                        ExpectRounded(fields[f], fullFields[f], digits, where);
                    else
                        EXPECT_EQ(fields[f], defaultFields[f]) << where;
                }
            }
        }
    }
}

TEST_F(DigitsOption, RefusesCountsThatAreNoWholeNumberFromOneToSeventeen) {
    for (const DigitsCase& c : Cases()) {
        for (const char* bad : {"0", "18", "-1", "4.5", "x", "1e1", ""}) {
            const ProgramRun run = Run(Join(c.arguments, {"--digits", bad}), c.input);
            EXPECT_EQ(run.exitStatus, 2) << c.name << " " << bad;
            EXPECT_NE(run.err.find("--digits"), std::string::npos) << c.name << ": " << run.err;
            EXPECT_TRUE(run.out.empty()) << c.name << " " << bad;
        }
        const ProgramRun run = Run(Join(c.arguments, {"--digits", "0"}), c.input);
        EXPECT_EQ(run.err,
                  "orvane: --digits: '0' is not a whole number of significant digits from 1 to "
                  "17\n")
            << c.name;
    }
}

TEST_F(DigitsOption, IsRefusedWherePicturesHoldNoNumbers) {
    for (const std::vector<std::string>& arguments :
         {Join({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150"},
               {"--format", "png", "--output", "map.png", "--digits", "4"}),
          Join(Join({"curve"}, kAt), {"--date", "2026-03-21", "--f107", "150", "--format", "png",
                                      "--output", "curve.png", "--digits", "4"})}) {
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 2) << arguments[0];
        EXPECT_EQ(run.err, "orvane: --digits is for the numbers of the CSV, not --format png\n");
        EXPECT_FALSE(std::filesystem::exists(directory_ / (arguments[0] + ".png")));
    }
}

}  // namespace
}  // namespace orvane
