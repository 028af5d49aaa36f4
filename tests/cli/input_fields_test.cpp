/*
 * Reads the six model inputs from text and checks which field an error names when several are bad.
 * ReadModelInputs gets the texts and, in the same order, the names its messages begin with.
 */
#include "cli/input_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"

namespace orvane::cli {
namespace {

// Returns the message of the exception that read throws, or a fixed text when it throws none, so
// that a missing error shows up as an ordinary mismatch.
std::string ErrorOf(auto&& read) {
    try {
        read();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

TEST(ReadModelInputs, ReadsTheFieldsWithPointAsSeparator) {
    const ModelInputs inputs = ReadModelInputs({"45", "50.0", " 13.75 ", "3", " 4", "125.3"},
                                               {"lat", "lon", "ut", "month", "day", "f107"});
    EXPECT_EQ(inputs.latitude, 45.0f);
    EXPECT_EQ(inputs.longitude, 50.0f);
    EXPECT_EQ(inputs.ut, 13.75f);
    EXPECT_EQ(inputs.month, 3);
    EXPECT_EQ(inputs.day, 4);
    EXPECT_EQ(inputs.f107, 125.30000305175781f);
}

TEST(ReadModelInputs, NamesTheFirstBadFieldInTheWindowsOrder) {
    const InputNames names{"lat", "lon", "ut", "month", "day", "f107"};
    // The cases fix the order of checking: ut before lat, and f107 and lat before month, although
    // month stands earlier in the list than f107. 1E39 is a number too large for a float and
    // overflows; 1E4999 is beyond long double too and counts as no number. An integer may have a
    // blank before it, not after it.
    const struct {
        InputTexts texts;
        const char* message;
    } cases[] = {
        {{"45", "50,0", "13.75", "3", "4", "125.3"},
         "lon: '50,0' is not a valid floating point value"},
        {{"x", "50", "y", "3", "4", "125.3"}, "ut: 'y' is not a valid floating point value"},
        {{"x", "50", "1", "3", "4", "125.3"}, "lat: 'x' is not a valid floating point value"},
        {{"45", "50", "1", "3 ", "4", "1E39"}, "f107: Floating point overflow"},
        {{"1E39", "50", "1", "3 ", "4", "1"}, "lat: Floating point overflow"},
        {{"45", "50", "1", "3 ", "4", "1"}, "month: '3 ' is not a valid integer value"},
        {{"45", "50", "1", "3", "", "1"}, "day: '' is not a valid integer value"},
        {{"45", "50", "1", "3", "4", "1E4999"},
         "f107: '1E4999' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { ReadModelInputs(c.texts, names); }), c.message);
    }
}

}  // namespace
}  // namespace orvane::cli
