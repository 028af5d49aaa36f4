// The effective F10.7 of the C library against the C++ code it wraps: the same fitted values and
// statistics to the last bit in every form, from strided arrays; the values' file written, read
// and looked up as the tool does; and its faults with their codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/effective_f107_values.h"
#include "formats/timed_effective_f107.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "orvane/orvane.h"
#include "platform/float_store.h"
#include "support/coefficient_fixture.h"
#include "tests/capi/capi_test_support.h"

namespace orvane {
namespace {

using capi_test::Handle;
using capi_test::kShippedFile;

using Handle = std::unique_ptr<orvane_coefficients, decltype(&orvane_free)>;
using Values = std::unique_ptr<orvane_effective_values, decltype(&orvane_effective_values_free)>;

// One observation as a caller might keep it: the fields side by side, read with the struct's
// size as every array's stride.
struct Record {
    // The date stays in whole numbers, so a test can write an impossible day such as 32 straight
    // into a record.
    int year, month, day;
    // These stay doubles as a caller would hold them. Both sides of the comparison start from the
    // same doubles, and Timed does the C++ side's conversion to single precision.
    double ut, lat, lon, vtec, f107;
};

// Nodes of 10 x 20 degree maps at three times of 2020-01-08, observed as the model at F10.7 130
// with a scatter it cannot follow.
std::vector<Record> Records(const CoefficientSet& set) {
    // The result holds 13 latitudes by 18 longitudes at 3 times, 702 records, ordered by time,
    // then latitude, then longitude.
    std::vector<Record> records;
    // 2.0 and 2.5 share an hour on purpose: grouping by time gives three groups, grouping by hour
    // gives two.
    for (const double ut : {1.0, 2.0, 2.5})
        for (int lat = -60; lat <= 60; lat += 10)
            for (int lon = -180; lon < 180; lon += 20) {
                // The model is evaluated at 130, while the record itself carries 70 as its F10.7.
                // That gap is what the fit has to close.
                const ModelInputs at{static_cast<float>(lat),
                                     static_cast<float>(lon),
                                     static_cast<float>(ut),
                                     130.0f,
                                     1,
                                     8};
                const double tec = static_cast<double>(EvaluateTec(set, LocateInputs(at)));
                // The scatter depends only on the record's index, so each run sees the same data:
                // record 0 gets 0, record 1 gets 2 sin(0.37), about 0.72, and no record moves by
                // more than 2.
                const double scatter = 2.0 * std::sin(0.37 * static_cast<double>(records.size()));
                records.push_back({2020, 1, 8, ut, double(lat), double(lon), tec + scatter, 70.0});
            }
    return records;
}

// The result only points into `r`, which must therefore hold at least one record, outlive the
// observations and not reallocate while they are in use. Values changed in place are seen by the
// next call.
orvane_observations Observations(const std::vector<Record>& r) {
    const ptrdiff_t s = sizeof(Record);
    // The initializer is positional, a count and then a pointer and stride for each field. Five of
    // the pointers are to double, so swapping two of them would still compile and quietly fit the
    // wrong data.
    return {r.size(), &r[0].year, s, &r[0].month, s, &r[0].day,  s, &r[0].ut, s, &r[0].lat,
            s,        &r[0].lon,  s, &r[0].vtec,  s, &r[0].f107, s};
}

// Builds the C++ side's input from the same records. Equality to the last bit needs the same
// rounding as in the C library, so UT, place and F10.7 go through StoreSingle while the TEC stays
// a double.
std::vector<formats::TimedTecObservation> Timed(const std::vector<Record>& records) {
    std::vector<formats::TimedTecObservation> timed;
    for (const Record& r : records) {
        formats::TimedTecObservation t;
        t.date = {r.year, r.month, r.day};
        t.ut = StoreSingle(r.ut);
        t.latitude = StoreSingle(r.lat);
        t.longitude = StoreSingle(r.lon);
        t.vtec = r.vtec;
        t.f107Before = StoreSingle(r.f107);
        // The station takes the coordinates already stored, not the record's doubles, so that it
        // matches the observation's place exactly.
        t.station = {t.latitude, t.longitude, 0};
        timed.push_back(t);
    }
    return timed;
}

// Runs the C fit and hands the result to an owner that frees it. Callers that want no statistics
// leave `fit` null.
Values Fit(const orvane_coefficients* c, const std::vector<Record>& records, int form, int basis,
           int flags, orvane_effective_f107_fit* fit = nullptr) {
    const orvane_observations observations = Observations(records);
    // Starting from null means that a failed call yields an empty owner instead of one that frees
    // a stray pointer.
    orvane_effective_values* values = nullptr;
    orvane_error err;
    // EXPECT is used because gtest's ASSERT macros need a function returning void. A caller about
    // to use the result has to check it for null itself.
    EXPECT_EQ(orvane_effective_f107(c, &observations, form, basis, flags, 0, &values, fit, &err),
              ORVANE_OK)
        << err.message;
    return Values(values, &orvane_effective_values_free);
}

// A failed load gives a null handle without a message here. It shows up in the tests as
// ORVANE_ERROR_ARGUMENT from the first fit.
Handle Shipped() {
    orvane_error err;
    return Handle(orvane_load(kShippedFile.c_str(), &err), &orvane_free);
}

// Runs each case through both interfaces and compares statistics and rows with exact equality,
// since a tolerance would hide a difference in rounding or in the order of sums.
TEST(CLibraryEffectiveF107, EveryFormIsTheCppFitToTheLastBit) {
    const Handle c = Shipped();
    // The C++ side loads the file for itself, so the comparison covers the C library's loading as
    // well as its fit.
    const CoefficientSet set = LoadCoefficients(kShippedFile);
    const std::vector<Record> records = Records(set);
    // Each case pairs the C integers with the C++ enumerators meant to select the same fit. `rows`
    // is the count expected from 1.0, 2.0 and 2.5 h: one for the single and latitude forms, three
    // per map, two per hour.
    const struct {
        int form, basis, flags;
        formats::EffectiveF107Form cppForm;
        LatitudeBasis cppBasis;
        formats::EffectiveF107Grouping grouping;
        std::size_t rows;
    } cases[] = {
        {ORVANE_EFFECTIVE_SINGLE, 0, 0, formats::EffectiveF107Form::kSingle, LatitudeBasis::kModip,
         formats::EffectiveF107Grouping::kPerTime, 1},
        {ORVANE_EFFECTIVE_PER_MAP, 0, 0, formats::EffectiveF107Form::kPerMap, LatitudeBasis::kModip,
         formats::EffectiveF107Grouping::kPerTime, 3},
        {ORVANE_EFFECTIVE_PER_MAP, 0, ORVANE_EFFECTIVE_PER_HOUR,
         formats::EffectiveF107Form::kPerMap, LatitudeBasis::kModip,
         formats::EffectiveF107Grouping::kPerHour, 2},
        {ORVANE_EFFECTIVE_LATITUDE, ORVANE_BASIS_MODIP, 0, formats::EffectiveF107Form::kLatitude,
         LatitudeBasis::kModip, formats::EffectiveF107Grouping::kPerTime, 1},
        {ORVANE_EFFECTIVE_LATITUDE, ORVANE_BASIS_SIN_LATITUDE, 0,
         formats::EffectiveF107Form::kLatitude, LatitudeBasis::kSineLatitude,
         formats::EffectiveF107Grouping::kPerTime, 1},
    };
    for (const auto& k : cases) {
        orvane_effective_f107_fit fit{};
        const Values values = Fit(c.get(), records, k.form, k.basis, k.flags, &fit);
        ASSERT_NE(values, nullptr);
        // Only these three fields are set. The rest of the request keeps its defaults, which the C
        // call must therefore match.
        formats::TimedEffectiveF107Request request;
        request.form = k.cppForm;
        request.basis = k.cppBasis;
        request.grouping = k.grouping;
        const formats::TimedEffectiveF107 cpp =
            formats::FitTimedEffectiveF107(set, Timed(records), request);
        EXPECT_EQ(fit.rows, k.rows);
        EXPECT_EQ(fit.before.rms, cpp.fit.before.rms);
        EXPECT_EQ(fit.after.rms, cpp.fit.after.rms);
        EXPECT_EQ(fit.after.bias, cpp.fit.after.bias);
        // No observation may be dropped, so the count is the full 702.
        EXPECT_EQ(fit.after.points, records.size());
        // A place counts once however many times it was observed: 13 latitudes by 18 longitudes
        // are 234 places, not 702.
        EXPECT_EQ(fit.places, 13u * 18u);
        // The records' own F10.7 of 70 is far from the 130 behind the observations, so a fit that
        // changed nothing would fail here.
        EXPECT_LT(fit.after.rms, fit.before.rms);
        orvane_effective_info info{};
        orvane_effective_values_describe(values.get(), &info);
        EXPECT_EQ(info.form, k.form);
        // This must stop the test on a mismatch, because the loop below indexes the C++ rows by
        // the C count.
        ASSERT_EQ(info.rows, cpp.values.rows.size());
        for (std::size_t i = 0; i < info.rows; ++i) {
            orvane_effective_row row{};
            ASSERT_EQ(orvane_effective_values_row(values.get(), i, &row, nullptr), ORVANE_OK);
            // The three numbers are compared whatever the form, so those a form does not need must
            // agree too.
            for (int j = 0; j < 3; ++j) EXPECT_EQ(row.f[j], cpp.values.rows[i].f[j]);
            // The C row gives its start as seconds since 1970, so the C++ date and time is
            // converted before comparing.
            EXPECT_EQ(row.valid_from, formats::SecondsSince1970(cpp.values.rows[i].validFrom));
            EXPECT_EQ(row.has_figures, 1);
        }
        // With a single value f[0] is the F10.7 itself, so it can be checked against the known
        // 130. The scatter may shift it by less than one unit.
        if (k.form == ORVANE_EFFECTIVE_SINGLE) {
            orvane_effective_row row{};
            orvane_effective_values_row(values.get(), 0, &row, nullptr);
            EXPECT_NEAR(row.f[0], 130.0, 1.0);
        }
    }
}

// Saves a latitude fit through the C interface, reads the file back through both interfaces, and
// compares the F10.7 they give at the same points.
TEST(CLibraryEffectiveF107, TheValuesFileIsTheToolsAndGivesItsF107AtPoints) {
    const Handle c = Shipped();
    const std::vector<Record> records = Records(LoadCoefficients(kShippedFile));
    test::TemporaryDirectory directory;
    const std::string path = (directory / "lat.csv").string();
    {
        // The inner scope frees the fitted values before the file is loaded, so what follows can
        // come only from the file.
        const Values fitted = Fit(c.get(), records, ORVANE_EFFECTIVE_LATITUDE, 0, 0);
        orvane_error err;
        ASSERT_EQ(orvane_effective_values_save(fitted.get(), path.c_str(), &err), ORVANE_OK)
            << err.message;
    }
    orvane_error err;
    const Values loaded(orvane_effective_values_load(path.c_str(), &err),
                        &orvane_effective_values_free);
    ASSERT_NE(loaded, nullptr) << err.message;
    const formats::EffectiveF107Values cpp = formats::ReadEffectiveF107File(path);

    // Points inside the span (the last at its end), one after it.
    const std::vector<int> day{8, 8, 8, 8};
    // The fitted times run from 01:00 to 02:30. The point at 2.5 shows that the end belongs to the
    // span, and the one at 3.0 lies half an hour past it.
    const std::vector<double> ut{1.0, 2.0, 2.5, 3.0}, lat{10, -45, 80, 5}, lon{0, 120, -60, 5};
    std::vector<double> f107(4);
    std::vector<int> status(4);
    // Year and month are single values passed with stride 0, so the four points read the same one.
    const int year = 2020, month = 1;
    const int code = orvane_effective_values_f107(
        loaded.get(), 4, &year, 0, &month, 0, day.data(), sizeof(int), ut.data(), sizeof(double),
        lat.data(), sizeof(double), lon.data(), sizeof(double), 0, f107.data(), sizeof(double),
        status.data(), sizeof(int), 1, &err);
    // One failed point makes the whole call return its code, yet the points before it still get
    // their values, as the checks below show.
    EXPECT_EQ(code, ORVANE_ERROR_OUTSIDE_TABLE);
    // The index counts from 0, so the fourth point is 3.
    EXPECT_EQ(err.index, 3u);
    EXPECT_NE(std::string(err.message)
                  .find("holds effective F10.7 for 2020-01-08 01:00:00 to "
                        "2020-01-08 02:30:00, not for 2020-01-08 03:00:00"),
              std::string::npos)
        << err.message;
    EXPECT_NE(std::string(err.message).find("ORVANE_EFFECTIVE_PERSIST takes its last value"),
              std::string::npos);
    // A failed point's result is NaN, so it cannot be mistaken for an F10.7.
    EXPECT_TRUE(std::isnan(f107[3]));
    EXPECT_EQ(status,
              (std::vector<int>{ORVANE_OK, ORVANE_OK, ORVANE_OK, ORVANE_ERROR_OUTSIDE_TABLE}));
    // The latitude form has one row, hence row 0 for the three times. The coordinates go through
    // StoreSingle so that both sides look up the same floats.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(f107[i], formats::EffectiveF107At(cpp, 0, StoreSingle(lat[i]),
                                                    StoreSingle(lon[i]), {2020, 1, 8}));
    EXPECT_NE(f107[0], f107[1]);  // the latitude form depends on the place

    // The same points with the persist flag: the fourth now takes the last row instead of failing.
    // No statuses are asked for, so their pointer is null and their stride 0.
    EXPECT_EQ(orvane_effective_values_f107(
                  loaded.get(), 4, &year, 0, &month, 0, day.data(), sizeof(int), ut.data(),
                  sizeof(double), lat.data(), sizeof(double), lon.data(), sizeof(double),
                  ORVANE_EFFECTIVE_PERSIST, f107.data(), sizeof(double), nullptr, 0, 0, &err),
              ORVANE_OK)
        << err.message;
    EXPECT_EQ(f107[3], formats::EffectiveF107At(cpp, 0, 5.0f, 5.0f, {2020, 1, 8}));
}

// Each fault is set up alone, and a changed record is restored or overwritten before the next, so
// the code and message can come from one cause only.
TEST(CLibraryEffectiveF107, FaultsHaveTheirCodesAndReasons) {
    const Handle c = Shipped();
    std::vector<Record> records = Records(LoadCoefficients(kShippedFile));
    // Built once. The later edits to `records` reach the library through these pointers, which
    // holds only while the vector is not resized.
    orvane_observations observations = Observations(records);
    orvane_error err;
    // Besides returning the code, this checks on each call that a failed fit leaves the output
    // null, and it keeps the message in `err` for the caller.
    auto fit = [&](const orvane_coefficients* coefficients, const orvane_observations* o, int form,
                   int basis, int flags) {
        orvane_effective_values* values = nullptr;
        const int code =
            orvane_effective_f107(coefficients, o, form, basis, flags, 0, &values, nullptr, &err);
        EXPECT_EQ(values, nullptr);
        return code;
    };
    EXPECT_EQ(fit(nullptr, &observations, 0, 0, 0), ORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(fit(c.get(), nullptr, 0, 0, 0), ORVANE_ERROR_ARGUMENT);
    // The forms and bases are small integers: 3 is no form and, on the next line, 2 is no basis.
    EXPECT_EQ(fit(c.get(), &observations, 3, 0, 0), ORVANE_ERROR_ARGUMENT);
    EXPECT_EQ(fit(c.get(), &observations, 0, 2, 0), ORVANE_ERROR_ARGUMENT);
    // The persist flag belongs to looking values up. The fit rejects it instead of ignoring it.
    EXPECT_EQ(fit(c.get(), &observations, 0, 0, ORVANE_EFFECTIVE_PERSIST), ORVANE_ERROR_ARGUMENT);
    orvane_observations noVtec = observations;
    noVtec.vtec = nullptr;
    EXPECT_EQ(fit(c.get(), &noVtec, 0, 0, 0), ORVANE_ERROR_ARGUMENT);
    EXPECT_STREQ(err.message, "observations->vtec must not be NULL");

    // Messages count observations from 1, so index 5 is reported as observation 6.
    records[5].day = 32;
    EXPECT_EQ(fit(c.get(), &observations, 0, 0, 0), ORVANE_ERROR_INPUT);
    EXPECT_STREQ(err.message, "Observation 6: the date 2020-1-32 does not exist");
    records[5].day = 8;
    records[7].vtec = NAN;
    EXPECT_EQ(fit(c.get(), &observations, 0, 0, 0), ORVANE_ERROR_INPUT);
    EXPECT_NE(std::string(err.message).find("Observation 8: the observed TEC"), std::string::npos);
    // This also overwrites the NaN left in record 7. Each observation is valid by itself now, but
    // so low that the fitted F10.7 falls outside 60 to 300, and the failure comes from the fit's
    // result.
    for (Record& r : records) r.vtec = 0.5;
    EXPECT_EQ(fit(c.get(), &observations, 0, 0, 0), ORVANE_ERROR_INPUT);
    EXPECT_NE(std::string(err.message)
                  .find("is outside 60 to 300, the range over which the model "
                        "is kept positive"),
              std::string::npos)
        << err.message;

    EXPECT_EQ(orvane_effective_values_load("/nonexistent/eff.csv", &err), nullptr);
    // The load returns a pointer, so its code can be had only from the error.
    EXPECT_EQ(err.code, ORVANE_ERROR_FILE);
    EXPECT_NE(std::string(err.message).find("Cannot open effective F10.7 file"), std::string::npos);
    EXPECT_EQ(orvane_effective_values_row(nullptr, 0, nullptr, &err), ORVANE_ERROR_ARGUMENT);
}

}  // namespace
}  // namespace orvane
