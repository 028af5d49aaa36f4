// The C library (liborvane.so) against the C++ code it wraps: the same numbers to the last bit,
// the messages of the command-line tool, strided arrays on any number of threads, and nothing
// written to stdout or stderr.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/group_delay.h"
#include "formats/f107_table.h"
#include "formats/iso_time.h"
#include "formats/model_time.h"
#include "model/coefficients.h"
#include "model/line_of_sight.h"
#include "model/slant_tec.h"
#include "model/tec_model.h"
#include "model/tec_uncertainty.h"
#include "orvane/orvane.h"
#include "platform/exceptions.h"
#include "platform/float_store.h"
#include "support/coefficient_fixture.h"
#include "tests/capi/capi_test_support.h"
#include "tests/model/golden_vectors.h"

namespace orvane {
namespace {

using capi_test::Bits;
using capi_test::Handle;
using capi_test::kDataDir;
using capi_test::kShippedFile;
using capi_test::Load;

// One point of model input. Points are built by position, as in {45, 50, 13.75, 3, 4, 125.3}, so
// reordering the fields changes the meaning of each test table without a compile error. VtecMany
// also hands arrays of this struct to the library, with sizeof(Point) as the stride.
struct Point {
    double lat, lon, ut;
    int month, day;
    double f107;
};

// Narrows the doubles to single precision before the C++ model sees them. The comparisons with the
// C library hold to the last bit because both sides start from the same rounded inputs. A value
// beyond the float range, such as 1e39, makes StoreSingle throw, so call this where Exception is
// caught unless the values are known to fit.
ModelInputs RoundedInputs(const Point& p) {
    ModelInputs inputs;
    inputs.latitude = StoreSingle(p.lat);
    inputs.longitude = StoreSingle(p.lon);
    inputs.ut = StoreSingle(p.ut);
    inputs.f107 = StoreSingle(p.f107);
    inputs.month = p.month;
    inputs.day = p.day;
    return inputs;
}

// What the model says for a point, as the tool's code computes it: the value, or the message of
// the error the tool prints.
struct ModelOutcome {
    // Set after the evaluation has returned, so it stays false when rounding, locating or
    // evaluating throws. In that case tec keeps its 0 and message holds the error text.
    bool ok = false;
    double tec = 0;
    std::string message;
};

// Gives the reference result for the C library. Rounding happens inside the try block as well, so
// an input that does not fit a float becomes a failed outcome here rather than an exception in the
// test.
ModelOutcome ModelAt(const CoefficientSet& set, const Point& p) {
    ModelOutcome outcome;
    try {
        outcome.tec = static_cast<double>(EvaluateTec(set, LocateInputs(RoundedInputs(p))));
        outcome.ok = true;
    } catch (const Exception& error) {
        outcome.message = error.Message();
    }
    return outcome;
}

// Passes the caller's err through unchanged, which may be nullptr, and leaves *tec to the library.
// Tests preset tec to -1 to see whether a call wrote to it.
int Vtec(const orvane_coefficients* c, const Point& p, double* tec, orvane_error* err) {
    return orvane_vtec(c, p.lat, p.lon, p.ut, p.month, p.day, p.f107, tec, err);
}

// Points all over the inputs the model covers, as doubles that are mostly not floats, and some
// that it does not cover.
std::vector<Point> RandomPoints(std::size_t count, uint32_t seed, bool withFailures) {
    // A fixed seed repeats the same points on each run with the same standard library, so a
    // reported index or coordinate can be found again.
    std::mt19937 random(seed);
    // The limits stay just inside what the model accepts: longitude must lie strictly between -210
    // and 540. Tests that ask for no failures assert ORVANE_OK for these points, so widening a
    // range here breaks them.
    std::uniform_real_distribution<double> lat(-90, 90), lon(-209, 539), ut(-24.9, 25),
        f107(60, 300);
    // Days are drawn without regard to the month, so dates such as 31 February occur and must be
    // accepted by the model.
    std::uniform_int_distribution<int> month(1, 12), day(1, 31), failure(0, 99);
    std::vector<Point> points(count);
    for (Point& p : points) {
        // Braced initialisers are evaluated from left to right, so the order of the random draws
        // is fixed: latitude, longitude, UT, month, day, F10.7.
        p = {lat(random), lon(random), ut(random), month(random), day(random), f107(random)};
        // About one point in a hundred gets month 13, 14 or 15. Month 13 is still valid with a day
        // of 14 or less, so a changed point does not have to fail. Without withFailures the extra
        // draw is skipped, and the same seed then gives a different sequence.
        if (withFailures && failure(random) == 0) p.month = 13 + failure(random) % 3;
    }
    return points;
}

TEST(CLibraryValues, GoldenVectorsOfTheShippedFileToTheLastBit) {
    const Handle c = Load(kShippedFile);
    const auto golden = test::ReadGoldenVectors(std::string(ORVANE_GOLDEN_DIR) + "/aio.csv");
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(golden.empty());
    for (const test::GoldenVector& g : golden) {
        const ModelInputs& in = g.inputs;
        double tec = -1;
        orvane_error err;
        ASSERT_EQ(orvane_vtec(c.get(), in.latitude, in.longitude, in.ut, in.month, in.day, in.f107,
                              &tec, &err),
                  ORVANE_OK)
            << err.message;
        // The reference text is read at long double precision and then narrowed to double, the
        // same last step that ModelAt applies to the model's value. Comparing bits rather than
        // values also tells -0 from 0.
        const long double exact = std::strtold(g.exact.c_str(), nullptr);
        EXPECT_EQ(Bits(tec), Bits(static_cast<double>(exact))) << g.text;
        // err was declared without a value, so these two checks show that a successful call fills
        // the struct too, with an OK code and an empty message.
        EXPECT_EQ(err.code, ORVANE_OK);
        EXPECT_STREQ(err.message, "");
    }
}

TEST(CLibraryValues, DoublesAreRoundedToFloatsAsTheToolRoundsItsFields) {
    const CoefficientSet set = LoadCoefficients(kShippedFile);
    const Handle c = Load(kShippedFile);
    // Most of these doubles have no exact float, so a library that computed with the unrounded
    // inputs would differ from the model in the last bits.
    for (const Point& p : RandomPoints(20000, 7, false)) {
        const ModelOutcome expected = ModelAt(set, p);
        double tec = -1;
        ASSERT_EQ(Vtec(c.get(), p, &tec, nullptr), ORVANE_OK);
        // RandomPoints made no failures here, so the model itself must accept the point. Otherwise
        // the comparison below would be against the default 0.
        ASSERT_TRUE(expected.ok);
        ASSERT_EQ(Bits(tec), Bits(expected.tec)) << p.lat << ' ' << p.lon << ' ' << p.ut;
    }
}

TEST(CLibraryValues, RandomCoefficientFilesGiveTheModelsValuesOrItsOverflow) {
    test::TemporaryDirectory directory;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        const CoefficientSet set = test::RandomCoefficients(seed);
        // The same file name is written again for each seed. The handle of the previous seed has
        // been released by then, as it goes out of scope at the end of the loop body.
        test::WriteCoefficientFile(directory / "aio.bin", set);
        const Handle c = Load((directory / "aio.bin").string());
        // The point is taken by value because its F10.7 is changed below.
        for (Point p : RandomPoints(2000, seed, false)) {
            p.f107 *= 1e11;  // far out, where stored intermediates may overflow
            const ModelOutcome expected = ModelAt(set, p);
            double tec = -1;
            orvane_error err;
            const int code = Vtec(c.get(), p, &tec, &err);
            // The model decides which outcome is right for a point. The library must then agree on
            // the value, or on the overflow code, the message and an untouched result.
            if (expected.ok) {
                ASSERT_EQ(code, ORVANE_OK);
                ASSERT_EQ(Bits(tec), Bits(expected.tec));
            } else {
                ASSERT_EQ(code, ORVANE_ERROR_OVERFLOW);
                ASSERT_EQ(err.message, expected.message);
                ASSERT_EQ(tec, -1) << "a failed call leaves the result alone";
            }
        }
    }
}

// One failing call: the point, the status code it must give and the text to expect. The text is
// spelled out where it is pinned word for word, or where the library's message differs from the
// model's own by a field name in front.
struct ErrorCase {
    Point point;
    int code;
    const char* message;  // nullptr: the message of the model's own error for the point
};

// GoogleTest finds this overload by its name and the argument's namespace, and prints the point
// when a case fails instead of dumping the bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    const Point& p = c.point;
    *out << p.lat << ',' << p.lon << ',' << p.ut << ',' << p.month << ',' << p.day << ',' << p.f107;
}

class CLibraryErrors : public ::testing::TestWithParam<ErrorCase> {};

// Loading the handle and running the model come before the capture starts, so the captured text
// belongs to the two library calls alone. Both calls share tec, which must still be -1 after them,
// and the second shows that the code is returned without an error struct as well.
TEST_P(CLibraryErrors, CodeAndTheToolsMessageAndNoOutput) {
    const ErrorCase& c = GetParam();
    const Handle handle = Load(kShippedFile);
    const ModelOutcome model = ModelAt(LoadCoefficients(kShippedFile), c.point);
    double tec = -1;
    orvane_error err;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = Vtec(handle.get(), c.point, &tec, &err);
    const int codeWithoutStruct = Vtec(handle.get(), c.point, &tec, nullptr);
    // Reading the captured text also ends the capture, so this has to come before the checks
    // below, whose failure reports would otherwise be swallowed.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(codeWithoutStruct, c.code);
    EXPECT_EQ(err.code, c.code);
    // A nullptr message falls back to the text that the model raised for the same point in this
    // run.
    EXPECT_EQ(err.message, c.message != nullptr ? c.message : model.message);
    EXPECT_FALSE(model.ok);
    EXPECT_EQ(tec, -1);
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Most cases change one field of a valid point. The limit of a float is about 3.4e38, so 1e39
// fails while it is being rounded and 1e30 fails later, inside the model. With several fields too
// large, the first one read is named: UT comes before latitude in the third overflow case. The
// fourth also has month 13 with day 20, yet reports the longitude, because rounding precedes the
// range checks.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CLibraryErrors,
    ::testing::Values(
        ErrorCase{{45, 50, 13.75, 13, 20, 125.3},
                  ORVANE_ERROR_INPUT,
                  "Month 13 is outside the range the model covers (1 to 12, and 13 only with a day "
                  "of 14 or less)"},
        ErrorCase{{45, 540, 13.75, 3, 4, 125.3},
                  ORVANE_ERROR_INPUT,
                  "Longitude 540 is outside the range the model covers (greater than -210 and less "
                  "than 540 degrees)"},
        ErrorCase{{45, 50, 25.5, 3, 4, 125.3}, ORVANE_ERROR_INPUT, nullptr},
        ErrorCase{{45, 50, 13.75, 0, 4, 125.3}, ORVANE_ERROR_INPUT, nullptr},
        ErrorCase{{kNan, 50, 13.75, 3, 4, 125.3}, ORVANE_ERROR_INPUT, nullptr},
        ErrorCase{{45, 50, 13.75, 3, 4, kInf}, ORVANE_ERROR_INPUT, nullptr},
        // Beyond the float range: named as the batch names its columns, in the order the tool
        // reads them (longitude, UT, latitude, F10.7).
        ErrorCase{
            {45, 50, 13.75, 3, 4, 1e39}, ORVANE_ERROR_OVERFLOW, "f107: Floating point overflow"},
        ErrorCase{
            {1e39, 50, 13.75, 3, 4, 1e39}, ORVANE_ERROR_OVERFLOW, "lat: Floating point overflow"},
        ErrorCase{
            {1e39, 50, -1e39, 3, 4, 1e39}, ORVANE_ERROR_OVERFLOW, "ut: Floating point overflow"},
        ErrorCase{{1e39, -1e39, 1e39, 13, 20, 1e39},
                  ORVANE_ERROR_OVERFLOW,
                  "lon: Floating point overflow"},
        // A stored intermediate of the model beyond the float range.
        ErrorCase{{45, 50, 13.75, 3, 4, 1e30}, ORVANE_ERROR_OVERFLOW, "Floating point overflow"}));

TEST(CLibraryArguments, NullPointersAreRefusedWithTheirName) {
    const Handle c = Load(kShippedFile);
    double tec = 0;
    orvane_error err;
    // Apart from the null pointer the arguments are valid, so the code and message can come from
    // nothing else.
    EXPECT_EQ(orvane_vtec(nullptr, 45, 50, 13.75, 3, 4, 125.3, &tec, &err), ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "coefficients must not be NULL");
    EXPECT_EQ(orvane_vtec(c.get(), 45, 50, 13.75, 3, 4, 125.3, nullptr, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "tec must not be NULL");
    EXPECT_STREQ(orvane_status_name(ORVANE_ERROR_OUTSIDE_TABLE), "ORVANE_ERROR_OUTSIDE_TABLE");
    // A number that is no status still yields a text rather than a null pointer.
    EXPECT_STREQ(orvane_status_name(-3), "unknown status");
    // Freeing a null pointer must do nothing, as with free(). Reaching the end of the test is the
    // check.
    orvane_free(nullptr);
    orvane_f107_free(nullptr);
}

TEST(CLibraryArguments, VersionIsTheHeaders) {
    EXPECT_EQ(std::string(orvane_version()),
              std::to_string(ORVANE_VERSION_MAJOR) + "." + std::to_string(ORVANE_VERSION_MINOR));
}

// The message of LoadCoefficients for a file, as the tool prints it.
std::string LoadMessage(const std::string& path) {
    try {
        LoadCoefficients(path);
    } catch (const Exception& error) {
        return error.Message();
    }
    // An empty text means that the file loaded. Compared with a library message, it makes the test
    // fail.
    return {};
}

TEST(CLibraryFiles, FilesThatCannotBeReadGiveTheToolsMessages) {
    test::TemporaryDirectory directory;
    const std::string missing = (directory / "missing.bin").string();
    const std::string shortFile = (directory / "short.bin").string();
    // 100 bytes are fewer than the 5790 of a coefficient file, so the file opens but ends too
    // early.
    test::WriteBytes(shortFile, std::vector<unsigned char>(100, 1));
    // Three ways to fail: no such file, a file cut short, and a folder in place of a file. Each
    // path is loaded with and without an error struct, and neither call may print.
    for (const std::string& path : {missing, shortFile, directory.Path().string()}) {
        orvane_error err;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(orvane_load(path.c_str(), &err), nullptr);
        EXPECT_EQ(orvane_load(path.c_str(), nullptr), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(err.code, ORVANE_ERROR_FILE);
        EXPECT_EQ(err.message, LoadMessage(path));
    }
    orvane_error err;
    // The loop compared the library with LoadCoefficients, which would also pass if both texts
    // changed together. These two checks pin the wording itself.
    orvane_load(missing.c_str(), &err);
    EXPECT_EQ(std::string(err.message),
              "Cannot open coefficient file '" + missing + "': No such file or directory");
    orvane_load(shortFile.c_str(), &err);
    EXPECT_EQ(std::string(err.message),
              "Coefficient file '" + shortFile + "' is too short: 100 of 5790 bytes");
}

// A path returned through a buffer, at its whole length.
std::string PathFrom(size_t (*function)(char*, size_t)) {
    // The first call passes no buffer and gets the length without the terminator, which sizes the
    // string.
    std::string path(function(nullptr, 0), '\0');
    // The capacity is one more than the length because the library also writes a terminator. It
    // lands on the string's own closing null character, where writing a zero is allowed. The
    // returned length must match the first call's.
    EXPECT_EQ(function(path.data(), path.size() + 1), path.size());
    return path;
}

// orvane_load(NULL) reads aio.bin of the current folder, else the shipped one (the source tree's
// for the library of the build tree), the file that orvane_default_coefficient_path names.
TEST(CLibraryFiles, LoadWithoutAPathTakesTheCurrentFoldersFileElseTheShippedOne) {
    for (const bool folderHoldsOne : {true, false}) {
        test::TemporaryDirectory directory;
        const std::filesystem::path own = directory / "aio.bin";
        // Random coefficients rather than a copy of the shipped file, so that the computed value
        // can tell which of the two was loaded.
        if (folderHoldsOne) test::WriteCoefficientFile(own, test::RandomCoefficients(3));
        // Declared after the directory, so it is destroyed first and the scope ends while the
        // directory object still exists. Swapping the two declarations would reverse that.
        const test::CurrentDirectoryScope here(directory.Path());
        const std::filesystem::path expected =
            folderHoldsOne ? own : std::filesystem::path(kShippedFile);

        const std::string path = PathFrom(&orvane_default_coefficient_path);
        EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
        // Compares the files themselves, not their spelling, since the same file may be reached
        // through links or a differently written path.
        EXPECT_TRUE(std::filesystem::equivalent(path, expected)) << path;
        orvane_error err;
        const Handle found(orvane_load(nullptr, &err), &orvane_free);
        ASSERT_NE(found, nullptr) << err.message;
        // The two start values differ, so the equality below cannot come from results that were
        // left unwritten.
        double tec = 0, named = 1;
        ASSERT_EQ(orvane_vtec(found.get(), 45, 50, 13.75, 3, 4, 125.3, &tec, &err), ORVANE_OK);
        // The temporary handle lives until the end of the full expression that makes the call,
        // which is long enough for the raw pointer passed to it.
        ASSERT_EQ(
            orvane_vtec(Load(expected.string()).get(), 45, 50, 13.75, 3, 4, 125.3, &named, &err),
            ORVANE_OK);
        EXPECT_EQ(tec, named) << folderHoldsOne;
    }
}

TEST(CLibraryFiles, DataFolderIsTheShippedDataAndCutToTheBuffer) {
    const std::string folder = PathFrom(&orvane_data_dir);
    EXPECT_TRUE(std::filesystem::equivalent(folder, kDataDir)) << folder;
    char small[4];
    // The filler shows that the terminator comes from the call. Without it, whatever byte was
    // there before could end the string by chance.
    std::memset(small, '#', sizeof small);
    // Four bytes hold three characters and the terminator. The return value is still the full
    // length, which is how a caller notices the cut.
    EXPECT_EQ(orvane_data_dir(small, sizeof small), folder.size());
    EXPECT_EQ(std::string(small), folder.substr(0, 3));
    // With a capacity of 0 not even a terminator may be written, so the first character of the
    // previous call stays.
    EXPECT_EQ(orvane_data_dir(small, 0), folder.size());
    EXPECT_EQ(small[0], folder[0]);  // untouched
}

TEST(CLibraryFiles, LongMessagesAreCutAndTerminated) {
    // The path alone has 13 + 700 + 8 = 721 characters, so the message that quotes it does not fit
    // the struct's buffer.
    const std::string path = "/nonexistent/" + std::string(700, 'x') + "/aio.bin";
    orvane_error err;
    std::memset(err.message, '#', sizeof err.message);
    EXPECT_EQ(orvane_load(path.c_str(), &err), nullptr);
    // The cut text fills the buffer up to its last byte, which holds the terminator. The next
    // check shows that it is the beginning of the full message.
    EXPECT_EQ(std::strlen(err.message), ORVANE_ERROR_MESSAGE_SIZE - 1);
    EXPECT_EQ(std::string(err.message), LoadMessage(path).substr(0, ORVANE_ERROR_MESSAGE_SIZE - 1));
}

// ---- arrays

struct Results {
    // Everything one array call gives back, so that two runs can be compared as a whole. The
    // vectors own the memory that the library writes into.
    std::vector<double> tec;
    std::vector<int> status;
    int code = -1;
    orvane_error err{};
};

// orvane_vtec_many over points kept as an array of structs: every input strided by the struct.
Results VtecMany(const orvane_coefficients* c, const std::vector<Point>& points, unsigned threads) {
    Results r;
    // Presetting both arrays to -1 exposes a slot that the library skipped, because its status
    // would not match that of the single call.
    r.tec.assign(points.size(), -1);
    r.status.assign(points.size(), -1);
    // Strides count bytes, not elements, and are signed so that an array can be walked backwards.
    const ptrdiff_t s = sizeof(Point);
    const Point* p = points.data();
    // Each input pointer is the address of a field in the first point, and stepping by the
    // struct's size reaches the same field of the next. The results are densely packed, so their
    // strides are the element sizes.
    r.code = orvane_vtec_many(c, points.size(), &p->lat, s, &p->lon, s, &p->ut, s, &p->month, s,
                              &p->day, s, &p->f107, s, r.tec.data(), sizeof(double),
                              r.status.data(), sizeof(int), threads, &r.err);
    return r;
}

TEST(CLibraryArrays, EveryPointAsItsOwnCallAndTheLowestFailureReported) {
    const Handle c = Load(kShippedFile);
    const std::vector<Point> points = RandomPoints(30000, 11, true);
    const Results r = VtecMany(c.get(), points, 0);
    // The number of points stands for no failure found yet, since it is not a valid index.
    std::size_t firstFailure = points.size();
    for (std::size_t i = 0; i < points.size(); ++i) {
        double tec = -1;
        orvane_error err;
        const int code = Vtec(c.get(), points[i], &tec, &err);
        ASSERT_EQ(r.status[i], code) << i;
        if (code == ORVANE_OK) {
            ASSERT_EQ(Bits(r.tec[i]), Bits(tec)) << i;
        } else {
            // In an array a failed point is marked with NaN, unlike the single call, which leaves
            // its result alone. Code that reads the array can thus spot failures without the
            // status array.
            ASSERT_TRUE(std::isnan(r.tec[i])) << i;
            // Entered for the first failure alone. The overall code and message must be those of
            // this point, whichever thread worked on it.
            if (firstFailure == points.size()) {
                firstFailure = i;
                EXPECT_EQ(r.code, code);
                EXPECT_EQ(r.err.code, code);
                EXPECT_STREQ(r.err.message, err.message);
            }
        }
    }
    // Makes sure that the random points did include a failure. Without one, the checks of the
    // reported code and message would not have run.
    ASSERT_LT(firstFailure, points.size());
    EXPECT_EQ(r.err.index, firstFailure);
}

// Points of one job are located first and evaluated in groups after: a model overflow (F10.7
// 3e38) and a refused input (month 14) among the points of groups still report the lower one.
TEST(CLibraryArrays, AnOverflowAndARefusedInputReportTheLowerOfThem) {
    const Handle c = Load(kShippedFile);
    struct Case {
        std::size_t overflow, refused;
    };
    // The pairs put the overflow before the refusal and after it, at neighbouring and distant
    // places, and at both ends of the 11 points. For {5, 2} the refused point 2 must be reported,
    // for {2, 5} the overflowing point 2.
    for (const Case& k : {Case{2, 5}, Case{5, 2}, Case{9, 1}, Case{0, 10}}) {
        // The seed is the same in each round, so the rounds differ only in where the two faults
        // are placed.
        std::vector<Point> points = RandomPoints(11, 3, false);
        // 3e38 still fits a float, so the point passes the rounding step and overflows later, in
        // the model's own arithmetic.
        points[k.overflow].f107 = 3e38;
        // Month 14 is refused whatever the day, whereas 13 would depend on the day that was drawn.
        points[k.refused].month = 14;
        const Results r = VtecMany(c.get(), points, 1);
        const std::size_t lowest = std::min(k.overflow, k.refused);
        for (std::size_t i = 0; i < points.size(); ++i) {
            double tec = -1;
            orvane_error err;
            const int code = Vtec(c.get(), points[i], &tec, &err);
            // Shows that the two planted points fail and that their neighbours do not, so a fault
            // cannot spread to other points evaluated with it.
            EXPECT_EQ(code != ORVANE_OK, i == k.overflow || i == k.refused) << i;
            EXPECT_EQ(r.status[i], code) << i;
            if (code == ORVANE_OK) {
                EXPECT_EQ(Bits(r.tec[i]), Bits(tec)) << i;
            }
            if (i == lowest) {
                EXPECT_EQ(r.code, code);
                EXPECT_STREQ(r.err.message, err.message);
            }
        }
        EXPECT_EQ(r.err.index, lowest);
    }
}

TEST(CLibraryArrays, ResultsDoNotDependOnTheThreadCount) {
    const Handle c = Load(kShippedFile);
    const std::vector<Point> points = RandomPoints(50000, 5, true);
    const Results one = VtecMany(c.get(), points, 1);
    // Covers the library's own choice of thread count (0), an even and an odd split, and far more
    // threads than a usual machine has cores.
    for (unsigned threads : {0u, 2u, 7u, 1000u}) {
        const Results r = VtecMany(c.get(), points, threads);
        // Failed points hold NaN, which is not equal to itself, so comparing the vectors with ==
        // would fail even for identical results. Comparing bytes avoids that and is exact to the
        // last bit.
        EXPECT_EQ(std::memcmp(r.tec.data(), one.tec.data(), one.tec.size() * sizeof(double)), 0);
        EXPECT_EQ(r.status, one.status);
        EXPECT_EQ(r.code, one.code);
        EXPECT_EQ(r.err.index, one.err.index);
        EXPECT_STREQ(r.err.message, one.err.message);
    }
}

TEST(CLibraryArrays, CallsFromSeveralThreadsAtOnceGiveTheSameResults) {
    const Handle c = Load(kShippedFile);
    const std::vector<Point> points = RandomPoints(20000, 9, true);
    const Results reference = VtecMany(c.get(), points, 1);
    // Sized before the threads start and not resized after, because each thread keeps a reference
    // to its element.
    std::vector<Results> results(4);
    std::vector<std::thread> callers;
    // The callers share one handle and one array of points and write only to their own Results.
    // This relies on evaluation not changing the coefficients behind the handle.
    for (Results& r : results) callers.emplace_back([&] { r = VtecMany(c.get(), points, 0); });
    // The results may be read only after the joins, which also order the threads' writes before
    // the checks below.
    for (std::thread& caller : callers) caller.join();
    for (const Results& r : results) {
        EXPECT_EQ(
            std::memcmp(r.tec.data(), reference.tec.data(), reference.tec.size() * sizeof(double)),
            0);
        EXPECT_EQ(r.status, reference.status);
    }
}

TEST(CLibraryArrays, StrideZeroRepeatsAValueAndNegativeStridesRunBackwards) {
    const Handle c = Load(kShippedFile);
    std::vector<double> lon(1000);
    // Runs from -180 to -180 + 0.3599 * 999 = 179.5401 degrees, so each element has its own
    // longitude and a mix-up in the order would show.
    for (std::size_t i = 0; i < lon.size(); ++i) lon[i] = -180 + 0.3599 * static_cast<double>(i);
    const double lat = 45, ut = 13.75, f107 = 125.3;
    const int month = 3, day = 4;
    // Longitudes read from the last to the first, results written backwards too.
    std::vector<double> tec(lon.size(), -1);
    orvane_error err;
    // Both varying arrays start at their last element and step back by one double. Point 0 of the
    // call reads lon[999] and writes tec[999], so tec[i] still belongs to lon[i]. The other inputs
    // are single values repeated through a stride of 0, and the status array may be left out.
    ASSERT_EQ(orvane_vtec_many(c.get(), lon.size(), &lat, 0, &lon.back(),
                               -ptrdiff_t{sizeof(double)}, &ut, 0, &month, 0, &day, 0, &f107, 0,
                               &tec.back(), -ptrdiff_t{sizeof(double)}, nullptr, 0, 3, &err),
              ORVANE_OK)
        << err.message;
    for (std::size_t i = 0; i < lon.size(); ++i) {
        double expected = -1;
        ASSERT_EQ(Vtec(c.get(), {lat, lon[i], ut, month, day, f107}, &expected, nullptr),
                  ORVANE_OK);
        ASSERT_EQ(Bits(tec[i]), Bits(expected)) << i;
    }
}

TEST(CLibraryArrays, NoPointsAndNullArrays) {
    const Handle c = Load(kShippedFile);
    orvane_error err;
    // With no points there is nothing to read or write, so null arrays are no error.
    EXPECT_EQ(orvane_vtec_many(c.get(), 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                               0, nullptr, 0, nullptr, 0, nullptr, 0, 0, &err),
              ORVANE_OK);
    const double value = 1;
    const int month = 3;
    // A stride of 0 lets one value serve all five points. Both the UT and the result array are
    // null here, and the message names the UT, the earlier argument.
    EXPECT_EQ(orvane_vtec_many(c.get(), 5, &value, 0, &value, 0, nullptr, 0, &month, 0, &month, 0,
                               &value, 0, nullptr, 0, nullptr, 0, 0, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "ut_h must not be NULL");
}

// ---- slant TEC

struct SlantCase {
    orvane_receiver receiver;
    double azimuth, elevation;
    // A shell height of 0 stands for the default height of the chosen mapping.
    orvane_shell shell;
};

TEST(CLibrarySlant, TheToolsGeometryAndModelToTheLastBit) {
    const CoefficientSet set = LoadCoefficients(kShippedFile);
    const Handle c = Load(kShippedFile);
    // The list takes in an ordinary line, one straight up, one along the horizon (elevation 0), a
    // receiver 0.01 degree from the pole and one 0.05 degree short of the 180 degree meridian,
    // with both mapping functions and with default and given shell heights.
    const SlantCase cases[] = {
        {{45, 50, 0}, 120, 20, {ORVANE_MAPPING_SLM, 0}},
        {{45, 50, 0}, 120, 90, {ORVANE_MAPPING_SLM, 0}},
        {{-33.9, 18.4, 1200.5}, 300.25, 5.5, {ORVANE_MAPPING_MSLM, 0}},
        {{89.99, -179.9, 0}, 10, 0, {ORVANE_MAPPING_SLM, 350}},
        {{0.1, 179.95, 35}, 90, 45.125, {ORVANE_MAPPING_MSLM, 450.2}},
    };
    for (const SlantCase& k : cases) {
        // The model inputs use the receiver's own position. PierceShell computes separately where
        // the line crosses the shell.
        const Point at{k.receiver.lat_deg, k.receiver.lon_deg, 13.75, 3, 4, 125.3};
        double stec = -1, vtec = -1, pierceLat = 0, pierceLon = 0;
        orvane_error err;
        ASSERT_EQ(
            orvane_slant(c.get(), &k.receiver, k.azimuth, k.elevation, &k.shell, at.ut, at.month,
                         at.day, at.f107, &stec, &vtec, &pierceLat, &pierceLon, &err),
            ORVANE_OK)
            << err.message;
        LineOfSight sight;
        // The position goes through the same rounding as for a plain vertical call. Height, angles
        // and a given shell height are rounded below too, since one unrounded value would change
        // the last bits.
        const ModelInputs inputs = RoundedInputs(at);
        sight.latitudeDeg = inputs.latitude;
        sight.longitudeDeg = inputs.longitude;
        sight.heightM = StoreSingle(k.receiver.height_m);
        sight.azimuthDeg = StoreSingle(k.azimuth);
        sight.elevationDeg = StoreSingle(k.elevation);
        ShellModel shell = DefaultShell(k.shell.mapping == ORVANE_MAPPING_MSLM
                                            ? MappingFunction::kModifiedSingleLayer
                                            : MappingFunction::kSingleLayer);
        // The default height is kept when the caller gives 0, so it is not rounded or replaced
        // here.
        if (k.shell.shell_height_km != 0)
            shell.shellHeightKm = StoreSingle(k.shell.shell_height_km);
        const PiercePoint pierce = PierceShell(sight, shell);
        const SlantTecValues expected = EvaluateSlantTec(set, pierce, inputs);
        EXPECT_EQ(Bits(stec), Bits(static_cast<double>(expected.slant)));
        EXPECT_EQ(Bits(vtec), Bits(static_cast<double>(expected.vertical)));
        // The pierce point is compared without a cast, unlike the TEC values, which the model
        // returns in a wider type.
        EXPECT_EQ(Bits(pierceLat), Bits(pierce.latitudeDeg));
        EXPECT_EQ(Bits(pierceLon), Bits(pierce.longitudeDeg));
        // Straight up, the line meets the shell above the receiver and the slant factor is 1, so
        // the slant value must equal a plain vertical call at the receiver, bit for bit.
        if (k.elevation == 90) {
            double vertical = -1;
            ASSERT_EQ(Vtec(c.get(), at, &vertical, nullptr), ORVANE_OK);
            EXPECT_EQ(Bits(stec), Bits(vertical));
        }
    }
}

TEST(CLibrarySlant, TowardASatelliteAsTheToolsSatelliteOption) {
    const CoefficientSet set = LoadCoefficients(kShippedFile);
    const Handle c = Load(kShippedFile);
    // 45, 50 and 200 have exact floats, so the expected side below can use them as they are. F10.7
    // of 74.2 has none and goes through RoundedInputs.
    const orvane_receiver receiver{45, 50, 200};
    // The position is given as x, y, z, about 27,700 km from the origin and on the receiver's side
    // of the Earth. The last call of this test negates it, which puts the satellite on the far
    // side, below the horizon.
    const std::array<double, 3> satellite{15000000, 20000000, 12000000};
    double stec = -1;
    orvane_error err;
    ASSERT_EQ(
        orvane_slant_to_satellite(c.get(), &receiver, satellite[0], satellite[1], satellite[2],
                                  nullptr, 12, 1, 1, 74.2, &stec, nullptr, nullptr, nullptr, &err),
        ORVANE_OK)
        << err.message;
    const SatelliteDirection direction = DirectionToSatellite(45, 50, 200, satellite);
    // The computed angles are passed on as they come, without StoreSingle, unlike the angles a
    // caller gives to orvane_slant. The null shell in the call above means the single-layer
    // mapping at its default height, and the null outputs are optional.
    LineOfSight sight{45, 50, 200, direction.azimuthDeg, direction.elevationDeg};
    const PiercePoint pierce = PierceShell(sight, DefaultShell(MappingFunction::kSingleLayer));
    const SlantTecValues expected =
        EvaluateSlantTec(set, pierce, RoundedInputs({45, 50, 12, 1, 1, 74.2}));
    EXPECT_EQ(Bits(stec), Bits(static_cast<double>(expected.slant)));

    // Below the horizon.
    EXPECT_EQ(
        orvane_slant_to_satellite(c.get(), &receiver, -15000000, -20000000, -12000000, nullptr, 12,
                                  1, 1, 74.2, &stec, nullptr, nullptr, nullptr, &err),
        ORVANE_ERROR_INPUT);
}

// The message PierceShell raises for a line of sight, as `orvane slant` prints it.
std::string PierceMessage(double elevation, double shellHeightKm, double heightM) {
    try {
        // Position and azimuth repeat those of the orvane_slant calls in the test below and have
        // to stay in step with them.
        LineOfSight sight{45, 50, heightM, 120, elevation};
        PierceShell(sight, {MappingFunction::kSingleLayer, shellHeightKm});
    } catch (const Exception& error) {
        return error.Message();
    }
    // Empty when the geometry was accepted, which cannot equal the message of a failed call.
    return {};
}

TEST(CLibrarySlant, FaultsOfTheLineOfSightAndTheArguments) {
    const Handle c = Load(kShippedFile);
    const orvane_receiver receiver{45, 50, 0};
    // The first two elevations lie outside 0 to 90 degrees, and one shell has a negative height. A
    // receiver at 450000 m is level with the 450 km shell rather than below it. A shell 2^-100 km
    // up, seen along the horizon, has a valid height but no finite slant factor. Mapping 7 is no
    // known constant, which is a wrong argument rather than a refused input.
    struct Case {
        double elevation, shellHeightKm, heightM;
        int mapping, code;
    } cases[] = {
        {91, 450, 0, ORVANE_MAPPING_SLM, ORVANE_ERROR_INPUT},
        {-0.5, 450, 0, ORVANE_MAPPING_SLM, ORVANE_ERROR_INPUT},
        {20, -5, 0, ORVANE_MAPPING_SLM, ORVANE_ERROR_INPUT},
        {20, 450, 450000, ORVANE_MAPPING_SLM, ORVANE_ERROR_INPUT},
        {0, 0x1p-100, 0, ORVANE_MAPPING_SLM, ORVANE_ERROR_INPUT},  // an infinite slant factor
        {20, 450, 0, 7, ORVANE_ERROR_ARGUMENT},
    };
    for (const Case& k : cases) {
        const orvane_receiver at{receiver.lat_deg, receiver.lon_deg, k.heightM};
        const orvane_shell shell{k.mapping, k.shellHeightKm};
        double stec = -1;
        orvane_error err;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(orvane_slant(c.get(), &at, 120, k.elevation, &shell, 13.75, 3, 4, 125.3, &stec,
                               nullptr, nullptr, nullptr, &err),
                  k.code);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(stec, -1);
        // The unknown mapping is refused by the C library itself, so PierceShell has no message to
        // compare it with.
        if (k.code == ORVANE_ERROR_INPUT) {
            EXPECT_EQ(err.message, PierceMessage(k.elevation, k.shellHeightKm, k.heightM));
        }
    }
    double stec = -1;
    orvane_error err;
    EXPECT_EQ(orvane_slant(c.get(), nullptr, 120, 20, nullptr, 13.75, 3, 4, 125.3, &stec, nullptr,
                           nullptr, nullptr, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "receiver must not be NULL");
    // The model's own faults at the pierce point.
    EXPECT_EQ(orvane_slant(c.get(), &receiver, 120, 20, nullptr, 13.75, 13, 20, 125.3, &stec,
                           nullptr, nullptr, nullptr, &err),
              ORVANE_ERROR_INPUT);
    // rfind with position 0 tests whether the message starts with the text, without searching
    // further.
    EXPECT_EQ(std::string(err.message).rfind("Month 13 is outside", 0), 0u) << err.message;
}

// ---- times and F10.7

TEST(CLibraryTimes, PosixSecondsGiveTheInputsOfTheToolsIsoTimes) {
    // Seconds are rounded down and the nanoseconds are counted forward from there. A quarter of a
    // second before 1970 is therefore -1 s and 750000000 ns. The time 01:30 at +02:00 is 23:30 UTC
    // of the day before, so 1483228800 - 1800 = 1483227000, and day, month and year change with
    // it. The last two rows are at the ends of the supported years.
    const struct {
        const char* iso;
        int64_t seconds;
        int32_t nanoseconds;
    } cases[] = {
        {"2017-01-01T12:30:15.25Z", 1483273815, 250000000},
        {"2017-01-01T01:30+02:00", 1483227000, 0},
        {"1969-12-31T23:59:59.75Z", -1, 750000000},
        {"2016-02-29T23:59:59.999999999Z", 1456790399, 999999999},
        {"2000-03-01T00:00Z", 951868800, 0},
        {"2024-12-09T06:00:00.000000001Z", 1733724000, 1},
        {"0001-01-01T00:00Z", -62135596800, 0},
        {"9999-12-31T23:59:59Z", 253402300799, 0},
    };
    for (const auto& k : cases) {
        // The expected inputs come from the tool's own reader, so both libraries must agree on the
        // UT to the last bit.
        const formats::ModelTime expected = formats::ModelTimeOf(*formats::ParseIsoTime(k.iso));
        orvane_time time{};
        orvane_error err;
        ASSERT_EQ(orvane_time_inputs(k.seconds, k.nanoseconds, &time, &err), ORVANE_OK)
            << k.iso << ": " << err.message;
        EXPECT_EQ(Bits(time.ut_h), Bits(expected.ut)) << k.iso;
        EXPECT_EQ(time.month, expected.month) << k.iso;
        EXPECT_EQ(time.day, expected.day) << k.iso;
        EXPECT_EQ(time.year, expected.date->year) << k.iso;
        int64_t seconds = 0;
        int32_t nanoseconds = 0;
        // The same text is read back into seconds and nanoseconds, so the table is checked in both
        // directions.
        ASSERT_EQ(orvane_parse_time(k.iso, &seconds, &nanoseconds, &err), ORVANE_OK) << k.iso;
        EXPECT_EQ(seconds, k.seconds) << k.iso;
        EXPECT_EQ(nanoseconds, k.nanoseconds) << k.iso;
    }
    orvane_time time{};
    orvane_error err;
    // One second before the year 1 and one second after the year 9999. A time outside the years is
    // a refused input, while nanoseconds outside 0 to 999999999 are a wrong argument.
    EXPECT_EQ(orvane_time_inputs(-62135596801, 0, &time, &err), ORVANE_ERROR_INPUT);
    EXPECT_STREQ(err.message,
                 "the time -62135596801 s since 1970 lies outside the years 0001 to 9999");
    EXPECT_EQ(orvane_time_inputs(253402300800, 0, &time, &err), ORVANE_ERROR_INPUT);
    EXPECT_EQ(orvane_time_inputs(0, 1000000000, &time, &err), ORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(orvane_time_inputs(0, -1, &time, &err), ORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(orvane_time_inputs(0, 0, nullptr, &err), ORVANE_ERROR_ARGUMENT);
}

TEST(CLibraryTimes, TextsAreReadAsTheToolsTimeColumnToTheNearestNanosecond) {
    // Fractions are rounded to the nearest nanosecond with halves going up: 0.4 ns gives 0 and 0.5
    // ns gives 1. At 59.9999999996 the rounding carries into the next second, which is here the
    // next year. 24:00 is the following midnight, and the offset -23:59 adds 86340 s to
    // 1483228800. Blanks around the text and between date and time are accepted, and a missing
    // zone is read as UTC.
    const struct {
        const char* text;
        int64_t seconds;
        int32_t nanoseconds;
    } cases[] = {
        {" 2017-01-01 12:30:15.25 ", 1483273815, 250000000},
        {"2017-01-01T00:00:00.0000000004Z", 1483228800, 0},
        {"2017-01-01T00:00:00.0000000005Z", 1483228800, 1},
        {"2016-12-31T23:59:59.9999999996Z", 1483228800, 0},  // rounds up into the next second
        {"2016-12-31T24:00Z", 1483228800, 0},
        {"2017-01-01T00:00-23:59", 1483315140, 0},
    };
    for (const auto& k : cases) {
        int64_t seconds = 0;
        // Starts at -1 so that an expected 0 has to be written by the call.
        int32_t nanoseconds = -1;
        orvane_error err;
        ASSERT_EQ(orvane_parse_time(k.text, &seconds, &nanoseconds, &err), ORVANE_OK) << k.text;
        EXPECT_EQ(seconds, k.seconds) << k.text;
        EXPECT_EQ(nanoseconds, k.nanoseconds) << k.text;
    }
    // Refused are an empty text, a date or a time alone, 29 February of a common year, second 60,
    // a blank before the zone and an offset of a whole day.
    for (const char* text : {"", "2017-01-01", "12:30", "2017-02-29T00:00Z", "2016-12-31T23:59:60Z",
                             "2017-01-01T12:00 Z", "2017-01-01T12:00+24:00"}) {
        int64_t seconds = 0;
        int32_t nanoseconds = 0;
        orvane_error err;
        EXPECT_EQ(orvane_parse_time(text, &seconds, &nanoseconds, &err), ORVANE_ERROR_INPUT)
            << text;
        // The tool's `time` field refuses the same texts with this message.
        EXPECT_FALSE(formats::ParseIsoTime(formats::WithoutBlanks(text))) << text;
        // The message quotes the text as the caller gave it, not the copy without blanks that was
        // parsed.
        EXPECT_EQ(err.message, formats::NotAnIsoTimeMessage("time", text)) << text;
    }
    int64_t seconds = 0;
    int32_t nanoseconds = 0;
    orvane_error err;
    EXPECT_EQ(orvane_parse_time(nullptr, &seconds, &nanoseconds, &err), ORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(orvane_parse_time("2017-01-01T00:00Z", nullptr, &nanoseconds, &err),
              ORVANE_ERROR_ARGUMENT);
}

// ---- group delay

TEST(CLibraryDelay, TheSignalsAndDelaysOfTheToolsDelayOption) {
    std::vector<std::string> names;
    // The list ends at the first null name, so a caller can walk it without knowing its length.
    for (std::size_t i = 0; const char* name = orvane_signal_name(i); ++i) names.emplace_back(name);
    // The order is checked too, because callers reach the names by index.
    EXPECT_EQ(names, (std::vector<std::string>{"L1", "L2", "L5", "E1", "E5a", "E5b"}));
    for (const std::string& name : names) {
        const long double hertz = cli::ParseDelayFrequency(name);
        double frequency = 0, delay = 0;
        orvane_error err;
        ASSERT_EQ(orvane_signal_frequency(name.c_str(), &frequency, &err), ORVANE_OK) << name;
        EXPECT_EQ(frequency, static_cast<double>(hertz)) << name;
        // Goes from no delay to a very large TEC that must still give a result instead of an
        // overflow.
        for (const double tec : {0.0, 1.0, 37.25, 1e300}) {
            ASSERT_EQ(orvane_group_delay(tec, frequency, &delay, &err), ORVANE_OK) << name;
            EXPECT_EQ(Bits(delay), Bits(static_cast<double>(cli::GroupDelayMetres(tec, hertz))))
                << name << " " << tec;
        }
    }
    double frequency = 0;
    orvane_error err;
    // Signal names are matched without regard to case.
    EXPECT_EQ(orvane_signal_frequency("e5B", &frequency, &err), ORVANE_OK);
    EXPECT_EQ(frequency, 1207.14e6);
}

TEST(CLibraryDelay, FaultsOfTheSignalTheTecAndTheFrequency) {
    const double nan = std::nan("");
    // The delay is about 40.3 m per TEC unit at 100 MHz, so 1e308 would give about 4e309, beyond
    // the largest double of about 1.8e308. That case also shows that 100 MHz itself is accepted,
    // while 99.9 MHz is not.
    const struct {
        double tec, hertz;
        int code;
        const char* message;
    } cases[] = {
        {nan, 1575.42e6, ORVANE_ERROR_INPUT, "tec: NAN is not a number"},
        {-INFINITY, 1575.42e6, ORVANE_ERROR_INPUT, "tec: -INF is not a number"},
        {1, 99.9e6, ORVANE_ERROR_INPUT,
         "frequency: 99.9 MHz is outside 100 MHz to 100 GHz (100 to 100000 MHz), where the "
         "first-order delay holds"},
        {1, 1575.42e12, ORVANE_ERROR_INPUT, nullptr},
        {1, nan, ORVANE_ERROR_INPUT, nullptr},
        {1, 0, ORVANE_ERROR_INPUT, nullptr},
        {1e308, 100e6, ORVANE_ERROR_OVERFLOW, "Floating point overflow"},
    };
    for (const auto& k : cases) {
        double delay = -1;
        orvane_error err;
        EXPECT_EQ(orvane_group_delay(k.tec, k.hertz, &delay, &err), k.code)
            << k.tec << " " << k.hertz;
        // A nullptr message means here that only the code is checked.
        if (k.message != nullptr) EXPECT_STREQ(err.message, k.message);
    }
    double value = 0;
    orvane_error err;
    // An unknown signal name counts as a wrong argument, and the message lists the names that
    // exist.
    EXPECT_EQ(orvane_signal_frequency("L3", &value, &err), ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "signal: 'L3' is none of L1, L2, L5, E1, E5a, E5b");
    EXPECT_EQ(orvane_signal_frequency(nullptr, &value, &err), ORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(orvane_group_delay(1, 1e9, nullptr, &err), ORVANE_ERROR_ARGUMENT);
}

TEST(CLibraryF107, TheShippedTablesValuesAndRange) {
    const std::string path = kDataDir + "/f107_daily.csv.gz";
    orvane_error err;
    // The table is released through the library's own function. A failed load gives a null
    // pointer, for which unique_ptr does not call the deleter, so err can be reported safely
    // below.
    std::unique_ptr<orvane_f107_table, decltype(&orvane_f107_free)> table(
        orvane_f107_load(path.c_str(), &err), &orvane_f107_free);
    ASSERT_NE(table, nullptr) << err.message;
    const formats::F107Table reference = formats::F107Table::Read(path);
    int y0 = 0, m0 = 0, d0 = 0, y1 = 0, m1 = 0, d1 = 0;
    orvane_f107_range(table.get(), &y0, &m0, &d0, &y1, &m1, &d1);
    EXPECT_EQ((formats::CalendarDate{y0, m0, d0}.Text()), reference.First().Text());
    EXPECT_EQ((formats::CalendarDate{y1, m1, d1}.Text()), reference.Last().Text());
    for (const formats::F107Day& day : reference.Days()) {
        // Two days of each month are compared. The 29th brings in the leap days.
        if (day.date.day != 1 && day.date.day != 29) continue;
        double mean = 0, daily = 0;
        ASSERT_EQ(orvane_f107(table.get(), day.date.year, day.date.month, day.date.day,
                              ORVANE_F107_MEAN_81DAY, &mean, &err),
                  ORVANE_OK);
        ASSERT_EQ(orvane_f107(table.get(), day.date.year, day.date.month, day.date.day,
                              ORVANE_F107_DAILY, &daily, &err),
                  ORVANE_OK);
        // Exact equality is right here, as both sides read the same file and neither computes
        // anything further from the value.
        ASSERT_EQ(mean, day.f107Mean81);
        ASSERT_EQ(daily, day.f107);
    }
    double f107 = -1;
    EXPECT_EQ(orvane_f107(table.get(), 2017, 1, 1, ORVANE_F107_MEAN_81DAY, &f107, &err), ORVANE_OK);
    // The suffix matters: the value is a float widened to double, which differs from the double
    // 74.2.
    EXPECT_EQ(f107, 74.2f);
    EXPECT_EQ(orvane_f107(table.get(), 2030, 1, 1, ORVANE_F107_MEAN_81DAY, &f107, &err),
              ORVANE_ERROR_OUTSIDE_TABLE);
    EXPECT_EQ(std::string(err.message),
              "2030-01-01 is after 2026-04-26, the last day of the F10.7 table " + path +
                  "; 'orvane f107 --import FILE' adds the days of a space-weather file you "
                  "download");
    // A date that does not exist is a wrong argument, unlike a real date that the table does not
    // cover.
    EXPECT_EQ(orvane_f107(table.get(), 2017, 2, 29, ORVANE_F107_DAILY, &f107, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "the date 2017-2-29 does not exist");
    EXPECT_EQ(orvane_f107(table.get(), 2017, 1, 1, 2, &f107, &err), ORVANE_ERROR_ARGUMENT);
    // The failed lookups since the first one must have left the earlier result in place.
    EXPECT_EQ(f107, 74.2f);
    EXPECT_EQ(orvane_f107_load("/nonexistent/f107.csv", &err), nullptr);
    EXPECT_EQ(err.code, ORVANE_ERROR_FILE);
    // Reading the missing file through the C++ class must throw the same text that the C call has
    // just stored in err.
    EXPECT_THAT([] { formats::F107Table::Read("/nonexistent/f107.csv"); },
                testing::ThrowsMessage<Exception>(testing::StrEq(err.message)));
}

// Tables consulted in order, as the tool consults the user's table before the shipped one, and
// the kind of each value.
TEST(CLibraryF107, TablesInOrderTellWhatEachValueIs) {
    const std::string shipped = kDataDir + "/f107_daily.csv.gz";
    const std::string file = kDataDir + "/reference/SW-All.csv.gz";
    // The order is the priority: a later table is asked when the earlier ones have no value for
    // the day.
    const char* paths[] = {shipped.c_str(), file.c_str()};
    orvane_error err;
    std::unique_ptr<orvane_f107_table, decltype(&orvane_f107_free)> tables(
        orvane_f107_load_list(paths, 2, &err), &orvane_f107_free);
    ASSERT_NE(tables, nullptr) << err.message;
    // kind chooses the daily value or the 81-day mean, and flags may allow forecasts. The rows for
    // 2026-05-20 ask for the same day without and with that flag, and the last one passes a flag
    // that does not exist. Values carry the f suffix because they are stored as floats.
    const struct {
        int year, month, day, kind, flags;
        int status;
        double f107;
        int type, mean;
    } cases[] = {
        // The shipped table's value where it has one (IRI's replacement of a flare day)...
        {2001, 4, 5, ORVANE_F107_DAILY, 0, ORVANE_OK, 207.8f, ORVANE_F107_OBSERVED, 0},
        {2026, 4, 26, ORVANE_F107_MEAN_81DAY, 0, ORVANE_OK, 125.0f, ORVANE_F107_OBSERVED,
         ORVANE_F107_TRAILING},
        {2017, 1, 1, ORVANE_F107_MEAN_81DAY, 0, ORVANE_OK, 74.2f, ORVANE_F107_OBSERVED,
         ORVANE_F107_CENTRED},
        // ... and the file's forecast after it, only when asked for.
        {2026, 5, 20, ORVANE_F107_MEAN_81DAY, 0, ORVANE_ERROR_OUTSIDE_TABLE, 0, 0, 0},
        {2026, 5, 20, ORVANE_F107_MEAN_81DAY, ORVANE_F107_WITH_FORECAST, ORVANE_OK, 129.0f,
         ORVANE_F107_FORECAST, ORVANE_F107_GIVEN},
        {2026, 5, 20, ORVANE_F107_DAILY, ORVANE_F107_WITH_FORECAST, ORVANE_OK, 140.0f,
         ORVANE_F107_FORECAST, ORVANE_F107_GIVEN},
        {2026, 5, 20, ORVANE_F107_DAILY, 2, ORVANE_ERROR_ARGUMENT, 0, 0, 0},
    };
    for (const auto& c : cases) {
        orvane_f107_value value{-1, -1, -1};
        EXPECT_EQ(
            orvane_f107_lookup(tables.get(), c.year, c.month, c.day, c.kind, c.flags, &value, &err),
            c.status)
            << c.year << "-" << c.month << "-" << c.day << ": " << err.message;
        // A failed lookup has no value to compare, so the zeros in those rows are placeholders.
        if (c.status != ORVANE_OK) continue;
        EXPECT_EQ(value.f107, c.f107);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.mean, c.mean);
    }
    // For a mean, the name tells forecast and trailing values from the plain centred one, and a
    // trailing mean keeps that name even if it is interpolated. For a daily value the mean field
    // plays no part. An unknown type or kind gives an empty name instead of a null pointer.
    const struct {
        int kind, type, mean;
        const char* name;
    } names[] = {
        {ORVANE_F107_MEAN_81DAY, ORVANE_F107_OBSERVED, ORVANE_F107_CENTRED, "81day"},
        {ORVANE_F107_MEAN_81DAY, ORVANE_F107_INTERPOLATED, ORVANE_F107_TRAILING, "81day-trailing"},
        {ORVANE_F107_MEAN_81DAY, ORVANE_F107_FORECAST, ORVANE_F107_GIVEN, "81day-forecast"},
        {ORVANE_F107_DAILY, ORVANE_F107_INTERPOLATED, ORVANE_F107_GIVEN, "daily-interpolated"},
        {ORVANE_F107_DAILY, ORVANE_F107_FORECAST, ORVANE_F107_CENTRED, "daily-forecast"},
        {ORVANE_F107_DAILY, 3, ORVANE_F107_CENTRED, ""},
        {2, ORVANE_F107_OBSERVED, ORVANE_F107_CENTRED, ""},
    };
    for (const auto& n : names) {
        // The F10.7 value itself is left at 0 because the name depends on the kind, type and mean
        // alone.
        const orvane_f107_value described{0, n.type, n.mean};
        EXPECT_STREQ(orvane_f107_value_name(n.kind, &described), n.name);
    }
    EXPECT_STREQ(orvane_f107_value_name(ORVANE_F107_DAILY, nullptr), "");
    orvane_f107_value value;
    // The message must name the last table, which holds the forecast, and the flag that would
    // return it, so a caller learns that the day is available.
    orvane_f107_lookup(tables.get(), 2026, 5, 20, ORVANE_F107_DAILY, 0, &value, &err);
    EXPECT_EQ(std::string(err.message),
              "2026-05-20 is after 2026-04-26, the last observed day of the F10.7 table " + file +
                  ", which holds a forecast for it (ORVANE_F107_WITH_FORECAST takes it)");
    // A list without tables is refused as a wrong argument before any file is read.
    EXPECT_EQ(orvane_f107_load_list(paths, 0, &err), nullptr);
    EXPECT_EQ(err.code, ORVANE_ERROR_ARGUMENT);

    char buffer[8];
    // The path of the user's table is built from this variable when the function is called, so it
    // has to be set first.
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(orvane_f107_user_table_path(buffer, sizeof buffer),
              std::strlen("/data/home/orvane/f107_daily.csv.gz"));
    EXPECT_STREQ(buffer, "/data/h");  // cut, and terminated
    // The full length is 10 + 8 + 17 = 35 characters, for the folder, "/orvane/" and the file
    // name. It is returned without a buffer too.
    EXPECT_EQ(orvane_f107_user_table_path(nullptr, 0), 35u);
    unsetenv("XDG_DATA_HOME");
}

// The uncertainty the tool writes with --sigma, for any inputs, the effective floor on request.
TEST(CLibrarySigma, IsTheToolsUncertainty) {
    // NaN is not equal to itself, so the NaN row passes only if the uncertainty is an ordinary
    // number even when the TEC is not. A negative TEC is among the inputs as well.
    for (const double vtec : {-1.0, 0.0, 3.5, 25.0, 140.0, std::nan("")}) {
        for (const double f107 : {50.0, 70.0, 133.3, 300.0}) {
            for (const double lat : {-90.0, -12.5, 0.0, 47.5}) {
                // Flag 0 corresponds to false in the C++ function and ORVANE_SIGMA_EFFECTIVE_F107
                // to true. The results are compared exactly, since the C function should add no
                // arithmetic of its own.
                EXPECT_EQ(orvane_tec_sigma(vtec, f107, lat, 0), TecSigma(vtec, f107, lat, false));
                EXPECT_EQ(orvane_tec_sigma(vtec, f107, lat, ORVANE_SIGMA_EFFECTIVE_F107),
                          TecSigma(vtec, f107, lat, true));
            }
        }
    }
}

}  // namespace
}  // namespace orvane
