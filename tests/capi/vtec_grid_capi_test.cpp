// orvane_vtec_grid, and the grids that orvane_vtec_many finds among its points, against
// orvane_vtec at every point: the same bits, the same statuses and the same lowest failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "orvane/orvane.h"
#include "support/coefficient_fixture.h"
#include "tests/capi/capi_test_support.h"

namespace orvane {
namespace {

using capi_test::Bits;
using capi_test::Handle;
using capi_test::kShippedFile;
using capi_test::Load;

// Marks a failed point in the expected results and makes a latitude that is not a number.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// Latitudes by longitudes at each UT, for one month, day and F10.7.
struct Grid {
    std::vector<double> lat, lon, ut;
    int month = 3, day = 4;
    double f107 = 125.3;

    // Zero as soon as one axis is empty, whatever the lengths of the others.
    std::size_t Count() const { return ut.size() * lat.size() * lon.size(); }
};

// Axes of doubles that are mostly not floats, all over what the model covers.
Grid RandomGrid(std::size_t rows, std::size_t columns, std::size_t times, uint32_t seed) {
    // The axes and scalars draw from one generator in a fixed order, so a seed gives the same grid
    // throughout a run. Changing the order or an axis length changes what is drawn after it.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-209, 539), ut(-24.9, 25),
        f107(60, 300);
    Grid grid;
    for (std::size_t r = 0; r < rows; ++r) grid.lat.push_back(lat(random));
    for (std::size_t c = 0; c < columns; ++c) grid.lon.push_back(lon(random));
    for (std::size_t t = 0; t < times; ++t) grid.ut.push_back(ut(random));
    grid.month = std::uniform_int_distribution<int>(1, 12)(random);
    // Days stop at 28 so that the date exists in any month drawn.
    grid.day = std::uniform_int_distribution<int>(1, 28)(random);
    grid.f107 = f107(random);
    return grid;
}

// What one way of computing gave, in a form that can be compared with another. `index` and
// `message` mean something only when `code` is not ORVANE_OK.
struct Results {
    std::vector<double> tec;
    std::vector<int> status;
    int code = ORVANE_OK;
    std::size_t index = 0;
    std::string message;
};

// orvane_vtec at every point of the grid in the grid's order, the lowest failure the call's.
Results PointByPoint(const orvane_coefficients* c, const Grid& g) {
    Results r;
    // The nesting fixes the numbering of points: time, then latitude, then longitude fastest.
    // Point (t, r, c) is (t * rows + r) * columns + c, and the grid call and PointsOf must follow
    // the same order.
    for (double ut : g.ut)
        for (double lat : g.lat)
            for (double lon : g.lon) {
                double tec = kNan;
                orvane_error err;
                const int code = orvane_vtec(c, lat, lon, ut, g.month, g.day, g.f107, &tec, &err);
                // Only the first failure is kept. Points are visited in rising order, so the first
                // is also the lowest, and the count of results so far is its index.
                if (code != ORVANE_OK && r.code == ORVANE_OK) {
                    r.code = code;
                    r.index = r.tec.size();
                    r.message = err.message;
                }
                // A failed point is NaN here whatever the call left in `tec`, so the expectation
                // does not depend on it.
                r.tec.push_back(code == ORVANE_OK ? tec : kNan);
                r.status.push_back(code);
            }
    return r;
}

// Adds a call's outcome to the arrays it filled. The error is read only after a failure, so on
// success index and message keep their defaults.
Results Completed(Results r, int code, const orvane_error& err) {
    r.code = code;
    if (code != ORVANE_OK) {
        r.index = err.index;
        r.message = err.message;
    }
    return r;
}

Results ByGrid(const orvane_coefficients* c, const Grid& g, unsigned threads) {
    Results r;
    // Filled with -1 so that an element the call leaves unwritten stands out against the expected
    // value or NaN.
    r.tec.assign(g.Count(), -1);
    r.status.assign(g.Count(), -1);
    orvane_error err;
    // The axes have strides, but results and statuses are packed in the grid's order. A thread
    // count must change neither of them.
    const int code =
        orvane_vtec_grid(c, g.lat.size(), g.lat.data(), sizeof(double), g.lon.size(), g.lon.data(),
                         sizeof(double), g.ut.size(), g.ut.data(), sizeof(double), g.month, g.day,
                         g.f107, r.tec.data(), r.status.data(), threads, &err);
    return Completed(std::move(r), code, err);
}

// The fields lie side by side, so orvane_vtec_many reads each with a stride of sizeof(Point) and
// has to find a grid from the values alone.
struct Point {
    double lat, lon, ut;
    int month, day;
    double f107;
};

// The grid's points one after the other, as orvane_vtec_many takes them.
std::vector<Point> PointsOf(const Grid& g) {
    std::vector<Point> points;
    for (double ut : g.ut)
        for (double lat : g.lat)
            for (double lon : g.lon) points.push_back({lat, lon, ut, g.month, g.day, g.f107});
    return points;
}

// Unlike the overload for a grid, this takes points in no particular arrangement. Each is
// evaluated as a grid of 1 x 1 x 1.
Results PointByPoint(const orvane_coefficients* c, const std::vector<Point>& points) {
    Results r;
    for (const Point& p : points) {
        const Grid one{{p.lat}, {p.lon}, {p.ut}, p.month, p.day, p.f107};
        const Results point = PointByPoint(c, one);
        if (point.code != ORVANE_OK && r.code == ORVANE_OK) {
            r.code = point.code;
            // The inner result's index is 0 for its only point, so the position in the whole list
            // replaces it.
            r.index = r.tec.size();
            r.message = point.message;
        }
        r.tec.push_back(point.tec[0]);
        r.status.push_back(point.status[0]);
    }
    return r;
}

Results Many(const orvane_coefficients* c, const std::vector<Point>& points) {
    Results r;
    r.tec.assign(points.size(), -1);
    r.status.assign(points.size(), -1);
    const ptrdiff_t s = sizeof(Point);
    const Point none{};  // the fields' addresses of no points
    // An empty vector's data() may be null, and taking a field's address through it would be
    // undefined. The cases with an empty axis come this way.
    const Point* p = points.empty() ? &none : points.data();
    orvane_error err;
    const int code = orvane_vtec_many(c, points.size(), &p->lat, s, &p->lon, s, &p->ut, s,
                                      &p->month, s, &p->day, s, &p->f107, s, r.tec.data(),
                                      sizeof(double), r.status.data(), sizeof(int), 0, &err);
    return Completed(std::move(r), code, err);
}

// Compares point by point, then the call's outcome. Its ASSERTs leave only this function, so the
// calling test goes on with its next comparison.
void ExpectSameResults(const Results& actual, const Results& expected) {
    ASSERT_EQ(actual.tec.size(), expected.tec.size());
    for (std::size_t i = 0; i < expected.tec.size(); ++i) {
        ASSERT_EQ(actual.status[i], expected.status[i]) << "point " << i;
        // NaN never equals itself and can have many bit patterns, so it is tested by kind. Numbers
        // are compared by their bits, which also tells 0 from -0.
        if (std::isnan(expected.tec[i]))
            ASSERT_TRUE(std::isnan(actual.tec[i])) << "point " << i;
        else
            ASSERT_EQ(Bits(actual.tec[i]), Bits(expected.tec[i])) << "point " << i;
    }
    EXPECT_EQ(actual.code, expected.code);
    // After a success there is no failing point to compare.
    if (expected.code != ORVANE_OK) {
        EXPECT_EQ(actual.index, expected.index);
        EXPECT_EQ(actual.message, expected.message);
    }
}

// A grid's shape, and what is changed in it to make points fail.
struct GridCase {
    const char* name;
    std::size_t rows, columns, times;
    // Called on the finished random grid, so it replaces only what it names. Null leaves the grid
    // as drawn.
    void (*change)(Grid&);
};

// A case's name as gtest takes it: letters, digits and underscores.
std::string TestName(std::string name) {
    // "one F10.7" becomes "one_F10_7". Names within a suite must still differ after the
    // replacement, because gtest refuses duplicates. The cast is needed because isalnum is
    // undefined for negative characters.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GridCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class VtecGrid : public ::testing::TestWithParam<GridCase> {};

// For three random grids of the case's shape, checks the grid call at several thread counts and
// then the same points given as a plain list, against one evaluation per point.
TEST_P(VtecGrid, EveryPointAsOrvaneVtecGivesItAndTheLowestFailure) {
    const GridCase& param = GetParam();
    const Handle c = Load(kShippedFile);
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        Grid grid = RandomGrid(param.rows, param.columns, param.times, seed);
        // Applied before the expected results are computed, so both sides see the altered grid.
        if (param.change != nullptr) param.change(grid);
        const Results expected = PointByPoint(c.get(), grid);
        for (unsigned threads : {0u, 1u, 3u}) {
            // Names the thread count in a failure message, which the comparison itself does not
            // know.
            SCOPED_TRACE(threads);
            ExpectSameResults(ByGrid(c.get(), grid, threads), expected);
        }
        ExpectSameResults(Many(c.get(), PointsOf(grid)), expected);
    }
}

// The names take 6 rows by 16 columns as a tile. So 13 by 37 leaves one row and five columns over
// after two tiles each way, and 5 rows never fill one. An empty axis must give success with no
// results.
INSTANTIATE_TEST_SUITE_P(Shapes, VtecGrid,
                         ::testing::Values(GridCase{"one tile", 6, 16, 1, nullptr},
                                           GridCase{"tiles and a part", 13, 37, 1, nullptr},
                                           GridCase{"several times", 7, 17, 3, nullptr},
                                           GridCase{"one row", 1, 40, 2, nullptr},
                                           GridCase{"one column", 40, 1, 1, nullptr},
                                           GridCase{"a row short of a tile", 5, 40, 1, nullptr},
                                           GridCase{"no latitude", 0, 20, 1, nullptr},
                                           GridCase{"no longitude", 8, 0, 1, nullptr},
                                           GridCase{"no time", 8, 20, 0, nullptr}),
                         [](const auto& info) { return TestName(info.param.name); });

// The bad value's place decides the lowest failure. With 20 columns, longitude 5 fails first at
// point 5, latitude 4 at point 80, and the second of three times at point 160, after a whole good
// map. 1e39 is beyond the largest float, about 3.4e38, while 1e30 still fits and causes trouble
// only once it is calculated with.
INSTANTIATE_TEST_SUITE_P(
    Failures, VtecGrid,
    ::testing::Values(
        GridCase{"a longitude outside", 9, 20, 2, [](Grid& g) { g.lon[5] = 600; }},
        GridCase{"a latitude not a number", 9, 20, 1, [](Grid& g) { g.lat[4] = kNan; }},
        GridCase{"a latitude beyond floats", 9, 20, 1, [](Grid& g) { g.lat[2] = -1e39; }},
        GridCase{"the second time outside", 8, 20, 3, [](Grid& g) { g.ut[1] = 25.5; }},
        GridCase{"a month outside", 8, 20, 2,
                 [](Grid& g) {
                     // The day is set as well, so the bad date is the same for each seed.
                     g.month = 13;
                     g.day = 20;
                 }},
        GridCase{"f107 beyond floats", 8, 20, 1, [](Grid& g) { g.f107 = 1e39; }},
        GridCase{"an intermediate beyond floats", 8, 20, 1, [](Grid& g) { g.f107 = 1e30; }},
        GridCase{"every input wrong", 8, 20, 1,
                 [](Grid& g) {
                     // Several inputs of point 0 are wrong at once, so the grid call must check
                     // them in the same order as orvane_vtec to report the same code and message.
                     g.lat[0] = 1e39;
                     g.lon[0] = -1e39;
                     g.ut[0] = 1e39;
                     g.f107 = 1e39;
                 }}),
    [](const auto& info) { return TestName(info.param.name); });

// Swaps the shipped coefficients for random ones, so that agreement does not rest on the values of
// one file.
TEST(VtecGridValues, RandomCoefficientFilesGiveEachPointsValueOrOverflow) {
    test::TemporaryDirectory directory;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        // Each seed overwrites the same file, so it has to be written before the load on the next
        // line.
        test::WriteCoefficientFile(directory / "aio.bin", test::RandomCoefficients(seed));
        const Handle c = Load((directory / "aio.bin").string());
        for (double f107 : {150.0, 1.5e12}) {  // far out, where stored sums may overflow
            Grid grid = RandomGrid(12, 32, 2, seed);
            // Replaces the F10.7 that was drawn. The grid is drawn from the same seed both times,
            // so the two runs differ in nothing else.
            grid.f107 = f107;
            const Results expected = PointByPoint(c.get(), grid);
            ExpectSameResults(ByGrid(c.get(), grid, 0), expected);
            ExpectSameResults(Many(c.get(), PointsOf(grid)), expected);
        }
    }
}

// Points that nearly form a grid, each with one change that makes them no grid: every point
// must still get its own value, never its grid neighbour's.
struct NearGridCase {
    const char* name;
    // Works on the flat list, where row r and column c are at r * kNearColumns + c.
    void (*change)(std::vector<Point>&);
};

void PrintTo(const NearGridCase& c, std::ostream* out) {
    *out << c.name;
}

class VtecManyNearGrid : public ::testing::TestWithParam<NearGridCase> {};

// Two tiles each way in the sizes used above, 384 points in all, so the fixed indices 100, 200 and
// 300 in the cases are within the list.
constexpr std::size_t kNearRows = 12, kNearColumns = 32;

// The expected values are computed after the change. If a changed value leaves the model's range,
// both sides must simply fail alike.
TEST_P(VtecManyNearGrid, EveryPointGetsItsOwnValue) {
    const Handle c = Load(kShippedFile);
    std::vector<Point> points = PointsOf(RandomGrid(kNearRows, kNearColumns, 1, 5));
    GetParam().change(points);
    const Results many = Many(c.get(), points);
    ExpectSameResults(many, PointByPoint(c.get(), points));
}

// The changes sit well inside the list or at its very end, where a look at only the first row or
// the first few points would miss them. Index 5 * 32 + 3 is 163, in the sixth row. The month wraps
// from 12 to 1 and so stays valid, and dropping one point leaves 383, with the last row one short.
INSTANTIATE_TEST_SUITE_P(
    Changes, VtecManyNearGrid,
    ::testing::Values(
        NearGridCase{"a longitude of a later row",
                     [](std::vector<Point>& p) { p[5 * kNearColumns + 3].lon += 7.5; }},
        NearGridCase{"a latitude in a row",
                     [](std::vector<Point>& p) { p[4 * kNearColumns + 9].lat += 1; }},
        NearGridCase{"the last UT", [](std::vector<Point>& p) { p.back().ut += 1; }},
        NearGridCase{"one F10.7", [](std::vector<Point>& p) { p[100].f107 += 10; }},
        NearGridCase{"one month",
                     [](std::vector<Point>& p) { p[200].month = p[200].month % 12 + 1; }},
        NearGridCase{"one day", [](std::vector<Point>& p) { p[300].day += 1; }},
        NearGridCase{"a point short", [](std::vector<Point>& p) { p.pop_back(); }},
        // Still a grid, of rows twice as long.
        NearGridCase{"two rows at one latitude",
                     [](std::vector<Point>& p) {
                         // Points 32 to 63 take the latitude of the first row, so 64 points in a
                         // row share a latitude while the longitudes run through their 32 values
                         // twice.
                         for (std::size_t i = 0; i < kNearColumns; ++i)
                             p[kNearColumns + i].lat = p[0].lat;
                     }}),
    [](const auto& info) { return TestName(info.param.name); });

TEST(VtecGridArguments, NullPointersTheResultsOverTheAxesAndTooLargeAGrid) {
    const Handle c = Load(kShippedFile);
    orvane_error err;
    // No latitudes means no points, so null axes and results are accepted even though the other
    // two counts are not zero.
    EXPECT_EQ(orvane_vtec_grid(c.get(), 0, nullptr, 0, 5, nullptr, 0, 1, nullptr, 0, 3, 4, 125.3,
                               nullptr, nullptr, 0, &err),
              ORVANE_OK);
    // One value with stride 0 can stand for an axis of any length, which also lets the huge grid
    // below do without huge arrays.
    const double value = 1;
    double tec = 0;
    // With one point to compute, the missing axis now matters, and the message names the
    // parameter.
    EXPECT_EQ(orvane_vtec_grid(c.get(), 1, &value, 0, 1, &value, 0, 1, nullptr, 0, 3, 4, 125.3,
                               &tec, nullptr, 0, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "ut_h must not be NULL");
    EXPECT_EQ(orvane_vtec_grid(nullptr, 1, &value, 0, 1, &value, 0, 1, &value, 0, 3, 4, 125.3, &tec,
                               nullptr, 0, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "coefficients must not be NULL");
    // 2^32 x 2^32 is 2^64, which wraps to 0 in a 64-bit size. The call must refuse it instead of
    // taking it for an empty grid, and before writing, since `tec` holds one value.
    const std::size_t half = std::size_t{1} << 32;
    EXPECT_EQ(orvane_vtec_grid(c.get(), half, &value, 0, half, &value, 0, 1, &value, 0, 3, 4, 125.3,
                               &tec, nullptr, 0, &err),
              ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "A grid of 4294967296 x 4294967296 x 1 points is too large");

    // The latitudes are the first results' place, and the second map fails: the first map is
    // written before the failure is found, and the points are still those asked for.
    Grid grid = RandomGrid(8, 20, 2, 3);
    // Points 0 to 159 form the good first map, so the lowest failure is point 160.
    grid.ut[1] = 25.5;
    const Results expected = PointByPoint(c.get(), grid);
    std::vector<double> results(grid.Count(), -1);
    // The 8 latitudes fill the start of the 320 results. Results written there replace them while
    // later rows and the second map still need them.
    std::copy(grid.lat.begin(), grid.lat.end(), results.begin());
    const int code = orvane_vtec_grid(c.get(), grid.lat.size(), results.data(), sizeof(double),
                                      grid.lon.size(), grid.lon.data(), sizeof(double),
                                      grid.ut.size(), grid.ut.data(), sizeof(double), grid.month,
                                      grid.day, grid.f107, results.data(), nullptr, 0, &err);
    Results written;
    written.tec = results;
    // No statuses were asked for, so the expected ones stand in, and the comparison rests on the
    // values, code, index and message.
    written.status = expected.status;
    ExpectSameResults(Completed(written, code, err), expected);
}

}  // namespace
}  // namespace orvane
