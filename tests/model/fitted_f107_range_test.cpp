// The fitted F10.7 range that the programs state is that of the levels the shipped coefficient
// files were fitted to, as the fitter's reports list them.
#include "model/fitted_f107_range.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The F10.7 column of the report's table of levels and their weights.
std::vector<float> FittedLevels(const std::filesystem::path& report) {
    std::ifstream in(report);
    EXPECT_TRUE(in) << report;
    std::vector<float> levels;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) inTable = line == "## F10.7 levels and their weights";
        if (!inTable || !line.starts_with("| ") || line.starts_with("| F10.7")) continue;
        levels.push_back(std::stof(line.substr(2)));
    }
    return levels;
}

TEST(FittedF107Range, IsThatOfTheLevelsOfEveryShippedFit) {
    const std::filesystem::path docs = std::filesystem::path(ORVANE_TEST_DATA_DIR) / ".." / "docs";
    for (const char* report : {"fit-report.md", "fit-report-2000km.md"}) {
        const std::vector<float> levels = FittedLevels(docs / report);
        ASSERT_GE(levels.size(), 2u) << report;
        EXPECT_EQ(levels.front(), kFittedF107Range.low) << report;
        EXPECT_EQ(levels.back(), kFittedF107Range.high) << report;
    }
}

}  // namespace
}  // namespace orvane
