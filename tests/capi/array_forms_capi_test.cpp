// The array forms of the slant, time and F10.7 functions against their one-value functions:
// every element's outputs and status to the last bit, the lowest failed element as the call's
// fault, whatever the thread count; and the faults of the whole call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "orvane/orvane.h"
#include "tests/capi/capi_test_support.h"

namespace orvane {
namespace {

using capi_test::Bits;
using capi_test::kDataDir;

// Failed elements carry NaN, which is unequal to itself under ==. The checks therefore compare bit
// patterns, where two NaNs of the same pattern are equal.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Overload for integers beside the one taken in from capi_test, so that integer and double outputs
// fit in one vector. The bits of -1 become 0xFFFFFFFFFFFFFFFF. Callers widen an int with
// int64_t{...} first, which makes this overload the exact match.
uint64_t Bits(int64_t value) {
    return static_cast<uint64_t>(value);
}

// What one element gives: its code, its outputs as bits, and (from a one-value call) its
// message.
struct Element {
    int code = ORVANE_OK;
    // The order is fixed per function: both lambdas of an ArrayForm must list the outputs alike,
    // since the vectors are compared position by position.
    std::vector<uint64_t> outputs;
    std::string message;
};

// What an array call gives: every element (without messages) and the call's code and error.
struct ArrayCall {
    std::vector<Element> elements;
    int code = -1;
    orvane_error err{};
};

// An array form and its one-value function over the same `count` inputs.
struct ArrayForm {
    std::string name;
    std::size_t count;
    // Runs the array call over all inputs with the given thread count. It is called several times,
    // so each run must start from unchanged inputs.
    std::function<ArrayCall(unsigned threads)> many;
    // Runs the one-value function on input i and gives the expected element, including the message
    // that the array call must repeat if i is its lowest failure.
    std::function<Element(std::size_t i)> one;
};

// The one-value function serves as the reference, so no expected numbers are written down here. An
// ASSERT that fails leaves this function alone; the caller still goes on to the next thread count
// and form, and the trace tells which pair failed.
void ExpectEachElementAsItsOwnCall(const ArrayForm& form, unsigned threads) {
    SCOPED_TRACE(form.name + " on " + std::to_string(threads) + " threads");
    const ArrayCall call = form.many(threads);
    // Must come before the loop, which indexes call.elements up to form.count.
    ASSERT_EQ(call.elements.size(), form.count);
    std::optional<std::size_t> lowest;
    for (std::size_t i = 0; i < form.count; ++i) {
        const Element one = form.one(i);
        ASSERT_EQ(call.elements[i].code, one.code) << i;
        ASSERT_EQ(call.elements[i].outputs, one.outputs) << i;
        // The loop runs upwards, so the first failure met is the lowest. If elements 5200 and 5900
        // both fail, the call must report 5200, even when another thread has reached 5900 sooner.
        if (one.code != ORVANE_OK && !lowest) {
            lowest = i;
            EXPECT_EQ(call.code, one.code);
            EXPECT_EQ(call.err.code, one.code);
            EXPECT_EQ(call.err.message, one.message);
        }
    }
    // The inputs fail only after the first job, and again in later ones.
    ASSERT_TRUE(lowest.has_value());
    // A fault of the whole call is reported with index 0. A lowest failure above 0 makes sure the
    // index below really is that of an element and not such a 0.
    EXPECT_GT(*lowest, 0u);
    EXPECT_EQ(call.err.index, *lowest);
}

// Whether element i may be made to fail: none in the first `clean`, then one in about 150.
bool FailsHere(std::mt19937& random, std::size_t i, std::size_t clean) {
    // The && stops before drawing a number while i < clean, so the clean rows take nothing extra
    // from the generator. Of 3000 sights with 1100 clean, about 1900 / 150 = 13 are picked; of
    // 20000 rows with 5000 clean, about 100.
    return i >= clean && std::uniform_int_distribution<int>(0, 149)(random) == 0;
}

// ---- slant TEC

const std::vector<uint64_t> kFailedSlant(4, Bits(kNaN));

// One row holds the inputs and the outputs of one sight. The array calls walk over a vector of
// these with a stride of sizeof(SightRow), so the library reads from and writes to the same rows,
// in different fields.
struct SightRow {
    double lat, lon, height, azimuth, elevation, x, y, z, ut;
    int month, day;
    double f107;
    double stec, vtec, pierceLat, pierceLon;
    int status;
};

// Measured from the centre of the Earth, in metres, not from the surface.
constexpr double kSatelliteRadiusM = 26'560'000;

// Receivers all over the Earth, directions over the sky (and a little beyond), satellites in
// GPS orbits within 45 degrees of latitude and longitude of the receiver (above its horizon);
// a few lines that the geometry or the model refuses.
std::vector<SightRow> RandomSights(std::size_t count, uint32_t seed) {
    // A fixed seed gives the same rows on each run with one standard library. The distributions
    // are not specified to the bit, so another library may give other rows; nothing in the tests
    // may rely on particular values.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180), height(0, 9000),
        azimuth(-10, 370), elevation(0, 90), offset(-45, 45), ut(0, 24), f107(65, 250);
    // Days stop at 28 so that each day exists in each month, and a refused date comes from the
    // faults below alone.
    std::uniform_int_distribution<int> month(1, 12), day(1, 28), fault(0, 5);
    std::vector<SightRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        SightRow& r = rows[i];
        r = {};
        // Each draw advances the shared generator. Moving, adding or removing one changes all the
        // values drawn after it, and with them which rows fail.
        r.lat = lat(random);
        r.lon = lon(random);
        r.height = height(random);
        r.azimuth = azimuth(random);
        r.elevation = elevation(random);
        const double pi = std::acos(-1.0);
        // May pass the pole: 80 + 45 gives 125 degrees. The cosine is then negative and puts the
        // satellite on the opposite meridian, which is still 45 degrees along the circle from the
        // receiver, so no clamping is needed.
        const double satLat = (r.lat + offset(random)) * pi / 180;
        const double satLon = (r.lon + offset(random)) * pi / 180;
        // Turns latitude, longitude and radius into Earth-centred axes: latitude 0 and longitude
        // 90 give x near 0, y = 26'560'000 and z = 0.
        r.x = kSatelliteRadiusM * std::cos(satLat) * std::cos(satLon);
        r.y = kSatelliteRadiusM * std::cos(satLat) * std::sin(satLon);
        r.z = kSatelliteRadiusM * std::sin(satLat);
        r.ut = ut(random);
        r.month = month(random);
        r.day = day(random);
        r.f107 = f107(random);
        // The row is complete and valid at this point; a fault then overwrites one or two of its
        // fields and leaves the rest.
        if (!FailsHere(random, i, 1100)) continue;
        // Not every fault concerns both slant functions: the direction form never gets x, y and z,
        // and the satellite form never gets the elevation. The lowest failed row can thus differ
        // between forms, which is why the check finds it from the one-value calls.
        switch (fault(random)) {
            case 0:
                r.elevation = 91;
                break;
            case 1:
                // In metres, as the receiver height is, while shell heights are in kilometres:
                // this is 500 km against a shell at 350.5 km.
                r.height = 500'000;
                break;  // above the shell
            case 2:
                r.f107 = 1e39;
                break;  // beyond the float range
            case 3:
                r.month = 13;
                r.day = 20;
                break;
            case 4:
                // Two faults in one row: the array form must pick the same one as the one-value
                // function, or code and message differ.
                r.lon = 1e39;
                r.month = 14;
                break;  // the longitude is read first
            default:
                // Turning all three signs moves the satellite to the opposite side of the Earth's
                // centre at the same distance.
                r.x = -r.x;
                r.y = -r.y;
                r.z = -r.z;
                break;  // below the horizon
        }
    }
    return rows;
}

orvane_sight_arrays SightArraysOf(const SightRow* r) {
    // Strides are in bytes: the latitude of row i lies i * sizeof(SightRow) bytes after that of
    // row 0. The structure merely points into the rows, so their vector must outlive it and must
    // not be resized meanwhile.
    const ptrdiff_t s = sizeof(SightRow);
    return {&r->lat, s,         &r->lon, s,       &r->height, s,        &r->ut,
            s,       &r->month, s,       &r->day, s,          &r->f107, s};
}

// Takes a non-const row because the call writes the results and the status through these pointers.
orvane_slant_arrays SlantArraysOf(SightRow* r) {
    const ptrdiff_t s = sizeof(SightRow);
    return {&r->stec, s, &r->vtec, s, &r->pierceLat, s, &r->pierceLon, s, &r->status, s};
}

// Reads the outputs back from the rows after the call. The outputs come in the same order as in
// SlantElementOf, and the message stays empty because an array call has one message for the whole
// call.
ArrayCall SlantCallOf(const std::vector<SightRow>& rows, int code, const orvane_error& err) {
    ArrayCall call{{}, code, err};
    for (const SightRow& r : rows) {
        call.elements.push_back(
            {r.status, {Bits(r.stec), Bits(r.vtec), Bits(r.pierceLat), Bits(r.pierceLon)}, ""});
    }
    return call;
}

Element SlantElementOf(int code, const double (&values)[4], const orvane_error& err) {
    // On failure the values are not read, as the caller leaves them uninitialised. The expected
    // outputs are four NaNs instead, which the array form has to write into a failed element.
    if (code != ORVANE_OK) return {code, kFailedSlant, err.message};
    return {code, {Bits(values[0]), Bits(values[1]), Bits(values[2]), Bits(values[3])}, ""};
}

// ---- times

struct MomentRow {
    // The seconds and nanoseconds are inputs; the fields after them are filled by the call.
    int64_t seconds;
    int32_t nanoseconds;
    int year, month, day;
    double ut;
    int status;
};

// Both ends are valid moments, so the faults below use the very next second on either side.
constexpr int64_t kFirstSecond = -62135596800;  // 0001-01-01T00:00:00Z
constexpr int64_t kLastSecond = 253402300799;   // 9999-12-31T23:59:59Z

std::vector<MomentRow> RandomMoments(std::size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> seconds(kFirstSecond, kLastSecond);
    std::uniform_int_distribution<int32_t> nanoseconds(0, 999'999'999);
    std::uniform_int_distribution<int> fault(0, 3);
    std::vector<MomentRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Values in braces are evaluated from left to right, so the seconds are drawn before the
        // nanoseconds. As function arguments their order would be open.
        rows[i] = {seconds(random), nanoseconds(random), 0, 0, 0, 0, 0};
        // Comes before the faults, so a row such as i = 7007 can still end up with bad
        // nanoseconds.
        if (i % 7 == 0) rows[i].nanoseconds = 0;  // whole seconds, as most data have them
        if (!FailsHere(random, i, 5000)) continue;
        switch (fault(random)) {
            case 0:
                rows[i].seconds = kLastSecond + 1;
                break;
            case 1:
                rows[i].seconds = kFirstSecond - 1;
                break;
            case 2:
                // The smallest value that is too large, since a full second holds nanoseconds 0 to
                // 999'999'999.
                rows[i].nanoseconds = 1'000'000'000;
                break;
            default:
                rows[i].nanoseconds = -1;
                break;
        }
    }
    return rows;
}

struct TextRow {
    std::string text;
    // Stands for a null pointer, which a std::string cannot hold. When it is set, the text is
    // ignored.
    bool null = false;
};

// ISO 8601 texts of random moments in the forms the tool reads, and some it refuses (a day that
// does not exist, a leap second, no time at all, a null pointer).
std::vector<TextRow> RandomTexts(std::size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> year(1, 9999), month(1, 12), day(1, 28), hour(0, 23),
        minute(0, 59), second(0, 59), form(0, 3), fault(0, 3);
    std::uniform_int_distribution<long> fraction(0, 999'999'999);
    std::vector<TextRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The longest form below has 31 characters and a terminating zero, so 80 leaves ample
        // room.
        char text[80];
        const int y = year(random), mo = month(random), d = day(random), h = hour(random),
                  mi = minute(random), s = second(random);
        switch (form(random)) {
            case 0:
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02dZ", y, mo, d, h, mi);
                break;
            case 1:
                // The padding to nine digits matters: a fraction of 5 is written .000000005, not
                // .5.
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%09ldZ", y, mo, d,
                              h, mi, s, fraction(random));
                break;
            case 2:
                // Has a blank in place of the T, blanks at both ends and an offset from UTC. The
                // remainder keeps the last three digits, so 123456789 is written .789.
                std::snprintf(text, sizeof text, " %04d-%02d-%02d %02d:%02d:%02d.%03ld+02:00 ", y,
                              mo, d, h, mi, s, fraction(random) % 1000);
                break;
            default:
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi,
                              s);
                break;
        }
        rows[i].text = text;
        if (!FailsHere(random, i, 5000)) continue;
        switch (fault(random)) {
            case 0:
                rows[i].text = "2017-02-30T00:00Z";
                break;
            case 1:
                rows[i].text = "2016-12-31T23:59:60Z";
                break;
            case 2:
                rows[i].text = "noon";
                break;
            default:
                rows[i].null = true;
                break;
        }
    }
    return rows;
}

// ---- F10.7

struct DateRow {
    // Date in, the other fields out; kind and flags are not per row but are given once for the
    // whole call.
    int year, month, day;
    double f107;
    int type, mean, status;
};

std::vector<DateRow> RandomDates(std::size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> year(1960, 2025), month(1, 12), day(1, 28), fault(0, 2);
    std::vector<DateRow> rows(count);
    for (std::size_t i = 0; i < count; ++i) {
        rows[i] = {year(random), month(random), day(random), 0, 0, 0, 0};
        if (!FailsHere(random, i, 5000)) continue;
        switch (fault(random)) {
            case 0:
                rows[i].year = 2040;
                break;  // after the table
            case 1:
                // Month and day are each within their own range; only together do they name a day
                // that does not exist.
                rows[i].month = 2;
                rows[i].day = 30;
                break;
            default:
                rows[i].year = 0;
                break;
        }
    }
    return rows;
}

// Loads the coefficients and the F10.7 table anew for each test, and builds the ArrayForm pairs
// that the first test runs. The forms keep plain pointers to the loaded data, so they must not
// outlive the fixture.
class CLibraryArrayForms : public ::testing::Test {
protected:
    void SetUp() override {
        orvane_error err;
        coefficients_.reset(orvane_load((kDataDir + "/aio.bin").c_str(), &err));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests need not
        // check the two handles themselves.
        ASSERT_NE(coefficients_, nullptr) << err.message;
        table_.reset(orvane_f107_load((kDataDir + "/f107_daily.csv.gz").c_str(), &err));
        ASSERT_NE(table_, nullptr) << err.message;
    }

    // orvane_slant_many, or orvane_slant_to_satellite_many when `toSatellite`.
    ArrayForm SlantForm(const std::vector<SightRow>& in, const orvane_shell* shell,
                        bool toSatellite) const {
        // The local copy lets the lambdas capture the pointer itself. The rows are captured by
        // value, though `in` is a reference, so a temporary vector may be passed. The shell is
        // captured as a pointer and must live as long as the form.
        const orvane_coefficients* c = coefficients_.get();
        return {
            toSatellite ? "orvane_slant_to_satellite_many" : "orvane_slant_many", in.size(),
            [=](unsigned threads) {
                // A fresh copy for each run, so that results of one thread count cannot pass for
                // those of the next.
                std::vector<SightRow> rows = in;
                const orvane_sight_arrays sights = SightArraysOf(rows.data());
                const orvane_slant_arrays results = SlantArraysOf(rows.data());
                const ptrdiff_t s = sizeof(SightRow);
                // Needs at least one row. The addresses of its fields are the starts of the
                // strided columns.
                const SightRow& r = rows[0];
                orvane_error err;
                const int code =
                    toSatellite
                        ? orvane_slant_to_satellite_many(c, rows.size(), &sights, &r.x, s, &r.y, s,
                                                         &r.z, s, shell, &results, threads, &err)
                        : orvane_slant_many(c, rows.size(), &sights, &r.azimuth, s, &r.elevation, s,
                                            shell, &results, threads, &err);
                return SlantCallOf(rows, code, err);
            },
            [=](std::size_t i) {
                const SightRow& r = in[i];
                const orvane_receiver receiver{r.lat, r.lon, r.height};
                double v[4];
                orvane_error err;
                const int code =
                    toSatellite
                        ? orvane_slant_to_satellite(c, &receiver, r.x, r.y, r.z, shell, r.ut,
                                                    r.month, r.day, r.f107, &v[0], &v[1], &v[2],
                                                    &v[3], &err)
                        : orvane_slant(c, &receiver, r.azimuth, r.elevation, shell, r.ut, r.month,
                                       r.day, r.f107, &v[0], &v[1], &v[2], &v[3], &err);
                return SlantElementOf(code, v, err);
            }};
    }

    static ArrayForm TimeForm(const std::vector<MomentRow>& in) {
        return {"orvane_time_inputs_many", in.size(),
                [=](unsigned threads) {
                    // The captured rows are constant and the call writes into its rows, hence the
                    // copy.
                    std::vector<MomentRow> rows = in;
                    const ptrdiff_t s = sizeof(MomentRow);
                    MomentRow* r = rows.data();
                    orvane_error err;
                    const int code = orvane_time_inputs_many(
                        rows.size(), &r->seconds, s, &r->nanoseconds, s, &r->year, s, &r->month, s,
                        &r->day, s, &r->ut, s, &r->status, s, threads, &err);
                    ArrayCall call{{}, code, err};
                    for (const MomentRow& m : rows)
                        call.elements.push_back({m.status,
                                                 {Bits(int64_t{m.year}), Bits(int64_t{m.month}),
                                                  Bits(int64_t{m.day}), Bits(m.ut)},
                                                 ""});
                    return call;
                },
                [=](std::size_t i) {
                    orvane_time time;
                    orvane_error err;
                    const int code =
                        orvane_time_inputs(in[i].seconds, in[i].nanoseconds, &time, &err);
                    if (code != ORVANE_OK)
                        return Element{
                            // What the array form must leave in a failed element: -1 for year,
                            // month and day, and NaN for the hours, where 0 would look like
                            // midnight.
                            code, {Bits(-1l), Bits(-1l), Bits(-1l), Bits(kNaN)}, err.message};
                    return Element{code,
                                   {Bits(int64_t{time.year}), Bits(int64_t{time.month}),
                                    Bits(int64_t{time.day}), Bits(time.ut_h)},
                                   ""};
                }};
    }

    static ArrayForm TextForm(const std::vector<TextRow>& in) {
        // Takes the row by reference because c_str() points into its string; a row passed by value
        // would be gone when the lambda returns.
        const auto text = [](const TextRow& r) { return r.null ? nullptr : r.text.c_str(); };
        return {
            "orvane_parse_time_many", in.size(),
            [=](unsigned threads) {
                std::vector<const char*> texts;
                for (const TextRow& r : in) texts.push_back(text(r));
                // Separate packed arrays with strides of 8, 4 and sizeof(int) bytes, where the
                // other forms use columns within rows. The strides are thus tried in both layouts.
                std::vector<int64_t> seconds(in.size());
                std::vector<int32_t> nanoseconds(in.size());
                std::vector<int> status(in.size());
                orvane_error err;
                const int code = orvane_parse_time_many(
                    in.size(), texts.data(), seconds.data(), sizeof(int64_t), nanoseconds.data(),
                    sizeof(int32_t), status.data(), sizeof(int), threads, &err);
                ArrayCall call{{}, code, err};
                for (std::size_t i = 0; i < in.size(); ++i)
                    call.elements.push_back(
                        {status[i], {Bits(seconds[i]), Bits(int64_t{nanoseconds[i]})}, ""});
                return call;
            },
            [=](std::size_t i) {
                int64_t seconds = 0;
                int32_t nanoseconds = 0;
                orvane_error err;
                const int code = orvane_parse_time(text(in[i]), &seconds, &nanoseconds, &err);
                if (code != ORVANE_OK)
                    return Element{
                        // The failure mark for seconds lies far below the first valid second. A -1
                        // would not do, as it is a valid moment, 1969-12-31T23:59:59Z.
                        code, {Bits(std::numeric_limits<int64_t>::min()), Bits(-1l)}, err.message};
                return Element{code, {Bits(seconds), Bits(int64_t{nanoseconds})}, ""};
            }};
    }

    // Kind and flags are passed alike to both functions. The name holds the kind but not the
    // flags, so two forms differing in flags alone would have the same trace.
    ArrayForm F107Form(const std::vector<DateRow>& in, int kind, int flags) const {
        const orvane_f107_table* table = table_.get();
        return {"orvane_f107_lookup_many kind " + std::to_string(kind), in.size(),
                [=](unsigned threads) {
                    std::vector<DateRow> rows = in;
                    const ptrdiff_t s = sizeof(DateRow);
                    DateRow* r = rows.data();
                    orvane_error err;
                    const int code = orvane_f107_lookup_many(
                        table, rows.size(), &r->year, s, &r->month, s, &r->day, s, kind, flags,
                        &r->f107, s, &r->type, s, &r->mean, s, &r->status, s, threads, &err);
                    ArrayCall call{{}, code, err};
                    for (const DateRow& d : rows)
                        call.elements.push_back(
                            {d.status,
                             {Bits(d.f107), Bits(int64_t{d.type}), Bits(int64_t{d.mean})},
                             ""});
                    return call;
                },
                [=](std::size_t i) {
                    orvane_f107_value value;
                    orvane_error err;
                    const int code = orvane_f107_lookup(table, in[i].year, in[i].month, in[i].day,
                                                        kind, flags, &value, &err);
                    // The value structure is not read after a failure; NaN and two times -1 are
                    // what the array form has to store.
                    if (code != ORVANE_OK)
                        return Element{code, {Bits(kNaN), Bits(-1l), Bits(-1l)}, err.message};
                    return Element{
                        code,
                        {Bits(value.f107), Bits(int64_t{value.type}), Bits(int64_t{value.mean})},
                        ""};
                }};
    }

    // The deleter is a function pointer, so it must be given here; reset() in SetUp replaces the
    // handle and keeps the deleter.
    std::unique_ptr<orvane_coefficients, decltype(&orvane_free)> coefficients_{nullptr,
                                                                               &orvane_free};
    std::unique_ptr<orvane_f107_table, decltype(&orvane_f107_free)> table_{nullptr,
                                                                           &orvane_f107_free};
};

TEST_F(CLibraryArrayForms, EveryElementAsItsOwnCallAndTheLowestFailureReported) {
    const std::vector<SightRow> sights = RandomSights(3000, 21);
    // Declared in the test body because two of the forms hold its address while they run.
    const orvane_shell mslm{ORVANE_MAPPING_MSLM, 350.5};
    const std::vector<DateRow> dates = RandomDates(20000, 23);
    const ArrayForm forms[] = {
        SlantForm(sights, nullptr, false),
        SlantForm(sights, &mslm, false),
        SlantForm(sights, nullptr, true),
        TimeForm(RandomMoments(20000, 22)),
        TextForm(RandomTexts(20000, 24)),
        F107Form(dates, ORVANE_F107_MEAN_81DAY, 0),
        F107Form(dates, ORVANE_F107_DAILY, ORVANE_F107_WITH_FORECAST),
    };
    for (const ArrayForm& form : forms) {
        // Seven forms by three thread counts make 21 comparisons, each against the one-value
        // functions, so the thread counts are also shown to agree with each other.
        for (unsigned threads : {1u, 0u, 3u}) ExpectEachElementAsItsOwnCall(form, threads);
    }
}

TEST_F(CLibraryArrayForms, NoElementsNeedNoArrays) {
    // With a count of 0, null arrays, null structures and zero strides must be accepted, though
    // the same nulls are faults once there are elements. The coefficients and the table are still
    // passed.
    orvane_error err;
    EXPECT_EQ(orvane_slant_many(coefficients_.get(), 0, nullptr, nullptr, 0, nullptr, 0, nullptr,
                                nullptr, 0, &err),
              ORVANE_OK);
    EXPECT_EQ(orvane_slant_to_satellite_many(coefficients_.get(), 0, nullptr, nullptr, 0, nullptr,
                                             0, nullptr, 0, nullptr, nullptr, 0, &err),
              ORVANE_OK);
    EXPECT_EQ(orvane_time_inputs_many(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                      nullptr, 0, nullptr, 0, 0, &err),
              ORVANE_OK);
    EXPECT_EQ(orvane_parse_time_many(0, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, &err),
              ORVANE_OK);
    EXPECT_EQ(orvane_f107_lookup_many(table_.get(), 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                      nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, &err),
              ORVANE_OK);
}

// Faults of the whole call come before any element and write nothing.
TEST_F(CLibraryArrayForms, FaultsOfTheCallComeFirstAndWriteNothing) {
    // Four rows are far below the 1100 clean ones of RandomSights, so no element brings a fault of
    // its own and each error seen belongs to the call.
    std::vector<SightRow> rows = RandomSights(4, 3);
    // Marks the outputs with a value that shows whether anything was written: neither a computed
    // result nor the NaN of a failed element would leave -7.
    for (SightRow& r : rows) r.stec = r.vtec = r.pierceLat = r.pierceLon = -7;
    const orvane_sight_arrays sights = SightArraysOf(rows.data());
    const orvane_slant_arrays results = SlantArraysOf(rows.data());
    const ptrdiff_t s = sizeof(SightRow);
    const orvane_shell badMapping{7, 0};
    const orvane_shell tooHigh{ORVANE_MAPPING_SLM, 1e39};
    struct Case {
        const char* what;
        // Gets the error structure from the loop, so that each case starts with a new one.
        std::function<int(orvane_error*)> call;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"shell mapping",
         [&](orvane_error* err) {
             return orvane_slant_many(coefficients_.get(), 4, &sights, &rows[0].azimuth, s,
                                      &rows[0].elevation, s, &badMapping, &results, 0, err);
         },
         ORVANE_ERROR_ARGUMENT, "mapping must be ORVANE_MAPPING_SLM or ORVANE_MAPPING_MSLM"},
        {"shell height",
         [&](orvane_error* err) {
             return orvane_slant_to_satellite_many(coefficients_.get(), 4, &sights, &rows[0].x, s,
                                                   &rows[0].y, s, &rows[0].z, s, &tooHigh, &results,
                                                   0, err);
         },
         ORVANE_ERROR_OVERFLOW, "shell_height_km: Floating point overflow"},
        {"no elevations",
         [&](orvane_error* err) {
             // The null shell that follows is allowed, so the missing elevations are the one fault
             // here.
             return orvane_slant_many(coefficients_.get(), 4, &sights, &rows[0].azimuth, s, nullptr,
                                      s, nullptr, &results, 0, err);
         },
         ORVANE_ERROR_ARGUMENT, "elevation_deg must not be NULL"},
        {"no satellite z",
         [&](orvane_error* err) {
             return orvane_slant_to_satellite_many(coefficients_.get(), 4, &sights, &rows[0].x, s,
                                                   &rows[0].y, s, nullptr, s, nullptr, &results, 0,
                                                   err);
         },
         ORVANE_ERROR_ARGUMENT, "sat_z_m must not be NULL"},
        {"no coefficients",
         [&](orvane_error* err) {
             return orvane_slant_many(nullptr, 4, &sights, &rows[0].azimuth, s, &rows[0].elevation,
                                      s, nullptr, &results, 0, err);
         },
         ORVANE_ERROR_ARGUMENT, "coefficients must not be NULL"},
        {"no results",
         [&](orvane_error* err) {
             return orvane_slant_many(coefficients_.get(), 4, &sights, &rows[0].azimuth, s,
                                      &rows[0].elevation, s, nullptr, nullptr, 0, err);
         },
         ORVANE_ERROR_ARGUMENT, "results must not be NULL"},
        {"no table",
         [&](orvane_error* err) {
             int year = 2017;
             double f107 = -7;
             // A stride of 0 is enough for a single element, as element 0 lies at the start of its
             // array.
             return orvane_f107_lookup_many(nullptr, 1, &year, 0, &year, 0, &year, 0, 0, 0, &f107,
                                            0, nullptr, 0, nullptr, 0, nullptr, 0, 0, err);
         },
         ORVANE_ERROR_ARGUMENT, "table must not be NULL"},
        {"no nanoseconds",
         [&](orvane_error* err) {
             int64_t seconds = 0;
             int out = -7;
             double ut = -7;
             // One variable can take year, month and day, because the call has to stop before it
             // writes them.
             return orvane_time_inputs_many(1, &seconds, 0, nullptr, 0, &out, 0, &out, 0, &out, 0,
                                            &ut, 0, nullptr, 0, 0, err);
         },
         ORVANE_ERROR_ARGUMENT, "nanoseconds must not be NULL"},
        {"no texts",
         [&](orvane_error* err) {
             int64_t seconds = -7;
             int32_t nanoseconds = -7;
             return orvane_parse_time_many(1, nullptr, &seconds, 0, &nanoseconds, 0, nullptr, 0, 0,
                                           err);
         },
         ORVANE_ERROR_ARGUMENT, "texts must not be NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orvane_error err;
        // Preset to a value no case expects, so that the 0 checked below must have been stored by
        // the call.
        err.index = 99;
        EXPECT_EQ(c.call(&err), c.code);
        EXPECT_EQ(err.code, c.code);
        EXPECT_EQ(err.index, 0u);
        // Compares the characters; comparing with EXPECT_EQ against a const char* could compare
        // addresses.
        EXPECT_STREQ(err.message, c.message);
    }
    // Looked at after all the cases, so a write by any of the slant calls to these two fields
    // would show. The exact comparison is sound because -7 has an exact double value.
    for (const SightRow& r : rows) {
        EXPECT_EQ(r.stec, -7);
        EXPECT_EQ(r.pierceLon, -7);
    }
}

}  // namespace
}  // namespace orvane
