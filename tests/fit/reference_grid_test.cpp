// Faults in the reference file: one message that names the line, and no coefficient file.
#include "fit/reference_grid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fit/fit_run.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"
#include "synthetic_grid.h"

namespace orvane::fit {
namespace {

using orvane::test::TemporaryDirectory;

constexpr const char* kHeader = "lat,lon,ut,month,day,f107,vtec\n";

struct FaultCase {
    const char* name;
    std::string content;
    const char* message;  // the text after "Reference file '<path>'"
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class ReferenceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReferenceFault, IsReportedWithItsLineAndWritesNothing) {
    TemporaryDirectory directory;
    const auto reference = directory / "grid.csv";
    std::ofstream(reference, std::ios::binary) << GetParam().content;
    FitRunOptions options = test::QuickFitOptions(reference, directory / "aio.bin");
    try {
        RunFit(options, nullptr);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "Reference file '" + reference.string() + "'" + GetParam().message);
    }
    EXPECT_FALSE(std::filesystem::exists(directory / "aio.bin"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceFault,
    ::testing::Values(
        FaultCase{
            "MissingColumn", "lat,lon,ut,month,day,f107\n10,20,1,3,15,100\n",
            ", line 1: missing column 'vtec' (the header needs lat,lon,ut,month,day,f107,vtec)"},
        FaultCase{"ColumnTwice", "lat,lon,ut,month,day,f107,vtec, lon\n10,20,1,3,15,100,4,30\n",
                  ", line 1: the header names the column 'lon' twice"},
        FaultCase{"NonNumericTec",
                  std::string(kHeader) + "10,20,1,3,15,100,12.5\n10,30,1,3,15,100,abc\n",
                  ", line 3: vtec value 'abc' is not a number"},
        FaultCase{"NumberWithTrailingText", std::string(kHeader) + "10,20,1,3,15,100,12.5x\n",
                  ", line 2: vtec value '12.5x' is not a number"},
        FaultCase{"NotFiniteTec", std::string(kHeader) + "10,20,1,3,15,100,nan\n",
                  ", line 2: vtec value 'nan' is not a finite number"},
        FaultCase{"NegativeTec", std::string(kHeader) + "10,20,1,3,15,100,-1.5\n",
                  ", line 2: negative TEC -1.5"},
        FaultCase{"MissingValue", std::string(kHeader) + "10,20,1,3,15,100,4\n10,20,1,3,15,4\n",
                  ", line 3: expected 7 values, found 6"},
        FaultCase{"NonNumericMonth", std::string(kHeader) + "10,20,1,March,15,100,4\n",
                  ", line 2: month value 'March' is not a number"},
        FaultCase{
            "InputOutsideTheModel", std::string(kHeader) + "10,600,1,3,15,100,4\n",
            ", line 2: Longitude 600 is outside the range the model covers (greater than -210 and "
            "less than 540 degrees)"},
        FaultCase{"LatitudeBeyondThePole", std::string(kHeader) + "1e30,20,1,3,15,100,4\n",
                  ", line 2: lat value '1e30' is outside -90 to 90 degrees"},
        FaultCase{"QuoteNotClosed", std::string(kHeader) + "10,20,1,3,15,100,4\n\"10,30\n",
                  ", line 3: a quoted field is not closed before the end of the input"},
        FaultCase{"NoRows", kHeader, " has no data rows after its header (line 1)"},
        FaultCase{"Empty", "", " is empty"},
        FaultCase{
            "RepeatedPoint",
            std::string(kHeader) + "10,20,1,3,15,100,4\n10,30,1,3,15,100,4\n10,20,1,3,15,100,5\n",
            ", line 4: repeats the grid point of line 2 (lat 10, lon 20, ut 1, month 3, day 15, "
            "f107 100)"},
        FaultCase{
            "IncompleteGrid",
            std::string(kHeader) + "10,20,1,3,15,100,4\n10,30,1,3,15,100,4\n20,20,1,3,15,100,4\n",
            " is not a full grid of its latitude, longitude, UT, date and F10.7 values: it has no "
            "row for "
            "lat 20, lon 30, ut 1, month 3, day 15, f107 100"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(ReferenceGrid, ReadsColumnsInAnyOrderAndSortsTheAxes) {
    TemporaryDirectory directory;
    std::ofstream(directory / "grid.csv") << "vtec,f107,day,month,ut,lon,lat\r\n"
                                             "1,100,15,3,2,20,10\r\n2,100,15,3,2,-20,10\r\n"
                                             "3,100,15,3,2,20,-10\r\n4,100,15,3,2,-20,-10\r\n";
    const ReferenceGrid grid = ReadReferenceGrid((directory / "grid.csv").string());
    EXPECT_EQ(grid.latitudes, (std::vector<float>{-10, 10}));
    EXPECT_EQ(grid.longitudes, (std::vector<float>{-20, 20}));
    EXPECT_EQ(grid.tec[grid.Index(0, 0, 0, 0)], 4);  // lat -10, lon -20
    EXPECT_EQ(grid.tec[grid.Index(1, 1, 0, 0)], 1);  // lat 10, lon 20
}

// The newer grid holds two TEC columns; the one asked for is read, and a missing one is named.
TEST(ReferenceGrid, ReadsTheTecColumnItIsAskedFor) {
    TemporaryDirectory directory;
    const auto file = directory / "grid.csv";
    std::ofstream(file)
        << "lat,lon,ut,month,day,f107,tec_2000km,tec_20200km\n10,20,2,3,15,100,7.5,9.25\n";
    EXPECT_EQ(ReadReferenceGrid(file.string(), "tec_2000km").tec, std::vector<double>{7.5});
    EXPECT_EQ(ReadReferenceGrid(file.string(), "tec_20200km").tec, std::vector<double>{9.25});
    try {
        ReadReferenceGrid(file.string(), "vtec");
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Reference file '" + file.string() +
                                       "', line 1: missing column 'vtec' (the header needs "
                                       "lat,lon,ut,month,day,f107,vtec)");
    }
}

}  // namespace
}  // namespace orvane::fit
