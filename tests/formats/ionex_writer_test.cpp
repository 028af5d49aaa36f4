#include "formats/ionex_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"

namespace orvane::formats {
namespace {

IonexHeader SmallHeader() {
    IonexHeader header;
    header.program = "test";
    header.firstEpoch.date = {2026, 3, 21};
    header.intervalSeconds = 3600;
    header.mapCount = 3;
    header.latitude = {10.0, -10.0, -10.0};
    header.longitude = {-180.0, 180.0, 5.0};
    return header;
}

TEST(IonexWriter, HeaderRefusesWhatStrictReadersRefuse) {
    EXPECT_NO_THROW(IonexHeaderText(SmallHeader()));
    IonexHeader one = SmallHeader();
    one.mapCount = 1;
    EXPECT_THROW(IonexHeaderText(one), Exception);
    IonexHeader offStep = SmallHeader();
    offStep.latitude = {87.5, -87.5, -2.0};  // bounds not whole multiples of the step
    EXPECT_THROW(IonexHeaderText(offStep), Exception);
    IonexHeader backwards = SmallHeader();
    backwards.longitude = {-180.0, 180.0, -5.0};
    EXPECT_THROW(IonexHeaderText(backwards), Exception);
    IonexHeader wordy = SmallHeader();
    wordy.description = {std::string(61, 'x')};
    EXPECT_THROW(IonexHeaderText(wordy), Exception);
}

TEST(IonexWriter, ValuesAreTenthsOfTecuSixteenToALine) {
    const IonexHeader header = SmallHeader();  // 3 rows of 73
    std::vector<long double> tec(3 * 73, 12.34L);
    tec[0] = 0.0L;
    tec[1] = 0.05L;    // rounds half away from zero
    tec[2] = 9999.9L;  // the largest I5 value
    tec[3] = 999.84L;  // 9998
    const std::string text = IonexMapText(header, 0, tec);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u + 3 * (1 + 5) + 1);
    EXPECT_EQ(lines[3].substr(0, 20), "    0    199999 9998");
    EXPECT_EQ(lines[3].size(), 80u);
    EXPECT_EQ(lines[7].size(), 9u * 5);  // 73 = 4 x 16 + 9
    for (long double bad : {999.9L, 10000.0L, -0.1L})
        EXPECT_THROW(IonexMapText(header, 0, std::vector<long double>(3 * 73, bad)), Exception)
            << static_cast<double>(bad);
}

// Readers take the height of each map row from the row itself: it must be the header's.
TEST(IonexWriter, MapRowsStateTheHeadersHeightAndEpoch) {
    IonexHeader header = SmallHeader();
    header.height = 350.0;
    const std::string headerText = IonexHeaderText(header);
    EXPECT_NE(headerText.find("   350.0 350.0   0.0"), std::string::npos) << headerText;
    const std::string text = IonexMapText(header, 2, std::vector<long double>(3 * 73, 1.0L));
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 6), "     3") << line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(0, 36), "  2026     3    21     2     0     0") << line;
    int rows = 0;
    for (; std::getline(in, line);) {
        if (line.find("LAT/LON1/LON2/DLON/H") == std::string::npos) continue;
        EXPECT_EQ(line.substr(26, 6), " 350.0") << line;
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

}  // namespace
}  // namespace orvane::formats
