#include "formats/input_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/exceptions.h"

namespace orvane::formats {
namespace {

std::string ErrorOf(auto&& read) {
    try {
        read();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

TEST(InputFields, ReadWithPointAsSeparatorAndRoundToSingle) {
    EXPECT_EQ(ReadFloatField("lat", "45"), 45.0f);
    EXPECT_EQ(ReadFloatField("lon", "50.0"), 50.0f);
    EXPECT_EQ(ReadFloatField("ut", " 13.75 "), 13.75f);
    EXPECT_EQ(ReadFloatField("f107", "125.3"), 125.30000305175781f);
    EXPECT_EQ(ReadIntegerField("month", "3"), 3);
    EXPECT_EQ(ReadIntegerField("day", " 4"), 4);
    EXPECT_EQ(ReadIntegerField("day", "$C"), 12);
}

TEST(InputFields, NameTheFieldInTheirErrors) {
    const struct {
        bool integer;
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {false, "lon", "50,0", "lon: '50,0' is not a valid floating point value"},
        {false, "f107", "1E39", "f107: Floating point overflow"},
        {false, "lat", "-1E39", "lat: Floating point overflow"},
        {false, "f107", "1E4999", "f107: '1E4999' is not a valid floating point value"},
        {true, "month", "3 ", "month: '3 ' is not a valid integer value"},
        {true, "day", "", "day: '' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] {
                      if (c.integer)
                          ReadIntegerField(c.name, c.text);
                      else
                          ReadFloatField(c.name, c.text);
                  }),
                  c.message);
    }
}

}  // namespace
}  // namespace orvane::formats
