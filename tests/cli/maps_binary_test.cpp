// `orvane map`, `orvane ionex` and `orvane curve`, run as programs on a coefficient file made by
// the tests. The IONEX files are re-read by a small reader of their own, column by column.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/line_of_sight.h"
#include "model/tec_grid.h"
#include "model/tec_model.h"
#include "platform/number_text.h"
#include "plot/colour_scale.h"
#include "plot/line_plot.h"
#include "plot/map_picture.h"
#include "plot/painting_application.h"
#include "plot/png.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::Lines;
using test::ProgramRun;
using test::ReadText;
using test::TemporaryDirectory;
using test::WriteText;

// Empty fields between separators are kept, but one after the last separator is not: "a,b," gives
// two fields and an empty line none. Callers check the number of fields before they index.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

// Random coefficients a quarter as large: TEC of tens of TECU, as IONEX's value field holds,
// where the full int16 range reaches tens of thousands.
CoefficientSet Gentle(const CoefficientSet& set) {
    // The scaling goes through the encoded bytes, since these hold each coefficient as a 16-bit
    // integer, and decoding them again gives a set that is exactly what a coefficient file can
    // hold.
    CoefficientBytes bytes = EncodeCoefficients(set);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        // Low byte first. The cast to int16_t brings back the sign: bytes 18 FC make 0xFC18, which
        // is -1000. A quarter of it, -250, is 0xFF06 and goes back as 06 FF.
        const auto value = static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8);
        // Division truncates towards zero, so -7 becomes -1. The unsigned type lets the two bytes
        // be cut out with a mask and a shift without a sign getting in the way.
        const auto quarter = static_cast<uint16_t>(value / 4);
        bytes[i] = static_cast<unsigned char>(quarter & 0xff);
        bytes[i + 1] = static_cast<unsigned char>(quarter >> 8);
    }
    return DecodeCoefficients(bytes);
}

// Each test gets a new folder with its own aio.bin, and runs the program there. The same
// coefficients stay in memory, so that a test can work out with Tec what the program should have
// written and compare the two.
class MapCommands : public ::testing::Test {
protected:
    // Runs before every test body. A derived fixture that overrides it has to call it, or the
    // program finds no coefficient file.
    void SetUp() override { test::WriteCoefficientFile(directory_ / "aio.bin", coefficients_); }

    // The program is started with the test's folder as its directory, so relative names in the
    // arguments are the files that tests look up under directory_.
    ProgramRun Run(const std::vector<std::string>& arguments) {
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path());
    }

    // The expected value for one place and moment, in long double as the model returns it. Note
    // the order of the last two arguments: month before day.
    long double Tec(float lat, float lon, float ut, float f107, int month, int day) const {
        return EvaluateTec(coefficients_,
                           LocateInputs(ModelInputs{lat, lon, ut, f107, month, day}));
    }

    // Every entry of the directory but the coefficient file.
    std::vector<std::string> LeftOver() const {
        // Used to show that a run left nothing behind, temporary files included. The search does
        // not go into subfolders, and the order of the names is whatever the file system gives, so
        // a test that expects several names sorts them first.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory_.Path()))
            if (entry.path().filename() != "aio.bin")
                names.push_back(entry.path().filename().string());
        return names;
    }

    // A file that is absent or is no PNG gives a null image of size 0 x 0. Tests that compare two
    // pictures check a size or isNull first, as two null images would be equal.
    QImage Picture(const std::string& name) const {
        return QImage(QString::fromStdString((directory_ / name).string()), "PNG");
    }

    // Seed 21 is also the seed of wild.bin in IonexRefusesValuesItCannotHold, where the same set
    // is used at its full size.
    const CoefficientSet coefficients_ = Gentle(test::RandomCoefficients(21));
    TemporaryDirectory directory_;
};

TEST_F(MapCommands, MapCsvHoldsTheModelAtEveryNode) {
    const ProgramRun run = Run({"map", "--date", "2026-03-21", "--ut", "13.5", "--f107", "150",
                                "--lat-step", "10", "--lon-step", "30"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    // One header line, then 180 / 10 + 1 = 19 latitudes of 360 / 30 + 1 = 13 longitudes each.
    ASSERT_EQ(lines.size(), 1u + 19 * 13);
    EXPECT_EQ(lines[0], "lat,lon,tec");
    // Runs on through both loops, as the file is one list of nodes: from north to south, and
    // within each latitude from west to east, with both -180 and 180 present.
    std::size_t i = 1;
    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 13; ++column, ++i) {
            const std::vector<std::string> fields = Split(lines[i], ',');
            ASSERT_EQ(fields.size(), 3u) << lines[i];
            const float lat = std::stof(fields[0]), lon = std::stof(fields[1]);
            EXPECT_EQ(lat, 90.0f - 10.0f * static_cast<float>(row)) << lines[i];
            EXPECT_EQ(lon, -180.0f + 30.0f * static_cast<float>(column)) << lines[i];
            // The text reads back as the model's value to the 15 digits it carries.
            const long double tec = Tec(lat, lon, 13.5f, 150.0f, 3, 21);
            EXPECT_EQ(fields[2], FormatResultText(tec, '.')) << lines[i];
            // Rounding to 15 significant digits moves a value by at most 5e-15 of itself, so the
            // bound of 1e-14 holds for large and small TEC alike.
            EXPECT_NEAR(static_cast<double>(ParseFloatText(fields[2], '.')),
                        static_cast<double>(tec), std::fabs(static_cast<double>(tec)) * 1e-14);
        }
}

TEST_F(MapCommands, MapPngIsAPictureThatFollowsTheData) {
    const ProgramRun noon = Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150",
                                 "--format", "png", "--output", "noon.png"});
    ASSERT_EQ(noon.exitStatus, 0) << noon.err;
    EXPECT_EQ(noon.err, "");
    const ProgramRun night = Run({"map", "--date", "2026-03-21", "--ut", "0", "--f107", "150",
                                  "--format", "png", "--output", "night.png"});
    ASSERT_EQ(night.exitStatus, 0) << night.err;
    const QImage a = Picture("noon.png"), b = Picture("night.png");
    ASSERT_EQ(a.size(), QSize(1200, 660));
    ASSERT_EQ(b.size(), a.size());
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    // At least a fifth of the 792000 pixels must change between noon and midnight. A new title
    // alone would change far fewer.
    EXPECT_GT(differing, 1200L * 660 / 5);

    // "-" sends the bytes to standard output.
    const ProgramRun piped = Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150",
                                  "--format", "png", "--output", "-"});
    ASSERT_EQ(piped.exitStatus, 0);
    // The eight bytes are the signature that every PNG file starts with.
    EXPECT_EQ(piped.out.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Two separate runs must give the same bytes, so the picture may hold nothing that changes
    // from run to run, such as the time it was made.
    EXPECT_EQ(piped.out, ReadText(directory_ / "noon.png"));
}

// Where a place lies in the 1200 x 660 map picture of the whole globe: the map spans x 70 to
// 1050 and y 90 to 580, 980 / 360 pixels per degree.
QPoint MapPixel(double latitude, double longitude) {
    // Gibraltar at 35.95, -5.6 gives x = 70 + 174.4 / 360 * 980 = 544 and y = 90 + 54.05 / 180 *
    // 490 = 237, both cut to whole pixels. These numbers follow the layout of the drawing and must
    // change with it.
    return {static_cast<int>(70 + (longitude + 180) / 360 * 980),
            static_cast<int>(90 + (90 - latitude) / 180 * 490)};
}

// Pixels that differ between two pictures of one size within `radius` of `at` (inside both).
int DifferingNear(const QImage& a, const QImage& b, QPoint at, int radius) {
    // Counts over a square of side 2 * radius + 1, cut off at the edges of a. The pictures must
    // have one size, as b is read at the same positions without a check of its own.
    int differing = 0;
    for (int y = std::max(0, at.y() - radius); y <= std::min(a.height() - 1, at.y() + radius); ++y)
        for (int x = std::max(0, at.x() - radius); x <= std::min(a.width() - 1, at.x() + radius);
             ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// The colour bar of the map picture with its tick labels, right of the map.
QImage ColourBar(const QImage& map) {
    // The strip starts 25 pixels right of the map's last column, 1050, and reaches the picture's
    // right edge at 1200. Equal strips mean equal colours and equal tick labels, hence the same
    // scale.
    return map.copy(1075, 80, 125, 510);
}

TEST_F(MapCommands, MapPngDrawsLandOutlinesUnlessAskedNot) {
    const std::vector<std::string> map = {"map",    "--date", "2026-03-21", "--ut", "12",
                                          "--f107", "150",    "--format",   "png",  "--output"};
    // The common arguments end in "--output", so the file name has to be the first thing added to
    // each copy.
    std::vector<std::string> with = map, without = map;
    with.push_back("land.png");
    without.insert(without.end(), {"sea.png", "--no-coastlines"});
    ASSERT_EQ(Run(with).exitStatus, 0);
    ASSERT_EQ(Run(without).exitStatus, 0);
    const QImage land = Picture("land.png"), sea = Picture("sea.png");
    ASSERT_EQ(land.size(), QSize(1200, 660));
    ASSERT_EQ(sea.size(), land.size());
    EXPECT_GT(DifferingNear(land, sea, MapPixel(35.95, -5.6), 3), 0);  // the Strait of Gibraltar
    EXPECT_EQ(DifferingNear(land, sea, MapPixel(-20, -135), 10), 0);   // the middle of the Pacific
    EXPECT_EQ(DifferingNear(land, sea, MapPixel(-35, -100), 10), 0);   // the South Pacific
    // From the centre of the map at (560, 335) a radius of 240 covers x 320 to 800 and y 95 to
    // 575, which stays inside the map area and leaves out title, axes and colour bar.
    EXPECT_GT(DifferingNear(land, sea, MapPixel(0, 0), 240), 3000);    // the outlines of the world

    // A coastline file beside the coefficient file comes first; a broken one is an error.
    std::filesystem::remove(directory_ / "land.png");
    std::ofstream(directory_ / "coastlines-110m.txt") << ">\n-5 36\n-5\n";
    const ProgramRun broken = Run(with);
    EXPECT_EQ(broken.exitStatus, 1);
    EXPECT_NE(
        broken.err.find("coastlines-110m.txt', line 3: '-5' is not a longitude and a latitude"),
        std::string::npos)
        << broken.err;
    EXPECT_FALSE(std::filesystem::exists(directory_ / "land.png"));
    std::filesystem::remove(directory_ / "coastlines-110m.txt");
    // A folder under the file's name exists but cannot be read as a file. The run must fail here
    // too, and not go on with the outlines that the first runs drew without any such file.
    std::filesystem::create_directory(directory_ / "coastlines-110m.txt");
    const ProgramRun folder = Run(with);
    EXPECT_EQ(folder.exitStatus, 1);
    EXPECT_NE(folder.err.find("Cannot open coastline file 'coastlines-110m.txt'"),
              std::string::npos)
        << folder.err;
    EXPECT_FALSE(std::filesystem::exists(directory_ / "land.png"));
}

// A small compressed coastline file that expands beyond the limit is refused by name and limit.
TEST_F(MapCommands, ACoastlineFileBeyondItsLimitIsRefusedByName) {
    const std::filesystem::path file = directory_ / "coastlines-110m.txt";
    // The data are gzip although the name ends in .txt, so the program has to recognise
    // compression by the content.
    gzFile packed = gzopen(file.c_str(), "wb9");
    ASSERT_NE(packed, nullptr);
    // One MiB of line ends packs into very little, which keeps the file on disk small while its
    // content is large.
    const std::string blank(std::size_t{1} << 20, '\n');
    // Counting from 0 to 64 inclusive writes 65 blocks of 1 MiB, one more than the limit of 64.
    for (int i = 0; i <= 64; ++i)
        ASSERT_EQ(gzwrite(packed, blank.data(), static_cast<unsigned>(blank.size())),
                  static_cast<int>(blank.size()));
    // Closing writes out what zlib still holds in its buffer; the file is complete only after
    // this, so it has to come before the run.
    ASSERT_EQ(gzclose(packed), Z_OK);
    const ProgramRun run = Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150",
                                "--format", "png", "--output", "map.png"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "orvane: Cannot read coastline file 'coastlines-110m.txt': it holds more than 64 "
              "MiB, the most a coastline file may hold\n");
    EXPECT_FALSE(std::filesystem::exists(directory_ / "map.png"));
}

// With --tec-min and --tec-max the colour bar, and so the colour of each TEC value, is the same on
// maps of different values; without, each map takes the range of its own values.
TEST_F(MapCommands, AFixedColourScaleIsTheSameOnEveryMap) {
    // Each call writes over map.png and returns the picture already loaded, so earlier results
    // stay valid. The status is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    auto map = [&](const char* ut, const char* f107, std::vector<std::string> more) {
        std::vector<std::string> arguments = {"map", "--date",          "2026-03-21", "--ut",
                                              ut,    "--f107",          f107,         "--format",
                                              "png", "--no-coastlines", "--output",   "map.png"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return Picture("map.png");
    };
    const QImage low = map("0", "70", {}), high = map("12", "250", {});
    EXPECT_NE(ColourBar(low), ColourBar(high));
    // The first map gives the lower bound 0 and the second leaves it out. Equal colour bars
    // therefore also show that the lower bound is 0 when only --tec-max is given.
    const QImage lowFixed = map("0", "70", {"--tec-min", "0", "--tec-max", "250"});
    const QImage highFixed = map("12", "250", {"--tec-max", "250"});
    EXPECT_EQ(ColourBar(lowFixed), ColourBar(highFixed));
    // The scale is shared but the data are not: the maps themselves must still differ clearly.
    EXPECT_GT(DifferingNear(lowFixed, highFixed, MapPixel(0, 0), 240), 10000);
}

// Colour bounds that single precision cannot tell apart at their magnitude are refused with the
// reason, by map and by ionex --png-dir alike; bounds just far enough apart are drawn.
TEST_F(MapCommands, ColourBoundsMustBeResolvable) {
    const std::vector<std::string> map = {"map", "--date",          "2026-03-21", "--ut",
                                          "12",  "--f107",          "150",        "--format",
                                          "png", "--no-coastlines", "--output",   "map.png"};
    // The pictures go to ".", the test's own folder, so that LeftOver sees them along with
    // day.inx.
    const std::vector<std::string> ionex = {
        "ionex", "--date",   "2026-03-21", "--f107",    "150", "--interval",
        "24",    "--output", "day.inx",    "--png-dir", ".",   "--no-coastlines"};
    // Near 1e16 neighbouring floats lie 2^30 = 1073741824 apart, so a gap of 2 vanishes, while
    // 1.000001e16 is 1e10 away, about nine steps, and is drawn. 1e300 is beyond the range of
    // float, and 1e-50 and 2e-50 both become 0. 1e-40 is still a float above 0 (the smallest is
    // about 1.4e-45), so 0 to 1e-40 is drawn.
    const struct {
        std::vector<std::string> bounds;
        std::string message;  // empty: drawn
    } cases[] = {
        {{"--tec-min", "10000000000000000", "--tec-max", "10000000000000002"},
         "--tec-min 10000000000000000 and --tec-max 10000000000000002 lie closer together (2 "
         "TECU) than single precision resolves at that magnitude (1073741824 TECU): the colour "
         "scale would have no steps; give bounds further apart"},
        {{"--tec-min", "1e17", "--tec-max", "100000000000000016"}, "lie closer together (16 TECU)"},
        {{"--tec-min", "1e300", "--tec-max", "1.0000000000000002e300"}, "lie closer together"},
        {{"--tec-min", "1e-50", "--tec-max", "2e-50"}, "lie closer together"},
        {{"--tec-min", "1e16", "--tec-max", "1.000001e16"}, ""},
        {{"--tec-min", "0", "--tec-max", "1e-40"}, ""},
    };
    for (const auto& c : cases) {
        // The arguments are taken by value, so the bounds are added to a copy and the lists stay
        // as they are for the next case.
        for (std::vector<std::string> arguments : {map, ionex}) {
            arguments.insert(arguments.end(), c.bounds.begin(), c.bounds.end());
            const ProgramRun run = Run(arguments);
            if (c.message.empty()) {
                EXPECT_EQ(run.exitStatus, 0) << arguments[0] << " " << c.bounds[1] << run.err;
            } else {
                // Status 2 stands for a command line that is refused, as against 1 for a run that
                // fails at its files or values.
                EXPECT_EQ(run.exitStatus, 2) << arguments[0] << " " << c.bounds[1];
                EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
                EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
                EXPECT_TRUE(LeftOver().empty()) << arguments[0] << " " << c.bounds[1];
            }
            // The runs that succeed leave pictures and an IONEX file. They are cleared away
            // because the next refused case expects an empty folder.
            for (const std::string& name : LeftOver()) std::filesystem::remove(directory_ / name);
        }
    }
    // A difference map's bounds -M and M: M beyond the smallest single-precision value.
    const ProgramRun tiny =
        Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--minus-ut", "0",
             "--format", "png", "--no-coastlines", "--output", "map.png", "--tec-max", "1e-46"});
    // 1e-46 is less than half the smallest float above 0, so -M and M both round to 0 and the
    // scale would have no width.
    EXPECT_EQ(tiny.exitStatus, 2);
    EXPECT_NE(tiny.err.find("the bounds -1E-46 and 1E-46 lie closer together"), std::string::npos)
        << tiny.err;
}

TEST_F(MapCommands, IonexPicturesShareOneScale) {
    // Every 6 hours from 0 to 24 makes five maps and five pictures. The last is named 2400 on the
    // same date and not 0000 on the next.
    const ProgramRun run = Run({"ionex", "--date", "2026-03-21", "--f107", "150", "--interval", "6",
                                "--output", "orvg0800.26i", "--png-dir", "."});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> names = LeftOver();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"2026-03-21_0000.png", "2026-03-21_0600.png",
                                               "2026-03-21_1200.png", "2026-03-21_1800.png",
                                               "2026-03-21_2400.png", "orvg0800.26i"}));
    const QImage first = Picture("2026-03-21_0000.png");
    ASSERT_EQ(first.size(), QSize(1200, 660));
    // The 24:00 picture is left out here: it shows the same hour as the first, one day later, so
    // it need not differ by as many pixels.
    for (const char* name : {"2026-03-21_0600.png", "2026-03-21_1200.png", "2026-03-21_1800.png"}) {
        const QImage picture = Picture(name);
        // The bar is the same although the pictures differ, so the scale is chosen once for the
        // whole day and not map by map.
        EXPECT_EQ(ColourBar(picture), ColourBar(first)) << name;
        EXPECT_GT(DifferingNear(picture, first, MapPixel(0, 0), 240), 10000) << name;
    }
}

// The picture of a day's 24:00 map is the next day's 00:00 map, title and all; the TEC map of the
// same instant.
TEST_F(MapCommands, IonexPictureOfTheLastMapIsTheNextDaysFirst) {
    for (const char* date : {"2024-02-29", "2024-03-01"}) {
        // The fixed --tec-max is needed because these are two runs, each of which would otherwise
        // take the upper end of its scale from its own maps. "--output -" sends the IONEX text to
        // standard output, so only the pictures land in the folder.
        const ProgramRun run =
            Run({"ionex", "--date", date, "--f107", "150", "--interval", "24", "--output", "-",
                 "--png-dir", "pictures", "--tec-max", "100", "--no-coastlines"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    const QImage last = Picture("pictures/2024-02-29_2400.png");
    const QImage next = Picture("pictures/2024-03-01_0000.png");
    ASSERT_FALSE(last.isNull());
    EXPECT_EQ(last, next);
    // Cutting off the top 80 rows leaves out the title. The maps of 00:00 and 24:00 must differ in
    // themselves, otherwise the equality above could hold for a picture that ignores the date.
    EXPECT_NE(Picture("pictures/2024-02-29_0000.png").copy(0, 80, 1200, 580),
              last.copy(0, 80, 1200, 580));
}

// --output-dir and --png-dir are made with their parents; a folder that cannot be made stops the
// run with its reason before anything is written (exit 1), and a run that wrote everything ends 0.
TEST_F(MapCommands, IonexMakesItsFoldersOrSaysWhyItCannot) {
    const std::vector<std::string> day = {"ionex", "--date",     "2026-03-21", "--f107",
                                          "150",   "--interval", "24",         "--no-coastlines"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = day;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    };
    const ProgramRun made = with({"--output-dir", "new/maps", "--png-dir", "new/pictures/day"});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(directory_ / "new/maps/orvg0800.26i"));
    EXPECT_TRUE(
        std::filesystem::is_regular_file(directory_ / "new/pictures/day/2026-03-21_2400.png"));
    // Folders that are there already are used as they are.
    EXPECT_EQ(with({"--output-dir", "new/maps", "--png-dir", "new/pictures/day"}).exitStatus, 0);

    // A plain file where a folder is wanted: it can neither be used as the folder nor hold one
    // below it.
    WriteText(directory_ / "plain", "not a folder\n");
    // Each message is the start of the expected line only. What follows the colon is the system's
    // reason, which is left open.
    const struct {
        std::vector<std::string> folders;
        std::string message;
    } cases[] = {
        {{"--output-dir", "plain", "--png-dir", "pictures"},
         "orvane: --output-dir: cannot create the folder 'plain': "},
        {{"--output-dir", "plain/maps", "--png-dir", "pictures"},
         "orvane: --output-dir: cannot create the folder 'plain/maps': "},
        {{"--output", "orvg0800.26i", "--png-dir", "plain/pictures"},
         "orvane: --png-dir: cannot create the folder 'plain/pictures': "},
        {{"--output-dir", "maps", "--png-dir", "plain"},
         "orvane: --png-dir: cannot create the folder 'plain': "},
    };
    for (const auto& c : cases) {
        const ProgramRun run = with(c.folders);
        EXPECT_EQ(run.exitStatus, 1) << c.message;
        // Only the beginning is compared; the next check makes sure that the reason after it stays
        // on the same line.
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        // These checks show that nothing is written when either folder fails. In the last case
        // "maps" could be made, yet it must hold no day file; in the first two "pictures" could be
        // made, yet it must not exist.
        EXPECT_FALSE(std::filesystem::exists(directory_ / "orvg0800.26i")) << c.message;
        EXPECT_FALSE(std::filesystem::exists(directory_ / "maps/orvg0800.26i")) << c.message;
        EXPECT_FALSE(std::filesystem::exists(directory_ / "pictures")) << c.message;
    }
}

TEST_F(MapCommands, DifferenceMapsAreCentredOnZero) {
    const ProgramRun csv =
        Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--minus-ut", "3",
             "--minus-f107", "70", "--lat-step", "30", "--lon-step", "60"});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    const std::vector<std::string> lines = Lines(csv.out);
    // 180 / 30 + 1 = 7 latitudes by 360 / 60 + 1 = 7 longitudes, after the header.
    ASSERT_EQ(lines.size(), 1u + 7 * 7);
    EXPECT_EQ(lines[0], "lat,lon,tec_difference");
    bool negative = false, positive = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i], ',');
        const float lat = std::stof(fields[0]), lon = std::stof(fields[1]);
        // The two values are subtracted in long double and rounded once, when the text is made.
        // Subtracting two values already rounded to 15 digits would give other last digits.
        const long double difference =
            Tec(lat, lon, 12.0f, 150.0f, 3, 21) - Tec(lat, lon, 3.0f, 70.0f, 3, 21);
        EXPECT_EQ(fields[2], FormatResultText(difference, '.')) << lines[i];
        negative |= difference < 0;
        positive |= difference > 0;
    }
    // With both signs present, the exact comparisons above have covered negative numbers as well
    // as positive ones.
    EXPECT_TRUE(negative && positive);

    // No difference at all is the middle of the diverging scale everywhere on the map.
    const ProgramRun none =
        Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--minus-ut", "12",
             "--no-coastlines", "--format", "png", "--output", "none.png"});
    ASSERT_EQ(none.exitStatus, 0) << none.err;
    const QImage picture = Picture("none.png");
    for (const QPoint at : {MapPixel(-20, -135), MapPixel(45, 50), MapPixel(10, 100)})
        EXPECT_EQ(picture.pixelColor(at), CoolWarmColour(0.5));
}

TEST_F(MapCommands, PiercePointsOfATrackAreMarked) {
    // The track has a column the map has no use for, a blank line between its points, and a second
    // point without a height, which is to be taken as 0.
    std::ofstream(directory_ / "track.csv") << "satellite,lat,lon,height,azimuth,elevation\n"
                                               "G07,52.38,13.07,144,40,5\n"
                                               "\n"
                                               "G07,-33.9,18.4,,200,30\n";
    ShellModel shell;
    // Has to agree with the --shell-height 350 given below, as the pierce points move with the
    // height of the shell.
    shell.shellHeightKm = 350;
    std::vector<QPoint> pierced;
    // The same two sights as in track.csv, in the order latitude, longitude, height, azimuth,
    // elevation. PierceShell gives the place where each meets the shell, and that place, not the
    // station, is where a marker is expected.
    for (const LineOfSight& sight :
         {LineOfSight{52.38, 13.07, 144, 40, 5}, LineOfSight{-33.9f, 18.4f, 0, 200, 30}}) {
        const PiercePoint point = PierceShell(sight, shell);
        pierced.push_back(MapPixel(point.latitudeDeg, point.longitudeDeg));
    }
    const std::vector<std::string> map = {"map",      "--date", "2026-03-21", "--ut",
                                          "12",       "--f107", "150",        "--no-coastlines",
                                          "--format", "png",    "--output"};
    std::vector<std::string> marked = map, plain = map;
    marked.insert(marked.end(),
                  {"marked.png", "--pierce-points", "track.csv", "--shell-height", "350"});
    plain.push_back("plain.png");
    const ProgramRun run = Run(marked);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(Run(plain).exitStatus, 0);
    const QImage a = Picture("marked.png"), b = Picture("plain.png");
    // A marker is white at its centre. The plain picture must not be white at the same pixel, or
    // the first check would prove nothing.
    for (const QPoint at : pierced) {
        EXPECT_EQ(a.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
        EXPECT_NE(b.pixelColor(at), QColor(Qt::white));
    }
    // Nothing else is drawn: away from the two markers the pictures are the same.
    EXPECT_EQ(DifferingNear(a, b, MapPixel(0, -120), 200), 0);

    std::ofstream(directory_ / "below.csv")
        << "lat,lon,azimuth,elevation\n52,13,40,10\n52,13,40,-1\n";
    // The list ends in "track.csv", "--shell-height", "350", so the third entry from the end is
    // the track file's name.
    marked[marked.size() - 3] = "below.csv";
    const ProgramRun below = Run(marked);
    EXPECT_EQ(below.exitStatus, 1);
    EXPECT_NE(below.err.find("below.csv, line 3: "), std::string::npos) << below.err;
}

// The pictures of the tool are the drawings of plot/ with the fields its options give: each PNG
// is byte for byte the drawing made here with every part of its style written out. A field that
// does not reach the drawing (a colour bound, the centring of a difference map, a curve's axis
// from 0) changes the picture.
class DrawnHere : public MapCommands {
protected:
    // The model on the tool's grid of --lat-step 10 --lon-step 30, less another moment's model
    // when `minusUt` is given.
    LatLonGrid ModelGrid(float ut, std::optional<float> minusUt, float minusF107) const {
        // Builds 19 latitudes from the north and 13 longitudes from the west, with the values row
        // by row in that order. Steps and F10.7 150 must match the arguments that ToolMap gives to
        // the program.
        LatLonGrid grid;
        for (int row = 0; row <= 18; ++row) grid.latitudes.push_back(90.0f - 10.0f * row);
        for (int column = 0; column <= 12; ++column)
            grid.longitudes.push_back(-180.0f + 30.0f * column);
        for (const double lat : grid.latitudes)
            for (const double lon : grid.longitudes) {
                // One model value for the fixed date 21 March. A difference calls it twice at the
                // same node, with the other hour and the other F10.7.
                const auto at = [&](float when, float f107) {
                    return Tec(static_cast<float>(lat), static_cast<float>(lon), when, f107, 3, 21);
                };
                // The difference is taken in long double and only then made a double. Rounding
                // each part first could move a value across a colour step, and the pictures are
                // compared byte for byte. Without minusUt, minusF107 has no effect.
                grid.values.push_back(static_cast<double>(
                    minusUt ? at(ut, 150.0f) - at(*minusUt, minusF107) : at(ut, 150.0f)));
            }
        return grid;
    }

    // The tool's picture, with the arguments common to every map here.
    std::string ToolMap(std::vector<std::string> more, const std::string& latStep = "10",
                        const std::string& lonStep = "30") {
        // Coastlines are switched off because the drawings made here have none. The caller's
        // arguments are added at the end, and the bytes of the PNG are returned for comparison.
        std::vector<std::string> arguments = {
            "map",      "--date",     "2026-03-21", "--ut",       "12",    "--f107",
            "150",      "--lat-step", latStep,      "--lon-step", lonStep, "--no-coastlines",
            "--format", "png",        "--output",   "map.png"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return ReadText(directory_ / "map.png");
    }

    static std::string Png(const QImage& image) {
        // The size is passed on because a PNG contains zero bytes, at which a string made from the
        // pointer alone would end.
        const QByteArray png = EncodePng(image);
        return std::string(png.constData(), static_cast<std::size_t>(png.size()));
    }

    // The base class has to write the coefficient file, and the painting application must be there
    // before the test body makes its first drawing in this process.
    void SetUp() override {
        MapCommands::SetUp();
        EnsurePaintingApplication();
    }
    void TearDown() override { EndPaintingThreads(); }
};

TEST_F(DrawnHere, AMapWithItsColourBounds) {
    MapPictureStyle style;
    style.title = "TEC on 2026-03-21 at 12 h UT, F10.7 150";
    style.valueLabel = "TEC (TECU)";
    style.colours = ColourScale::kSequential;
    style.minimum = 5.0;
    style.maximum = 40.0;
    EXPECT_EQ(ToolMap({"--tec-min", "5", "--tec-max", "40"}),
              Png(DrawLatLonMap(ModelGrid(12, std::nullopt, 0), style)));
    // Without bounds the scale starts at 0 and ends where the data does.
    style.minimum = 0.0;
    // Clearing the upper bound leaves it to the data, while the lower one is set to 0 by hand, as
    // the tool does for a map of plain TEC.
    style.maximum.reset();
    EXPECT_EQ(ToolMap({}), Png(DrawLatLonMap(ModelGrid(12, std::nullopt, 0), style)));
}

TEST_F(DrawnHere, ADifferenceMapCentredOnZero) {
    MapPictureStyle style;
    // The title names the F10.7 of the map that is subtracted because --minus-f107 was given. With
    // --minus-ut alone, as in the fine map below, it names the hour only.
    style.title = "TEC on 2026-03-21 at 12 h UT, F10.7 150 minus 3 h UT, F10.7 70";
    style.valueLabel = "TEC difference (TECU)";
    style.colours = ColourScale::kDiverging;
    style.centredOnZero = true;
    EXPECT_EQ(ToolMap({"--minus-ut", "3", "--minus-f107", "70"}),
              Png(DrawLatLonMap(ModelGrid(12, 3.0f, 70.0f), style)));
}

// A grid finer than the picture's pixels, which the tool draws from its rows as they are made,
// keeping only those the pixels read: the picture of the whole grid all the same.
TEST_F(DrawnHere, AFineMapIsThePictureOfTheWholeGrid) {
    // 1441 x 2881 = 4151521 nodes on a map area of 980 x 490 pixels, almost three nodes to a pixel
    // each way. Steps of 0.125 are exact in float, so the coordinates here equal those of the tool
    // without rounding.
    std::vector<float> lats, lons;
    for (int row = 0; row <= 1440; ++row) lats.push_back(90.0f - 0.125f * static_cast<float>(row));
    for (int column = 0; column <= 2880; ++column)
        lons.push_back(-180.0f + 0.125f * static_cast<float>(column));
    // Date and F10.7 are fixed when the evaluator is made, and only the hour is given per call, so
    // one object serves both noon and morning.
    const TecGridEvaluator grid(coefficients_, lats, lons, 3, 21, 150.0f);
    const std::vector<long double> noon = grid.EvaluateAt(12.0f), morning = grid.EvaluateAt(3.0f);
    LatLonGrid whole{{lats.begin(), lats.end()}, {lons.begin(), lons.end()}, {}};
    for (const long double tec : noon) whole.values.push_back(static_cast<double>(tec));
    MapPictureStyle style;
    style.title = "TEC on 2026-03-21 at 12 h UT, F10.7 150";
    style.valueLabel = "TEC (TECU)";
    style.minimum = 0.0;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole PNG files.
    EXPECT_TRUE(ToolMap({}, "0.125", "0.125") == Png(DrawLatLonMap(whole, style)));

    // The grid is used again: only its values are replaced, as the coordinates are the same for
    // both maps.
    for (std::size_t i = 0; i < noon.size(); ++i)
        whole.values[i] = static_cast<double>(noon[i] - morning[i]);
    style.title += " minus 3 h UT";
    style.valueLabel = "TEC difference (TECU)";
    style.colours = ColourScale::kDiverging;
    style.centredOnZero = true;
    // The lower bound 0 belonged to the plain map. A scale centred on 0 needs negative values too,
    // so it must not stay set.
    style.minimum.reset();
    EXPECT_TRUE(ToolMap({"--minus-ut", "3"}, "0.125", "0.125") == Png(DrawLatLonMap(whole, style)));
}

TEST_F(DrawnHere, ACurveWithItsAxisFromZero) {
    const ProgramRun run = Run({"curve", "--lat", "45", "--lon", "-100", "--date", "2026-03-21",
                                "--f107", "150", "--format", "png", "--output", "curve.png"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    LineSeries series{"TEC", {}, {}, {}};
    // Quarter hours from 0 to 24 with both ends, 97 points. A quarter is exact in float, so each
    // hour is the very number the tool uses.
    for (int quarter = 0; quarter <= 96; ++quarter) {
        const float ut = static_cast<float>(quarter) * 0.25f;
        series.x.push_back(ut);
        series.y.push_back(static_cast<double>(Tec(45, -100, ut, 150, 3, 21)));
    }
    LinePlotStyle style;
    // The degree sign is not ASCII, hence fromUtf8. Longitude -100 appears in the title as 100 W,
    // without a sign.
    style.title = QString::fromUtf8("TEC at 45\u00B0N 100\u00B0W on 2026-03-21, F10.7 150");
    style.xLabel = "UT (hours)";
    style.yLabel = "TEC (TECU)";
    style.xTickStep = 3.0;
    style.yMinimum = 0.0;
    EXPECT_EQ(ReadText(directory_ / "curve.png"), Png(DrawLinePlot({series}, style)));
}

// A map is made a band of rows at a time on the threads: every thread count writes the same
// bytes, CSV and PNG, of a map of several bands whose last band and last tile are partly filled.
TEST_F(MapCommands, EveryThreadCountWritesTheSameMap) {
    // 180 / 0.75 + 1 = 241 latitudes and 360 / 1.5 + 1 = 241 longitudes. Plain maps and
    // differences are both covered as CSV and as PNG, and one CSV has more digits.
    const std::vector<std::vector<std::string>> maps = {
        {"--lat-step", "0.75", "--lon-step", "1.5"},
        {"--lat-step", "0.75", "--lon-step", "1.5", "--minus-ut", "3", "--minus-f107", "70"},
        {"--lat-step", "0.75", "--lon-step", "1.5", "--digits", "17"},
        {"--lat-step", "0.75", "--lon-step", "1.5", "--format", "png", "--output", "map.png"},
        {"--lat-step", "0.75", "--lon-step", "1.5", "--minus-ut", "0", "--format", "png",
         "--output", "map.png"},
    };
    for (const std::vector<std::string>& map : maps) {
        // Holds the bytes of the run on one thread, which comes first; the runs on 2 and 5 threads
        // are measured against it.
        std::string first;
        for (const char* threads : {"1", "2", "5"}) {
            std::vector<std::string> arguments = {"map",    "--date", "2026-03-21", "--ut", "12",
                                                  "--f107", "150",    "--threads",  threads};
            arguments.insert(arguments.end(), map.begin(), map.end());
            const ProgramRun run = Run(arguments);
            ASSERT_EQ(run.exitStatus, 0) << run.err;
            // The last argument tells the two kinds apart: a list that ends in "map.png" writes a
            // file, the others write to standard output.
            const bool png = map.back() == "map.png";
            const std::string bytes = png ? ReadText(directory_ / "map.png") : run.out;
            // Stops the test from passing on outputs that are equal only because they are empty or
            // cut short.
            ASSERT_GT(bytes.size(), 1000u);
            if (first.empty())
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << map.back() << " on " << threads << " threads";
        }
    }
}

// Far beyond the F10.7 the model covers a term sum exceeds single precision at some nodes: the
// map fails with the model's error. Written to standard output, what stands before the failure is
// the header and whole rows of the model's values, and nothing when the first band fails; a file
// named by --output is not made.
TEST_F(MapCommands, AMapThatOverflowsStopsAtWholeRows) {
    // The full-size set, not the scaled one of the fixture, so that large F10.7 overflows. It
    // replaces the aio.bin written by SetUp, which is why the expected values below come from
    // EvaluateTec with this set and not from Tec.
    const CoefficientSet set = test::RandomCoefficients(4);
    test::WriteCoefficientFile(directory_ / "aio.bin", set);
    // Collects which of the two endings occurred. The last check wants both, so the two values of
    // F10.7 must go on failing at different depths: one in the first band, the other after some
    // rows.
    std::set<std::string> outcomes;
    for (const char* f107 : {"5e15", "1e17"}) {
        // 180 / 0.5 + 1 = 361 rows of 360 / 15 + 1 = 25 points each; a full map would have 9026
        // lines with its header.
        std::vector<std::string> arguments = {
            "map",        "--date", "2026-04-01", "--ut", "12",        "--f107", f107,
            "--lat-step", "0.5",    "--lon-step", "15",   "--threads", "3"};
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitStatus, 1) << f107;
        EXPECT_EQ(run.err, "orvane: Floating point overflow\n") << f107;
        const std::vector<std::string> lines = Lines(run.out);
        outcomes.insert(lines.empty() ? "nothing" : "rows");
        if (!lines.empty()) {
            EXPECT_EQ(lines[0], "lat,lon,tec");
            EXPECT_EQ(run.out.back(), '\n');
            // Lines after the header must be a multiple of 25. Together with the line end as last
            // character this shows that the output stops between rows, not within one.
            EXPECT_EQ((lines.size() - 1) % 25, 0u) << f107 << ": not whole rows";
            // A complete map would mean that the failure was reported for output that had nothing
            // wrong.
            EXPECT_LT(lines.size(), 1 + 361 * 25u);
        }
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Split(lines[i], ',');
            ASSERT_EQ(fields.size(), 3u) << lines[i];
            // The hour, F10.7 and the date repeat the command line, and std::stof turns the text
            // of F10.7 into the float nearest to it.
            const ModelInputs at{
                std::stof(fields[0]), std::stof(fields[1]), 12.0f, std::stof(f107), 4, 1};
            EXPECT_EQ(fields[2], FormatResultText(EvaluateTec(set, LocateInputs(at)), '.'))
                << lines[i];
        }
        // The same map again, now into a file. Standard output cannot take back what it has sent,
        // but a file must not appear at all, not even under a temporary name.
        arguments.insert(arguments.end(), {"--output", "map.csv"});
        EXPECT_EQ(Run(arguments).exitStatus, 1) << f107;
        EXPECT_EQ(LeftOver(), std::vector<std::string>{}) << f107;
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"nothing", "rows"}));
}

TEST_F(MapCommands, CurvesShowLocalTimeAndMonths) {
    const ProgramRun csv = Run({"curve", "--lat", "45", "--lon", "-100", "--date", "2026-03-21",
                                "--f107", "150", "--local-time"});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    const std::vector<std::string> lines = Lines(csv.out);
    // The header and 97 points, a quarter of an hour apart from 0 to 24.
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines[0], "ut,local_time,tec");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i], ',');
        // Fifteen degrees are one hour, so -100 degrees shift the clock by -6.667 h. std::fmod
        // keeps the sign of its first argument, so hour 0 gives -6.667 and needs 24 added to
        // become 17.333; hour 6.75 gives 0.083 directly.
        long double local = std::fmod(std::stof(fields[0]) + -100.0L / 15, 24.0L);
        if (local < 0) local += 24;
        EXPECT_EQ(fields[1], FormatResultText(local, '.')) << lines[i];
        EXPECT_EQ(fields[2],
                  FormatResultText(Tec(45, -100, std::stof(fields[0]), 150, 3, 21), '.'));
    }

    // The axis of local time is drawn along the top; the year's axis names the months.
    for (const std::vector<std::string>& axis :
         {std::vector<std::string>{"--local-time"},
          std::vector<std::string>{"--ut", "12", "--over", "day"}}) {
        std::vector<std::string> arguments = {
            "curve",  "--lat", "45",       "--lon", "-100",     "--date",   "2026-03-21",
            "--f107", "150",   "--format", "png",   "--output", "curve.png"};
        ASSERT_EQ(Run(arguments).exitStatus, 0);
        // Loaded into memory now, because the next run writes over the same file.
        const QImage plain = Picture("curve.png");
        arguments.insert(arguments.end(), axis.begin(), axis.end());
        const ProgramRun run = Run(arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const QImage picture = Picture("curve.png");
        // With the size unchanged, the difference found next lies in what is drawn and not in the
        // dimensions.
        EXPECT_EQ(picture.size(), QSize(1000, 560));
        EXPECT_NE(picture, plain);
    }
}

// Over F10.7 the axis beyond the fitted range, 70 to 250, is shaded light grey; inside it is not.
TEST_F(MapCommands, ACurveOverF107ShadesWhereTheFittedRangeEnds) {
    const ProgramRun run =
        Run({"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--ut", "12", "--over",
             "f107", "--format", "png", "--output", "f107.png"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const QImage picture = Picture("f107.png");
    // The plot area spans x 95 to 970 for F10.7 60 to 300, y 56 to 496.
    auto shaded = [&](double f107) {
        // F10.7 68 falls on x = 95 + 8 / 240 * 875 = 124 and 72 on x = 139, while the fitted range
        // begins at 131. The samples nearest to 70 and 250 keep about 7 pixels away from the edge
        // of the shade.
        const int x = static_cast<int>(std::lround(95 + (f107 - 60) / 240 * 875));
        int count = 0;
        // Looks at 432 pixels of one column, starting and ending 4 pixels inside the plot area.
        // Only the exact grey counts, so the check for a shaded column asks for 250 of them and
        // leaves room for lines drawn over the shade.
        for (int y = 60; y < 492; ++y) count += picture.pixelColor(x, y) == QColor(236, 236, 236);
        return count;
    };
    for (const double beyond : {64.0, 68.0, 252.0, 280.0, 298.0})
        EXPECT_GT(shaded(beyond), 250) << beyond;
    for (const double inside : {72.0, 175.0, 248.0}) EXPECT_EQ(shaded(inside), 0) << inside;
}

// What a strict IONEX 1.0 reader takes from a file, read by columns.
struct IonexFile {
    std::map<std::string, std::vector<std::string>> header;  // label -> contents (columns 1-60)
    // One map: its rows stand in the order of latitudes, one row for each entry. The values are
    // the integers of the file, to be scaled by its EXPONENT record. The epoch is year, month,
    // day, hour, minute and second.
    struct Map {
        int number = 0;
        std::vector<int> epoch;
        std::vector<double> latitudes;
        std::vector<std::vector<long>> rows;
    };
    std::vector<Map> maps;
    std::vector<Map> rmsMaps;  // after all the TEC maps
    // Stays false when the text ends without its closing record, so a file that was cut off can be
    // told from a whole one.
    bool endOfFile = false;
};

// The label of a record starts in column 61. Blanks at its end are dropped so that it can be
// compared with plain text; a line of 60 columns or fewer has an empty label.
std::string Label(const std::string& line) {
    std::string label = line.size() > 60 ? line.substr(60) : "";
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

// Numbers are cut out by position because neighbouring fields may touch without a blank between
// them. A line that is too short or a field without a number throws, which fails the test.
std::vector<int> IntegersInColumns(const std::string& text, std::size_t width, std::size_t count) {
    std::vector<int> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(std::stoi(text.substr(i * width, width)));
    return values;
}

// Reads in two steps: the header up to its end record, from which the longitude axis is taken, and
// then the maps, whose rows can only be measured once that axis is known. What breaks the format
// is reported as a test failure along the way, and reading goes on where it can.
IonexFile ReadIonex(const std::string& text) {
    IonexFile file;
    const std::vector<std::string> lines = Lines(text);
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;
        const std::string label = Label(lines[i]);
        // A label may occur several times, as DESCRIPTION does, so its contents are collected in
        // order.
        file.header[label].push_back(lines[i].substr(0, 60));
        if (label == "END OF HEADER") break;
    }
    // Three fields of six columns after two blanks. If the record is absent, at(0) throws and the
    // test ends there.
    const std::vector<double> axis = {
        std::stod(file.header["LON1 / LON2 / DLON"].at(0).substr(2, 6)),
        std::stod(file.header["LON1 / LON2 / DLON"].at(0).substr(8, 6)),
        std::stod(file.header["LON1 / LON2 / DLON"].at(0).substr(14, 6))};
    // From -180 to 180 by 5 gives 72 steps and 73 columns. Rounding to the nearest whole number
    // guards against a quotient just below 72.
    const auto columns = static_cast<std::size_t>(std::lround((axis[1] - axis[0]) / axis[2])) + 1;
    // Points at the map being read. It is set again after each new entry, since adding one may
    // move the whole list in memory.
    IonexFile::Map* current = nullptr;
    // The header loop stopped on END OF HEADER, so the first step here moves past that line.
    for (++i; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 80u) << "line " << i + 1;
        const std::string label = Label(lines[i]);
        if (label == "END OF FILE") {
            file.endOfFile = true;
            EXPECT_EQ(i + 1, lines.size()) << "text after END OF FILE";
            break;
        }
        if (label == "START OF TEC MAP" || label == "START OF RMS MAP") {
            std::vector<IonexFile::Map>& maps =
                label == "START OF TEC MAP" ? file.maps : file.rmsMaps;
            // A TEC map may not follow an RMS map; once the list of RMS maps has begun, the TEC
            // maps must be complete.
            EXPECT_TRUE(label == "START OF RMS MAP" || file.rmsMaps.empty()) << "TEC after RMS";
            maps.emplace_back();
            current = &maps.back();
            current->number = std::stoi(lines[i].substr(0, 6));
        } else if (label == "EPOCH OF CURRENT MAP") {
            current->epoch = IntegersInColumns(lines[i], 6, 6);
        } else if (label == "LAT/LON1/LON2/DLON/H") {
            IonexFile::Map& map = *current;
            map.latitudes.push_back(std::stod(lines[i].substr(2, 6)));
            EXPECT_EQ(std::stod(lines[i].substr(8, 6)), axis[0]);
            EXPECT_EQ(std::stod(lines[i].substr(14, 6)), axis[1]);
            map.rows.emplace_back();
            // A row runs over several lines of at most 16 values of 5 columns each: 73 values take
            // four full lines and one of 9. The loop moves i itself, so the outer loop goes on at
            // the record after the row.
            while (map.rows.back().size() < columns) {
                const std::string& values = lines.at(++i);
                EXPECT_EQ(values.size() % 5, 0u);
                EXPECT_LE(values.size(), 80u);
                for (std::size_t at = 0; at < values.size(); at += 5)
                    map.rows.back().push_back(std::stol(values.substr(at, 5)));
            }
            // The loop above ends as soon as there are enough values, so this catches a last line
            // that holds too many.
            EXPECT_EQ(map.rows.back().size(), columns);
        } else if (label == "END OF TEC MAP" || label == "END OF RMS MAP") {
            // The closing record has to carry the number of the map it closes.
            EXPECT_EQ(std::stoi(lines[i].substr(0, 6)), current->number);
        } else {
            ADD_FAILURE() << "unexpected record: " << lines[i];
        }
    }
    return file;
}

TEST_F(MapCommands, IonexFileHoldsTheModelInTheStandardColumns) {
    const ProgramRun run =
        Run({"ionex", "--date", "2026-03-21", "--f107", "150", "--output", "orv.inx"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string text = ReadText(directory_ / "orv.inx");
    const std::string first = Lines(text).at(0);
    EXPECT_EQ(first.substr(0, 8), "     1.0");  // version F8.1, exactly 1.0
    EXPECT_EQ(first[20], 'I');                  // the file type in column 21
    EXPECT_EQ(Label(first), "IONEX VERSION / TYPE");

    IonexFile file = ReadIonex(text);
    ASSERT_TRUE(file.endOfFile);
    // header is a map, so count is 1 when the label occurs at all, however many lines it has.
    for (const char* label :
         {"PGM / RUN BY / DATE", "DESCRIPTION", "EPOCH OF FIRST MAP", "EPOCH OF LAST MAP",
          "INTERVAL", "# OF MAPS IN FILE", "MAPPING FUNCTION", "ELEVATION CUTOFF",
          "OBSERVABLES USED", "BASE RADIUS", "MAP DIMENSION", "HGT1 / HGT2 / DHGT",
          "LAT1 / LAT2 / DLAT", "LON1 / LON2 / DLON", "EXPONENT", "END OF HEADER"})
        EXPECT_EQ(file.header.count(label), 1u) << label;
    // The other direction: every label found must be on the list, so an additional record that a
    // strict reader does not know makes the test fail.
    for (const auto& [label, contents] : file.header) {
        static const std::vector<std::string> known = {"IONEX VERSION / TYPE",
                                                       "PGM / RUN BY / DATE",
                                                       "DESCRIPTION",
                                                       "EPOCH OF FIRST MAP",
                                                       "EPOCH OF LAST MAP",
                                                       "INTERVAL",
                                                       "# OF MAPS IN FILE",
                                                       "MAPPING FUNCTION",
                                                       "ELEVATION CUTOFF",
                                                       "OBSERVABLES USED",
                                                       "BASE RADIUS",
                                                       "MAP DIMENSION",
                                                       "HGT1 / HGT2 / DHGT",
                                                       "LAT1 / LAT2 / DLAT",
                                                       "LON1 / LON2 / DLON",
                                                       "EXPONENT",
                                                       "COMMENT",
                                                       "END OF HEADER"};
        EXPECT_NE(std::find(known.begin(), known.end(), label), known.end())
            << "record not of IONEX 1.0: " << label;
    }
    // The lines are joined so that each phrase is found on whichever line it stands.
    std::string description;
    for (const std::string& line : file.header["DESCRIPTION"]) description += line;
    EXPECT_NE(description.find("not observations"), std::string::npos);
    EXPECT_NE(description.find("+-70"), std::string::npos);

    // The factor of `slant` by default (slm, 1/cos z' on the 450 km shell) in 2X, A4; the cutoff
    // in F8.1.
    EXPECT_EQ(file.header["MAPPING FUNCTION"][0].substr(0, 6), "  COSZ");
    EXPECT_EQ(file.header["ELEVATION CUTOFF"][0].substr(0, 8), "     0.0");
    EXPECT_EQ(std::stod(file.header["BASE RADIUS"][0].substr(0, 8)), 6371.0);
    EXPECT_EQ(std::stoi(file.header["MAP DIMENSION"][0].substr(0, 6)), 2);
    EXPECT_EQ(file.header["HGT1 / HGT2 / DHGT"][0].substr(0, 20), "   450.0 450.0   0.0");
    EXPECT_EQ(file.header["LAT1 / LAT2 / DLAT"][0].substr(0, 20), "    87.5 -87.5  -2.5");
    EXPECT_EQ(file.header["LON1 / LON2 / DLON"][0].substr(0, 20), "  -180.0 180.0   5.0");
    // Exponent -1 makes the unit of the values 0.1 TECU, which is why the values are compared with
    // 10 times the model below.
    EXPECT_EQ(std::stoi(file.header["EXPONENT"][0].substr(0, 6)), -1);

    const int mapCount = std::stoi(file.header["# OF MAPS IN FILE"][0].substr(0, 6));
    const int interval = std::stoi(file.header["INTERVAL"][0].substr(0, 6));
    const std::vector<int> firstEpoch =
        IntegersInColumns(file.header["EPOCH OF FIRST MAP"][0], 6, 6);
    const std::vector<int> lastEpoch = IntegersInColumns(file.header["EPOCH OF LAST MAP"][0], 6, 6);
    // Without --interval the maps are 2 hours apart: 0, 2, up to 24, which is 13 maps, and 86400 /
    // 12 = 7200 seconds for the INTERVAL record.
    EXPECT_EQ(mapCount, 13);
    ASSERT_EQ(file.maps.size(), 13u);
    ASSERT_EQ(file.rmsMaps.size(), 13u);  // one for each TEC map, with its number and epoch
    for (std::size_t m = 0; m < file.rmsMaps.size(); ++m) {
        EXPECT_EQ(file.rmsMaps[m].number, file.maps[m].number);
        EXPECT_EQ(file.rmsMaps[m].epoch, file.maps[m].epoch);
        EXPECT_EQ(file.rmsMaps[m].rows.size(), 71u);
    }
    EXPECT_EQ(firstEpoch, (std::vector<int>{2026, 3, 21, 0, 0, 0}));
    // The end of the day is written as 0 h of the next day, not as 24 h.
    EXPECT_EQ(lastEpoch, (std::vector<int>{2026, 3, 22, 0, 0, 0}));
    EXPECT_EQ(interval, 86400 / (mapCount - 1));  // (last - first) / (maps - 1)

    for (std::size_t m = 0; m < file.maps.size(); ++m) {
        const IonexFile::Map& map = file.maps[m];
        EXPECT_EQ(map.number, static_cast<int>(m) + 1);
        const int hours = 2 * static_cast<int>(m);
        EXPECT_EQ(map.epoch, (hours < 24 ? std::vector<int>{2026, 3, 21, hours, 0, 0}
                                         : std::vector<int>{2026, 3, 22, 0, 0, 0}));
        // The last map is the model at its instant, 00:00 of 22 March.
        const float ut = hours < 24 ? static_cast<float>(hours) : 0.0f;
        // For the 13th map, hours is 24, so the model is taken at hour 0 of the 22nd. Hour 24 of
        // the 21st would give other values, since the date enters the model.
        const int day = hours < 24 ? 21 : 22;
        ASSERT_EQ(map.rows.size(), 71u);
        for (std::size_t r = 0; r < map.rows.size(); ++r) {
            // From 87.5 down to -87.5 in steps of 2.5 are 71 rows, all exact in float.
            const float lat = 87.5f - 2.5f * static_cast<float>(r);
            EXPECT_EQ(map.latitudes[r], lat);
            for (std::size_t c = 0; c < map.rows[r].size(); ++c) {
                const float lon = -180.0f + 5.0f * static_cast<float>(c);
                const long double tec = Tec(lat, lon, ut, 150.0f, 3, day);
                // 12.34 TECU is stored as 123. The product is formed in long double before it is
                // rounded, so no earlier rounding can tip a value to the next integer. ASSERT
                // stops at the first wrong value and spares thousands of messages.
                ASSERT_EQ(map.rows[r][c], std::lround(10.0L * tec))
                    << "map " << m + 1 << " lat " << lat << " lon " << lon;
            }
            EXPECT_EQ(map.rows[r].front(),
                      map.rows[r].back());  // the seam: -180 and 180 are one meridian
        }
    }
}

TEST_F(MapCommands, IonexIntervalSetsTheMapCount) {
    // 24 hours give only the two ends of the day, and half an hour gives 48 steps and 49 maps. The
    // date is a leap day, so the last epoch has to be 1 March.
    for (const auto& [interval, maps, seconds] :
         {std::tuple{"24", 2, 86400}, std::tuple{"0.5", 49, 1800}}) {
        const ProgramRun run =
            Run({"ionex", "--date", "2024-02-29", "--f107", "80", "--interval", interval});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        IonexFile file = ReadIonex(run.out);
        EXPECT_EQ(file.maps.size(), static_cast<std::size_t>(maps)) << interval;
        EXPECT_EQ(std::stoi(file.header["INTERVAL"][0].substr(0, 6)), seconds) << interval;
        EXPECT_EQ(IntegersInColumns(file.header["EPOCH OF LAST MAP"][0], 6, 6),
                  (std::vector<int>{2024, 3, 1, 0, 0, 0}));
    }
}

TEST_F(MapCommands, CurvesFollowTheirAxis) {
    struct Case {
        std::vector<std::string> arguments;
        std::size_t points;
        std::string header;
    };
    // 24 / 0.25 + 1 = 97 hours, the 365 days of 2026, and F10.7 from 60 to 300 in steps of 1,
    // which is 241 points.
    const Case cases[] = {
        {{"--f107", "150"}, 97, "ut,tec"},
        {{"--f107", "150", "--ut", "12", "--over", "day"}, 365, "day_of_year,date,tec"},
        {{"--ut", "12", "--over", "f107"}, 241, "f107,tec"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"curve", "--lat",  "-33.5",     "--lon",
                                              "18.5",  "--date", "2026-03-21"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = Run(arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), c.points + 1) << c.header;
        EXPECT_EQ(lines[0], c.header);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = Split(lines[i], ',');
            long double tec;
            if (c.header == "ut,tec") {
                EXPECT_EQ(std::stof(fields[0]), 0.25f * static_cast<float>(i - 1));
                tec = Tec(-33.5f, 18.5f, std::stof(fields[0]), 150.0f, 3, 21);
            } else if (c.header == "f107,tec") {
                EXPECT_EQ(std::stoi(fields[0]), 59 + static_cast<int>(i));
                tec = Tec(-33.5f, 18.5f, 12.0f, std::stof(fields[0]), 3, 21);
            } else {
                EXPECT_EQ(std::stoi(fields[0]), static_cast<int>(i));
                // Month and day are cut from the date column: in 2026-01-31 the month starts at
                // character 5 and the day at character 8.
                tec = Tec(-33.5f, 18.5f, 12.0f, 150.0f, std::stoi(fields[1].substr(5, 2)),
                          std::stoi(fields[1].substr(8, 2)));
            }
            // The TEC is the last column on each of the three axes, whatever stands before it.
            EXPECT_EQ(fields.back(), FormatResultText(tec, '.')) << lines[i];
        }
        if (c.header == "day_of_year,date,tec") {
            EXPECT_EQ(lines[1].substr(0, 13), "1,2026-01-01,");
            EXPECT_EQ(lines[365].substr(0, 15), "365,2026-12-31,");
        }
    }
    // Over days the curve covers the whole year of --date, whatever day is given: 366 days of 2024
    // and the header.
    const ProgramRun leap = Run({"curve", "--lat", "0", "--lon", "0", "--date", "2024-07-01",
                                 "--f107", "100", "--ut", "6", "--over", "day"});
    EXPECT_EQ(Lines(leap.out).size(), 367u);

    const ProgramRun png = Run({"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21",
                                "--f107", "150", "--format", "png", "--output", "curve.png"});
    ASSERT_EQ(png.exitStatus, 0) << png.err;
    EXPECT_EQ(Picture("curve.png").size(), QSize(1000, 560));
}

// Each bad command line: one message naming the fault, a non-zero status, and no file left.
TEST_F(MapCommands, BadArgumentsFailCleanlyAndLeaveNoFile) {
    // Serves twice: as a track file whose only line has no column 'lat', and further down as a
    // path component that is no folder.
    test::WriteBytes(directory_ / "plain-file", {'x'});
    // Each message is a part of the expected line. On the limit of points: 0.05 by 0.1 degrees
    // gives 3601 x 3601 = 12967201, while 0.1 by 0.1 gives 1801 x 3601 = 6485401 and just stays
    // below 6500000.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--lat-step", "-2.5"},
         "greater than 0"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--lon-step", "0"},
         "greater than 0"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--lat-step", "7"},
         "does not divide"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--lon-step", "0.7"},
         "does not divide"},
        {{"map", "--date", "2026-02-30", "--ut", "12", "--f107", "150"},
         "'2026-02-30' is not a date"},
        {{"map", "--date", "2025-02-29", "--ut", "12", "--f107", "150"}, "is not a date"},
        {{"map", "--date", "2026-3-21", "--ut", "12", "--f107", "150"}, "is not a date"},
        {{"map", "--date", "2026-03-21", "--ut", "twelve", "--f107", "150"}, "--ut: 'twelve'"},
        {{"map", "--date", "2026-03-21", "--ut", "30", "--f107", "150"},
         "outside the range the model covers"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--format", "png"},
         "needs --output"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--format", "ionex"},
         "at least two maps"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--lat-step", "0.0001"},
         "larger step"},
        // Twice the points of a 0.1-degree map: the largest map the command makes is that one.
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--lat-step", "0.05",
          "--lon-step", "0.1"},
         "3601 x 3601 points is more than the 6500000"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--tec-min", "30",
          "--tec-max", "20", "--format", "png"},
         "--tec-min 30 is not below --tec-max 20"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--tec-max", "-5",
          "--format", "png"},
         "--tec-max -5 is not above 0"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--tec-max", "x",
          "--format", "png"},
         "--tec-max: 'x'"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--tec-max", "1e400",
          "--format", "png"},
         "is not a finite number"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--minus-ut", "0",
          "--tec-min", "-10", "--tec-max", "20", "--format", "png"},
         "centred on 0"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--tec-max", "50"},
         "are for pictures (--format png)"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--mapping", "mslm",
          "--format", "png"},
         "place the pierce points of --pierce-points"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--minus-ut", "30"},
         "outside the range the model covers"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--pierce-points",
          "no-such-track.csv", "--format", "png"},
         "Cannot open track file 'no-such-track.csv': No such file or directory"},
        {{"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--pierce-points",
          "plain-file", "--format", "png"},
         "plain-file: the header has no column 'lat'"},
        {{"ionex", "--date", "2026-03-21", "--f107", "150", "--no-coastlines"},
         "for the pictures of --png-dir"},
        {{"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150", "--ut",
          "12", "--over", "day", "--local-time"},
         "--local-time is for a curve over ut"},
        {{"ionex", "--date", "2026-03-21", "--f107", "150", "--interval", "5"}, "does not divide"},
        {{"ionex", "--date", "2026-03-21", "--f107", "150", "--interval", "-2"}, "between 0"},
        {{"ionex", "--date", "2026-13-01", "--f107", "150"}, "is not a date"},
        {{"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150", "--ut",
          "3"},
         "--ut is the axis"},
        {{"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150", "--over",
          "day"},
         "--ut is needed"},
        {{"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150", "--delay",
          "L1,L5"},
         "a curve draws the delay of one frequency"},
    };
    for (const auto& c : cases) {
        // A picture needs an output: "-" (standard output) stands for none.
        const bool picture =
            std::find(c.arguments.begin(), c.arguments.end(), "png") != c.arguments.end() &&
            std::string(c.message) != "needs --output";
        // Every case runs once without an output file and once with one, so that a failure is seen
        // to leave neither text on standard output nor a file.
        for (const char* output : {"", "out.file"}) {
            std::vector<std::string> arguments = c.arguments;
            if (*output != '\0' || picture) {
                // This case is about the lack of --output, so it runs only in the round that adds
                // none.
                if (std::string(c.message) == "needs --output") continue;
                arguments.insert(arguments.end(), {"--output", *output != '\0' ? output : "-"});
            }
            const ProgramRun run = Run(arguments);
            EXPECT_NE(run.exitStatus, 0) << arguments[0] << " " << c.message;
            EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            // The whole folder is compared, so that a temporary file under some other name would
            // be noticed too.
            EXPECT_EQ(LeftOver(), std::vector<std::string>{"plain-file"}) << run.err;
        }
    }

    // Unwritable places: a directory that does not exist, a path through a plain file.
    for (const char* output : {"no-such-directory/map.csv", "plain-file/map.csv"}) {
        // Here the arguments are good and only the place of the output is not. The message repeats
        // the path as it was given.
        const ProgramRun run =
            Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--output", output});
        EXPECT_NE(run.exitStatus, 0);
        EXPECT_EQ(Lines(run.err).size(), 1u);
        EXPECT_NE(run.err.find(std::string("cannot write output file '") + output + "'"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(LeftOver(), std::vector<std::string>{"plain-file"});
    }
}

TEST_F(MapCommands, IonexRefusesValuesItCannotHold) {
    // The set the fixture starts from, before its values were divided by four. At full size TEC
    // exceeds what the 5 columns of an IONEX value can hold.
    test::WriteCoefficientFile(directory_ / "wild.bin", test::RandomCoefficients(21));
    const ProgramRun run = Run({"ionex", "--date", "2026-03-21", "--f107", "150", "--coefficients",
                                "wild.bin", "--output", "wild.inx"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(Lines(run.err).size(), 1u);
    EXPECT_NE(run.err.find("cannot be written to IONEX"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(directory_ / "wild.inx"));
    // Neither the named file nor a partly written one under another name may remain.
    EXPECT_EQ(LeftOver(), std::vector<std::string>{"wild.bin"});
}

TEST_F(MapCommands, AFailedRunKeepsTheOldFile) {
    // The old content is three bytes that no map could begin with, so any write to the file would
    // show.
    test::WriteBytes(directory_ / "map.csv", {'o', 'l', 'd'});
    const ProgramRun run =
        Run({"map", "--date", "2026-03-21", "--ut", "30", "--f107", "150", "--output", "map.csv"});
    // Hour 30 is outside the model's range. The output file must not have been emptied by then, as
    // a shell's own redirection would have done.
    EXPECT_NE(run.exitStatus, 0);
    EXPECT_EQ(ReadText(directory_ / "map.csv"), "old");
    EXPECT_EQ(LeftOver(), std::vector<std::string>{"map.csv"});
    // The same command with a valid hour does replace the file, which shows that it was the
    // failure that kept the old one.
    const ProgramRun good =
        Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--output", "map.csv"});
    EXPECT_EQ(good.exitStatus, 0);
    EXPECT_EQ(ReadText(directory_ / "map.csv").substr(0, 12), "lat,lon,tec\n");
}

mode_t Permissions(const std::filesystem::path& file) {
    struct stat status {};
    // The mask keeps the permission bits and drops the file type. A file that cannot be examined
    // gives 0, which differs from the mode the test expects.
    return stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A complete and valid command apart from the output name, so that any failure in the tests below
// comes from that name.
std::vector<std::string> CurveTo(const std::string& output) {
    return {"curve",      "--lat",  "45",  "--lon",    "50",  "--date",
            "2026-03-21", "--f107", "150", "--output", output};
}

// `--output` is taken as the shell's `>` takes it: links are followed, also to a file that does
// not exist yet, a link in a circle is an error, and names as long as the folder takes work.
TEST_F(MapCommands, OutputNamesAreTakenAsTheShellTakesThem) {
    // A link that points at itself. Its target is relative, so it is looked up in the folder the
    // link is in.
    std::filesystem::create_symlink("loop.csv", directory_ / "loop.csv");
    const ProgramRun loop = Run(CurveTo("loop.csv"));
    EXPECT_EQ(loop.exitStatus, 1);
    EXPECT_EQ(loop.err,
              "orvane: cannot write output file 'loop.csv': Too many levels of symbolic links\n");
    EXPECT_EQ(LeftOver(), std::vector<std::string>{"loop.csv"});
    std::filesystem::remove(directory_ / "loop.csv");

    // The target does not exist yet. The run has to create made.csv and leave the link a link;
    // renaming a finished file onto link.csv would put a plain file in its place.
    std::filesystem::create_symlink("made.csv", directory_ / "link.csv");
    EXPECT_EQ(Run(CurveTo("link.csv")).exitStatus, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(directory_ / "link.csv"));
    EXPECT_TRUE(ReadText(directory_ / "made.csv").starts_with("ut,tec\n"));
    std::filesystem::remove(directory_ / "link.csv");
    std::filesystem::remove(directory_ / "made.csv");

    // Asks the file system for its longest file name; pathconf returns -1 when there is no limit
    // or on an error, and the assertion then ends the test.
    const long limit = pathconf(directory_.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 0);
    // With a name of full length there is no room for a suffix, so a temporary file named after
    // the output with something added could not be created.
    const std::string longest(static_cast<std::size_t>(limit), 'n');
    const ProgramRun run = Run(CurveTo(longest));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(ReadText(directory_ / longest).starts_with("ut,tec\n"));
    EXPECT_EQ(LeftOver(), std::vector<std::string>{longest});
}

// A read-only file is refused for a user who may not write it, as by the shell; as root the
// tests run the program as "nobody" for this. Root itself writes it, as the shell's `>` does,
// and it stays read-only.
TEST_F(MapCommands, AReadOnlyOutputFileIsRefusedAsByTheShell) {
    test::WriteBytes(directory_ / "kept.csv", {'o', 'l', 'd'});
    // Done after the content is written, since a user other than root could not write the file
    // afterwards.
    ASSERT_EQ(chmod((directory_ / "kept.csv").c_str(), 0444), 0);
    // Root may write a file whatever its permission bits say, so the refusal can only be seen as
    // another user.
    const bool root = geteuid() == 0;
    std::string program = ORVANE_BINARY;
    std::vector<std::string> arguments = CurveTo("kept.csv");
    if (root) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr || !std::filesystem::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "no user nobody, or no setpriv to run as that user";
        // The user owns the folder and the file, as in a home directory.
        for (const char* name : {"", "kept.csv", "aio.bin"})
            ASSERT_EQ(chown((directory_ / name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        // setpriv changes user and group and then starts the program named after its options, so
        // the options go in front of the existing arguments with the program's path as the last of
        // them. The supplementary groups are dropped, or the run would keep those of root.
        program = "/usr/bin/setpriv";
        arguments.insert(arguments.begin(), {"--reuid=" + std::to_string(nobody->pw_uid),
                                             "--regid=" + std::to_string(nobody->pw_gid),
                                             "--clear-groups", ORVANE_BINARY});
    }
    // The user owns the folder and could put a new file in place of the old one by renaming. The
    // read-only mode must be respected all the same, with the old content kept.
    const ProgramRun refused = test::RunProgram(program, arguments, directory_.Path());
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err, "orvane: cannot write output file 'kept.csv': Permission denied\n");
    EXPECT_EQ(ReadText(directory_ / "kept.csv"), "old");
    EXPECT_EQ(LeftOver(), std::vector<std::string>{"kept.csv"});

    // What follows is about root's own rights and has no meaning for another user.
    if (!root) return;
    const ProgramRun asRoot = Run(CurveTo("kept.csv"));
    EXPECT_EQ(asRoot.exitStatus, 0) << asRoot.err;
    EXPECT_TRUE(ReadText(directory_ / "kept.csv").starts_with("ut,tec\n"));
    // Writing must leave the mode as it was; a new file put in the old one's place would need its
    // mode set to 0444 again.
    EXPECT_EQ(Permissions(directory_ / "kept.csv"), 0444u);
}

}  // namespace
}  // namespace orvane
