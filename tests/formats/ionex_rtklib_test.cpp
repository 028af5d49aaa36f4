// The interpolation of the real CODE and ESA maps against RTKLIB's readtec() and iontec(), an
// independent reader and interpolator of IONEX.
//
// What is compared: vertical TEC. iontec() gives the L1 delay of a line of sight, the TEC at its
// pierce point times the slant factor times 40.3e16 / f1^2. Straight up (elevation 90 degrees)
// the pierce point is the receiver's place and the factor 1, so delay / (40.3e16 / f1^2) is the
// maps' TEC at the place and moment, bilinear on each map and linear in time between the two,
// Earth-fixed (opt 0) or rotated with the Sun (opt 1). Its variance is that of the RMS maps: at a
// map's epoch (the weight of the later map 0) sqrt(var) / (40.3e16 / f1^2) is the map's RMS at
// the place, bilinear alike; between epochs RTKLIB weights the variances, not the RMS, so RMS is
// compared on the epochs only.
//
// Where RTKLIB does not interpolate, nothing is compared: where a node of the cell is 0 (the
// night of winter at solar minimum has nodes of 0.0 TECU) it takes the nearest node instead, and
// on the last map's epoch it has no value. The test counts what it compares and asks for most of
// the places.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "formats/ionex_interpolation.h"
#include "formats/ionex_writer.h"
#include "model/tec_uncertainty.h"
#include "support/coefficient_fixture.h"
#include "support/rtklib_ionex.h"

namespace orvane::formats {
namespace {

// Both read the same decimal values; the rest is rounding of the arithmetic (the place goes
// through radians and asin in RTKLIB), far below the 0.1 TECU of the files. RTKLIB keeps RMS
// values as float.
constexpr double kTecTolerance = 1e-9;
constexpr double kRmsTolerance = 1e-6;

const std::string kObservedDir = std::string(ORVANE_TEST_DATA_DIR) + "/observed/";

using test::RtklibIonexMaps;
using test::RtklibValue;
using test::RtklibZenith;

// Whether RTKLIB interpolates map `map` at the place bilinearly: the four nodes of its cell, as
// RTKLIB finds them, all above 0.
bool RtklibCellIsBilinear(const IonexFile& file, std::size_t map, double latitude,
                          double longitude) {
    const IonexAxis& lat = file.header.latitude;
    const IonexAxis& lon = file.header.longitude;
    const double east = std::fmod(std::fmod(longitude - lon.first, 360.0) + 360.0, 360.0);
    const double row = std::floor((latitude - lat.first) / lat.step);
    const double column = std::floor(east / lon.step);
    for (const double r : {row, row + 1})
        for (const double c : {column, column + 1}) {
            if (r < 0 || c < 0 || r >= double(file.Rows()) || c >= double(file.Columns()))
                return false;
            if (!(file.maps[map].tec[file.NodeIndex(std::size_t(r), std::size_t(c))] > 0))
                return false;
        }
    return true;
}

// The rotated longitude of the place on map `map` at the moment.
double OnMap(const IonexFile& file, std::size_t map, const UtcTime& time, double longitude,
             bool sunFixed) {
    if (!sunFixed) return longitude;
    const long double since = SecondsSince1970(time) - SecondsSince1970(file.maps[map].epoch);
    return longitude + 360.0 * static_cast<double>(since) / 86400.0;
}

TEST(IonexRtklib, InterpolatesTheObservedMapsAsRtklibDoes) {
    for (const char* name : {"codg0080.20i.gz", "esag0080.20i.gz"}) {
        SCOPED_TRACE(name);
        const IonexFile file = ReadIonexFile(kObservedDir + name);
        const nav_t* nav = RtklibIonexMaps(kObservedDir + name);
        const std::size_t lastMap = file.maps.size() - 1;
        int compared = 0, places = 0, rmsCompared = 0;
        // Moments 37 min 11 s apart from 00:00, map epochs among them; places off the nodes and
        // on them, the date line and longitudes beyond +-180 included.
        for (int64_t seconds = 0; seconds < 86400; seconds += 2231) {
            for (const bool sunFixed : {false, true}) {
                for (double latitude = -82.5; latitude <= 85; latitude += 4.7) {
                    for (double longitude = -185.0; longitude <= 190; longitude += 9.3) {
                        const UtcTime time{AddSeconds({2020, 1, 8}, seconds), 0};
                        ++places;
                        const auto how = sunFixed ? IonexTimeInterpolation::kSunFixed
                                                  : IonexTimeInterpolation::kEarthFixed;
                        const IonexValue ours = IonexValueAt(file, time, latitude, longitude, how);
                        ASSERT_TRUE(ours.HasValue());
                        const std::size_t before =
                            static_cast<std::size_t>(seconds) /
                            static_cast<std::size_t>(file.header.intervalSeconds);
                        const std::size_t after = std::min(before + 1, lastMap);
                        if (!RtklibCellIsBilinear(file, before, latitude,
                                                  OnMap(file, before, time, longitude, sunFixed)) ||
                            !RtklibCellIsBilinear(file, after, latitude,
                                                  OnMap(file, after, time, longitude, sunFixed)))
                            continue;
                        const RtklibValue theirs =
                            RtklibZenith(nav, time, latitude, longitude, sunFixed);
                        ASSERT_TRUE(theirs.ok) << seconds << " " << latitude << " " << longitude;
                        ASSERT_NEAR(ours.tec, theirs.tec, kTecTolerance)
                            << seconds << " " << latitude << " " << longitude << " " << sunFixed;
                        ++compared;
                        if (seconds % file.header.intervalSeconds == 0) {
                            ASSERT_TRUE(ours.rms);
                            ASSERT_NEAR(*ours.rms, theirs.rms, kRmsTolerance)
                                << seconds << " " << latitude << " " << longitude;
                            ++rmsCompared;
                        }
                    }
                }
            }
        }
        std::printf("%s: %d of %d places compared, %d of them with RMS\n", name, compared, places,
                    rmsCompared);
        EXPECT_GT(compared, places * 3 / 4);
        EXPECT_GT(rmsCompared, 500);
    }
}

// The grid's edges as both see them: the first and last latitude rows, the date line, straight
// on nodes (above 0). RTKLIB's cell at the last row runs off the grid, where it takes the nearest
// node, which is the node itself.
TEST(IonexRtklib, AgreesOnTheNodesOfTheGridsEdges) {
    const std::string name = kObservedDir + "codg0080.20i.gz";
    const IonexFile file = ReadIonexFile(name);
    const nav_t* nav = RtklibIonexMaps(name);
    int compared = 0;
    for (const double latitude : {87.5, 85.0, 0.0, -85.0, -87.5}) {
        for (const double longitude : {-180.0, -175.0, 0.0, 175.0, 180.0}) {
            const UtcTime time{AddSeconds({2020, 1, 8}, 12 * 3600), 0};
            const IonexValue ours = IonexValueAt(file, time, latitude, longitude);
            ASSERT_TRUE(ours.HasValue());
            if (!(ours.tec > 0)) continue;  // RTKLIB's own nearest node would stand in for it
            const RtklibValue theirs = RtklibZenith(nav, time, latitude, longitude, false);
            ASSERT_TRUE(theirs.ok);
            EXPECT_NEAR(ours.tec, theirs.tec, kTecTolerance) << latitude << " " << longitude;
            ++compared;
        }
    }
    EXPECT_GE(compared, 20);
}

// A file written as `orvane ionex` writes it, with the model's uncertainty as RMS maps after the
// TEC maps: RTKLIB reads that uncertainty as the variance of its correction (without RMS maps it
// takes the corrections as exact).
TEST(IonexRtklib, ReadsTheUncertaintyOfTheFilesOrvaneWrites) {
    IonexHeader header;
    header.program = "ORVANE 4";
    header.runBy = "test";
    header.creationDate = "08-JAN-20 00:00";
    header.firstEpoch.date = {2020, 1, 8};
    header.intervalSeconds = 7200;
    header.mapCount = 13;
    header.latitude = {87.5, -87.5, -2.5};
    header.longitude = {-180, 180, 5};
    const std::size_t rows = header.latitude.NodeCount(), columns = header.longitude.NodeCount();
    std::string text = IonexHeaderText(header);
    std::vector<std::vector<long double>> rmsMaps;
    for (int map = 0; map < header.mapCount; ++map) {
        std::vector<long double> tec(rows * columns), rms(rows * columns);
        for (std::size_t i = 0; i < tec.size(); ++i) {
            tec[i] = 3 + (i * 7 + static_cast<std::size_t>(map) * 13) % 400 / 10.0L;
            rms[i] = TecSigma(tec[i], 72.5, header.latitude.Node(i / columns), false);
        }
        text += IonexMapText(header, map, tec);
        rmsMaps.push_back(rms);
    }
    for (int map = 0; map < header.mapCount; ++map)
        text += IonexRmsMapText(header, map, rmsMaps[map]);
    text += IonexEndText();
    test::TemporaryDirectory directory;
    const std::string plain = (directory / "orvg0080.20i").string();
    test::WriteBytes(plain, {text.begin(), text.end()});
    const nav_t* nav = RtklibIonexMaps(plain);
    const IonexFile ours = ReadIonexFile(plain);
    ASSERT_TRUE(ours.HasRms());
    int compared = 0;
    for (int map = 0; map + 1 < header.mapCount; map += 3) {
        for (std::size_t row = 1; row + 1 < rows; row += 5) {
            for (std::size_t column = 0; column + 1 < columns; column += 7) {
                const double latitude = header.latitude.Node(row);
                const double longitude = header.longitude.Node(column);
                const UtcTime time{AddSeconds({2020, 1, 8}, int64_t{map} * 7200), 0};
                const RtklibValue theirs = RtklibZenith(nav, time, latitude, longitude, false);
                ASSERT_TRUE(theirs.ok);
                const long double written =
                    std::round(rmsMaps[map][row * columns + column] * 10) / 10;
                EXPECT_GT(theirs.rms, 0.5);
                EXPECT_NEAR(theirs.rms, static_cast<double>(written), kRmsTolerance)
                    << map << " " << latitude << " " << longitude;
                EXPECT_NEAR(*IonexMapValue(ours, map, latitude, longitude).rms, theirs.rms,
                            kRmsTolerance);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace orvane::formats
