// `orvane effective-f107` and --effective-f107 FILE, run as the real program with the shipped
// coefficients: a known F10.7 comes back from maps and CSV files the program itself made; the
// observed CODE and ESA maps are fitted better than by the table's F10.7; the file of values
// gives the commands the same numbers as --f107 with its value; its times, --persist and the
// range 60-300 are enforced with messages that say why.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::Fields;
using test::Lines;
using test::ProgramRun;

const std::string kData = ORVANE_TEST_DATA_DIR;
const std::string kShipped = kData + "/aio.bin";
const std::string kCode = kData + "/observed/codg0080.20i.gz";
const std::string kEsa = kData + "/observed/esag0080.20i.gz";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The number after `label` in the report ("before: RMS 3.229 TECU" with label "before: RMS ").
double NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no '" << label << "' in\n" << text;
        return NAN;
    }
    return std::stod(text.substr(at + label.size()));
}

class EffectiveCommands : public ::testing::Test {
protected:
    ProgramRun Run(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.push_back("--coefficients");
        arguments.push_back(kShipped);
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path(), input, "",
                                std::chrono::seconds(120));
    }

    std::string Out(const std::vector<std::string>& arguments, const std::string& input = "") {
        const ProgramRun run = Run(arguments, input);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return run.out;
    }

    double ValueOnly(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "effective-f107");
        arguments.push_back("--value-only");
        const std::string out = Out(arguments);
        EXPECT_EQ(Lines(out).size(), 1u) << out;
        return out.empty() ? NAN : std::stod(out);
    }

    std::string Path(const std::string& name) const { return (directory_ / name).string(); }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(directory_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void WriteFile(const std::string& name, const std::string& text) const {
        std::ofstream(directory_ / name, std::ios::binary) << text;
    }

    // The model's vertical TEC (through `orvane batch`) at every station and hour at F10.7
    // `f107`, as a CSV file time,lat,lon,vtec.
    void WriteVerticalObservations(const std::string& name, const std::vector<int>& hours,
                                   const std::string& f107, int stations = 30) {
        std::string input = "time,lat,lon,f107\n";
        for (const int hour : hours)
            for (int s = 0; s < stations; ++s)
                input += "2020-01-08T" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) +
                         ":00Z," + std::to_string(-60 + 4 * s) + "," +
                         std::to_string(-170 + 11 * s) + "," + f107 + "\n";
        const std::vector<std::string> rows = Lines(Out({"batch"}, input));
        std::string csv = "time,lat,lon,vtec\n";
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = Fields(rows[i]);
            csv += f[0] + "," + f[1] + "," + f[2] + "," + f[6] + "\n";  // tec after f107_kind
        }
        WriteFile(name, csv);
    }

    test::TemporaryDirectory directory_;
};

TEST_F(EffectiveCommands, AKnownF107ComesBackFromMapsTheProgramWrote) {
    Out({"ionex", "--date", "2020-01-08", "--f107", "123.4", "--interval", "1", "--output",
         Path("truth.inx")});
    EXPECT_NEAR(ValueOnly({Path("truth.inx")}), 123.4, 0.02);

    const std::string perMap =
        Out({"effective-f107", Path("truth.inx"), "--form", "per-map", "--output", Path("pm.csv")});
    const std::vector<std::string> rows = Lines(ReadFile("pm.csv"));
    ASSERT_EQ(rows.size(), 26u) << perMap;  // the header and the 25 maps
    // The last map, 00:00 of the next day, was written as the model at UT 24 of the date and is
    // read as UT 0 of the next day, whose season differs by a day.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(std::stod(Fields(rows[i])[3]), 123.4, i + 1 < rows.size() ? 0.01 : 0.5) << i;

    Out({"effective-f107", Path("truth.inx"), "--form", "latitude", "--output", Path("lat.csv")});
    const std::vector<std::string> f = Fields(Lines(ReadFile("lat.csv")).at(1));
    ASSERT_EQ(f[6], "modip");
    for (const double modip : {-60.0, 0.0, 60.0}) {
        const double value =
            std::stod(f[3]) + std::stod(f[4]) * modip + std::stod(f[5]) * modip * modip;
        EXPECT_NEAR(value, 123.4, 0.3) << modip;
    }
}

TEST_F(EffectiveCommands, TheObservedMapsAreFittedBetterThanByTheTablesF107) {
    const struct {
        std::string file;
        std::vector<std::string> form;
    } cases[] = {
        {kCode, {"--form", "single"}},
        {kCode, {"--form", "per-map"}},
        {kCode, {"--form", "latitude", "--basis", "sin-lat"}},
        {kEsa, {"--form", "single"}},
        {kEsa, {"--form", "per-map"}},
        {kEsa, {"--form", "latitude"}},
        {kEsa, {"--form", "latitude", "--basis", "sin-lat"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"effective-f107", c.file};
        arguments.insert(arguments.end(), c.form.begin(), c.form.end());
        const std::string report = Out(arguments);
        const double before = NumberAfter(report, "before: RMS ");
        const std::string afterLine = report.substr(report.find("after:  RMS "));
        EXPECT_LT(NumberAfter(afterLine, "RMS "), before - 0.1) << c.form[1] << "\n" << report;
        EXPECT_LT(std::fabs(NumberAfter(afterLine, "bias ")), 0.25) << report;
        // Every node within |lat| 70 of every map, the meridian 180 counted once.
        EXPECT_TRUE(Has(report, "at 4104 nodes")) << report;
        EXPECT_TRUE(Has(report, "the 81-day mean of 2020-01-08")) << report;
    }
}

TEST_F(EffectiveCommands, CsvFilesOfVerticalAndSlantTecGiveTheirF107Back) {
    WriteVerticalObservations("vertical.csv", {1, 2, 3}, "140");
    EXPECT_NEAR(ValueOnly({Path("vertical.csv")}), 140.0, 1e-3);
    EXPECT_TRUE(Has(Out({"effective-f107", Path("vertical.csv")}), "at 30 stations"));

    for (const std::vector<std::string>& shell :
         {std::vector<std::string>{}, {"--mapping", "mslm"}, {"--shell-height", "350"}}) {
        std::string input = "time,lat,lon,height,azimuth,elevation,f107\n";
        for (int s = 0; s < 25; ++s)
            input += "2020-01-08T06:00Z," + std::to_string(-50 + 4 * s) + "," +
                     std::to_string(-150 + 12 * s) + "," + std::to_string(10 * s) + "," +
                     std::to_string(15 * s) + "," + std::to_string(15 + 3 * s) + ",140\n";
        std::vector<std::string> batch{"batch"};
        batch.insert(batch.end(), shell.begin(), shell.end());
        const std::vector<std::string> rows = Lines(Out(batch, input));
        std::string csv = "time,lat,lon,height,azimuth,elevation,stec\n";
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string> f = Fields(rows[i]);
            csv += f[0] + "," + f[1] + "," + f[2] + "," + f[3] + "," + f[4] + "," + f[5] + "," +
                   f[9] + "\n";  // stec after f107_used and f107_kind
        }
        WriteFile("slant.csv", csv);
        std::vector<std::string> fit{Path("slant.csv")};
        fit.insert(fit.end(), shell.begin(), shell.end());
        EXPECT_NEAR(ValueOnly(fit), 140.0, 1e-3) << (shell.empty() ? "slm" : shell[1]);
    }
}

TEST_F(EffectiveCommands, FromAndToSelectTheRowsFittedTo) {
    WriteVerticalObservations("early.csv", {1, 2, 3}, "100");
    WriteVerticalObservations("late.csv", {13, 14}, "150");
    const std::vector<std::string> both{Path("early.csv"), Path("late.csv")};
    auto fit = [&](std::vector<std::string> more) {
        more.insert(more.begin(), both.begin(), both.end());
        return ValueOnly(more);
    };
    EXPECT_NEAR(fit({"--to", "2020-01-08T12:00Z"}), 100.0, 1e-3);
    EXPECT_NEAR(fit({"--from", "2020-01-08T12:00Z"}), 150.0, 1e-3);
    EXPECT_NEAR(fit({"--from", "2020-01-08T14:00Z", "--to", "2020-01-08T14:00Z"}), 150.0, 1e-3);
    const double all = fit({});
    EXPECT_GT(all, 100.5);
    EXPECT_LT(all, 149.5);

    // Per hour of CSV rows: five values.
    Out({"effective-f107", Path("early.csv"), Path("late.csv"), "--form", "per-map", "--output",
         Path("hours.csv")});
    const std::vector<std::string> rows = Lines(ReadFile("hours.csv"));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(Fields(rows[1])[1], "2020-01-08T01:00:00Z");
    EXPECT_EQ(Fields(rows[1])[2], "2020-01-08T02:00:00Z");
    EXPECT_NEAR(std::stod(Fields(rows[3])[3]), 100.0, 1e-3);
    EXPECT_NEAR(std::stod(Fields(rows[4])[3]), 150.0, 1e-3);

    const ProgramRun none =
        Run({"effective-f107", Path("early.csv"), "--from", "2020-01-08T20:00Z"});
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_TRUE(
        Has(none.err, "no observations to fit F10.7 to: 90 maps or rows outside --from/--to"))
        << none.err;
}

TEST_F(EffectiveCommands, TheFileGivesTheCommandsTheBitsOfF107GivenItsValue) {
    Out({"effective-f107", kCode, "--output", Path("single.csv")});
    const std::string f107 = Lines(Out({"effective-f107", kCode, "--value-only"})).at(0);
    const std::vector<std::string> effective{"--effective-f107", Path("single.csv")};
    const std::vector<std::string> given{"--f107", f107};
    auto both = [&](std::vector<std::string> arguments) {
        std::vector<std::string> a = arguments, b = arguments;
        a.insert(a.end(), effective.begin(), effective.end());
        b.insert(b.end(), given.begin(), given.end());
        return std::pair{Run(a), Run(b)};
    };
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"point", "--lat", "45", "--lon", "50", "--time",
                                   "2020-01-08T13:30Z"},
          {"slant", "--lat", "45", "--lon", "50", "--azimuth", "120", "--elevation", "20", "--time",
           "2020-01-08T13:30Z"},
          {"map", "--time", "2020-01-08T13:30Z"}}) {
        const auto [a, b] = both(command);
        ASSERT_EQ(a.exitStatus, 0) << command[0] << ": " << a.err;
        EXPECT_EQ(a.out, b.out) << command[0];
        if (command[0] == "point" || command[0] == "slant") {
            EXPECT_TRUE(Has(a.err, "orvane: F10.7 " + f107 + ", the effective F10.7 of '"))
                << a.err;
            EXPECT_TRUE(Has(a.err, "for 2020-01-08 00:00:00 to 2020-01-09 00:00:00 (single form)"));
        }
    }
    // The uncertainty of a value from the file takes the smaller floor of an effective F10.7.
    const auto [sigmaA, sigmaB] =
        both({"point", "--lat", "45", "--lon", "50", "--time", "2020-01-08T13:30Z", "--sigma"});
    ASSERT_EQ(Lines(sigmaA.out).size(), 2u) << sigmaA.err;
    EXPECT_EQ(Lines(sigmaA.out)[0], Lines(sigmaB.out)[0]);
    EXPECT_LT(std::stod(Lines(sigmaA.out)[1]), std::stod(Lines(sigmaB.out)[1]));

    // The curve over the day takes the value at every UT, and writes it.
    const auto [curveA, curveB] =
        both({"curve", "--lat", "45", "--lon", "50", "--date", "2020-01-08"});
    const std::vector<std::string> linesA = Lines(curveA.out), linesB = Lines(curveB.out);
    ASSERT_EQ(linesA.size(), 98u) << curveA.err;
    EXPECT_EQ(linesA[0], "ut,f107_used,tec");
    for (std::size_t i = 1; i < linesA.size(); ++i) {
        EXPECT_EQ(Fields(linesA[i])[1], f107);
        EXPECT_EQ(Fields(linesA[i])[2], Fields(linesB[i])[1]);
    }

    // The IONEX maps are the same; the header says where F10.7 came from.
    const auto [ionexA, ionexB] = both({"ionex", "--date", "2020-01-08"});
    ASSERT_EQ(ionexA.exitStatus, 0) << ionexA.err;
    // (The RMS maps differ: an effective F10.7 takes the smaller floor of the uncertainty.)
    auto tecMaps = [](const std::string& text) {
        const std::size_t begin = text.find("START OF TEC MAP");
        return text.substr(begin, text.find("START OF RMS MAP") - begin);
    };
    EXPECT_EQ(tecMaps(ionexA.out), tecMaps(ionexB.out));
    EXPECT_NE(ionexA.out.substr(ionexA.out.find("START OF RMS MAP")),
              ionexB.out.substr(ionexB.out.find("START OF RMS MAP")));
    EXPECT_TRUE(Has(ionexA.out, "Maps 00:00 to 24:00 UT: F10.7 " + f107)) << ionexA.out;
    EXPECT_TRUE(Has(ionexA.out, "F10.7 effective (see COMMENT)"));

    // A batch row with a time and no f107 takes the file's value, and says so.
    const std::string rows = "time,lat,lon\n2020-01-08T05:00Z,45,50\n2020-01-08T06:00Z,-30,120\n";
    const std::vector<std::string> withFile =
        Lines(Out({"batch", "--effective-f107", Path("single.csv")}, rows));
    const std::vector<std::string> withValue =
        Lines(Out({"batch"}, "time,lat,lon,f107\n2020-01-08T05:00Z,45,50," + f107 +
                                 "\n2020-01-08T06:00Z,-30,120," + f107 + "\n"));
    ASSERT_EQ(withFile.size(), 3u);
    EXPECT_EQ(withFile[0], "time,lat,lon,f107_used,f107_kind,tec,error");
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(Fields(withFile[i])[3], f107);
        EXPECT_EQ(Fields(withFile[i])[4], "effective");
        EXPECT_EQ(Fields(withFile[i])[5], Fields(withValue[i])[6]);
    }
}

TEST_F(EffectiveCommands, TheLatitudeFormIsTakenWhereTheModelIsEvaluated) {
    Out({"effective-f107", kEsa, "--form", "latitude", "--output", Path("lat.csv")});
    const std::vector<std::string> file{"--effective-f107", Path("lat.csv")};
    auto with = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), file.begin(), file.end());
        return arguments;
    };
    // The map's nodes are the points at the same places.
    const std::vector<std::string> map = Lines(
        Out(with({"map", "--time", "2020-01-08T09:00Z", "--lat-step", "10", "--lon-step", "30"})));
    for (const std::size_t i : {5u, 80u, 150u}) {
        const std::vector<std::string> node = Fields(map.at(i));
        const ProgramRun point =
            Run(with({"point", "--lat", node[0], "--lon", node[1], "--time", "2020-01-08T09:00Z"}));
        EXPECT_EQ(point.out, node[2] + "\n") << map[i];
        EXPECT_TRUE(Has(point.err, "at this place, the effective F10.7 ")) << point.err;
        EXPECT_TRUE(Has(point.err, "modip^2 of '")) << point.err;
    }
    // Slant TEC takes it at the pierce point: the batch's rows are the slant command's.
    const std::vector<std::string> rows = Lines(
        Out(with({"batch"}), "time,lat,lon,azimuth,elevation\n2020-01-08T09:00Z,5,50,0,15\n"));
    const ProgramRun slant = Run(with({"slant", "--lat", "5", "--lon", "50", "--azimuth", "0",
                                       "--elevation", "15", "--time", "2020-01-08T09:00Z"}));
    EXPECT_EQ(Fields(rows.at(1))[7] + "\n", slant.out);
    const ProgramRun vertical =
        Run(with({"point", "--lat", "5", "--lon", "50", "--time", "2020-01-08T09:00Z"}));
    EXPECT_NE(slant.err, vertical.err);  // another place, another F10.7
    EXPECT_TRUE(Has(slant.err, "F10.7 " + Fields(rows.at(1))[5] + " at this place")) << slant.err;
    // The IONEX file of the day is made point by point, its header naming the form.
    const ProgramRun ionex = Run(with({"ionex", "--date", "2020-01-08"}));
    ASSERT_EQ(ionex.exitStatus, 0) << ionex.err;
    EXPECT_TRUE(Has(ionex.out, "F10.7 at each place: the effective")) << ionex.out;
}

TEST_F(EffectiveCommands, CompareWithTheFileFindsTheFitsOwnRms) {
    for (const std::string form : {"single", "per-map", "latitude"}) {
        const std::string report =
            Out({"effective-f107", kEsa, "--form", form, "--output", Path("eff.csv")});
        const std::string after = report.substr(report.find("after:  RMS "));
        const ProgramRun compare =
            Run({"compare", kEsa, "--format", "csv", "--effective-f107", Path("eff.csv")});
        ASSERT_EQ(compare.exitStatus, 0) << compare.err;
        const std::vector<std::string> all = Fields(Lines(compare.out).at(1));
        ASSERT_EQ(all[1], "all");
        EXPECT_NEAR(std::stod(all[4]), NumberAfter(after, "RMS "), 0.0006) << form;
        EXPECT_NEAR(std::stod(all[5]), NumberAfter(after, "bias "), 0.0006) << form;
        const std::vector<std::string> map = Fields(Lines(compare.out).at(2));
        EXPECT_EQ(map[11], "effective") << compare.out;
        EXPECT_EQ(map[10].empty(), form == "latitude") << compare.out;  // no one value
        EXPECT_TRUE(Has(compare.err, "the effective F10.7 ")) << compare.err;
    }
}

TEST_F(EffectiveCommands, TimesOutsideTheFileAreRefusedUnlessPersisted) {
    Out({"effective-f107", kCode, "--to", "2020-01-08T12:00Z", "--output", Path("morning.csv")});
    const std::string f107 =
        Lines(Out({"effective-f107", kCode, "--to", "2020-01-08T12:00Z", "--value-only"})).at(0);
    const std::vector<std::string> point{
        "point", "--lat", "45", "--lon", "50", "--effective-f107", Path("morning.csv"), "--time"};
    auto at = [&](const std::string& time, bool persist) {
        std::vector<std::string> arguments = point;
        arguments.push_back(time);
        if (persist) arguments.push_back("--persist");
        return Run(arguments);
    };
    const ProgramRun after = at("2020-01-08T13:00Z", false);
    EXPECT_EQ(after.exitStatus, 2);
    EXPECT_TRUE(Has(after.err, "'" + Path("morning.csv") +
                                   "' holds effective F10.7 for 2020-01-08 00:00:00 to 2020-01-08 "
                                   "12:00:00, not for 2020-01-08 13:00:00"))
        << after.err;
    EXPECT_TRUE(Has(after.err, "--persist takes its last value for later times"));

    const ProgramRun persisted = at("2020-01-08T13:00Z", true);
    ASSERT_EQ(persisted.exitStatus, 0) << persisted.err;
    EXPECT_TRUE(Has(persisted.err, "(single form, persisted 1 h after its end)")) << persisted.err;
    EXPECT_EQ(persisted.out, Out({"point", "--lat", "45", "--lon", "50", "--time",
                                  "2020-01-08T13:00Z", "--f107", f107}));
    EXPECT_EQ(at("2020-01-08T12:00Z", false).exitStatus, 0);
    EXPECT_EQ(at("2020-01-07T23:59Z", true).exitStatus, 2);  // no persisting backwards

    const ProgramRun day =
        Run({"ionex", "--date", "2020-01-08", "--effective-f107", Path("morning.csv")});
    EXPECT_EQ(day.exitStatus, 2);
    EXPECT_TRUE(Has(day.err, "not for 2020-01-08 14:00:00")) << day.err;
    const ProgramRun persistedDay = Run(
        {"ionex", "--date", "2020-01-08", "--effective-f107", Path("morning.csv"), "--persist"});
    EXPECT_EQ(persistedDay.exitStatus, 0) << persistedDay.err;
    EXPECT_TRUE(Has(persistedDay.out, "persisted")) << persistedDay.out;

    const ProgramRun rows = Run({"batch", "--effective-f107", Path("morning.csv")},
                                "time,lat,lon\n2020-01-08T11:00Z,45,50\n2020-01-08T13:00Z,45,50\n");
    EXPECT_EQ(rows.exitStatus, 1);
    EXPECT_TRUE(Has(rows.out, "f107: none given, and '")) << rows.out;
    EXPECT_EQ(Fields(Lines(rows.out).at(1))[4], "effective");
}

TEST_F(EffectiveCommands, ValuesOutsideTheModelsRangeAreRefused) {
    WriteFile("low.csv",
              "form,valid_from,valid_to,f0\nsingle,2020-01-08T00:00Z,2020-01-09T00:00Z,59\n");
    const ProgramRun low = Run({"point", "--lat", "45", "--lon", "50", "--time",
                                "2020-01-08T12:00Z", "--effective-f107", Path("low.csv")});
    EXPECT_EQ(low.exitStatus, 1);
    EXPECT_TRUE(Has(low.err,
                    "row 1: F10.7 59 is outside 60 to 300, the range over which the "
                    "model is kept positive"))
        << low.err;

    // Observed TEC far below anything the model gives from F10.7 60.
    std::string csv = "time,lat,lon,vtec\n";
    for (int s = 0; s < 30; ++s)
        csv += "2020-01-08T12:00Z," + std::to_string(-60 + 4 * s) + "," +
               std::to_string(-170 + 11 * s) + ",0.5\n";
    WriteFile("thin.csv", csv);
    const ProgramRun fit = Run({"effective-f107", Path("thin.csv")});
    EXPECT_EQ(fit.exitStatus, 1);
    EXPECT_TRUE(
        Has(fit.err, "is outside 60 to 300, the range over which the model is kept positive"))
        << fit.err;
}

TEST_F(EffectiveCommands, WrongCombinationsAreRefusedWithTheReason) {
    Out({"effective-f107", kEsa, "--output", Path("single.csv")});
    WriteVerticalObservations("few.csv", {1}, "120", 3);
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {{"point", "--lat", "1", "--lon", "2", "--time", "2020-01-08T01:00Z", "--f107", "70",
          "--effective-f107", Path("single.csv")},
         2,
         "--f107 and --effective-f107 both give F10.7"},
        {{"point", "--lat", "1", "--lon", "2", "--time", "2020-01-08T01:00Z", "--persist"},
         2,
         "--persist carries the values of --effective-f107 forward"},
        {{"point", "--lat", "1", "--lon", "2", "--month", "1", "--day", "8", "--ut", "1",
          "--effective-f107", Path("single.csv")},
         2,
         "--effective-f107 holds values for dates and times"},
        {{"curve", "--lat", "1", "--lon", "2", "--date", "2020-01-08", "--ut", "3", "--over",
          "f107", "--effective-f107", Path("single.csv")},
         2,
         "--effective-f107 is the axis of a curve over f107"},
        {{"point", "--lat", "1", "--lon", "2", "--time", "2020-01-08T01:00Z", "--effective-f107",
          Path("missing.csv")},
         1,
         "Cannot open effective F10.7 file"},
        {{"effective-f107", kEsa, "--form", "per-map", "--value-only"},
         2,
         "--value-only prints the one value of the single form"},
        {{"effective-f107", kEsa, "--basis", "sin-lat"}, 2, "--basis is the latitude form's"},
        {{"effective-f107", kEsa, Path("few.csv"), "--form", "per-map"},
         2,
         "give IONEX files or CSV files, not both"},
        {{"effective-f107", kEsa, "--max-lat", "95"}, 2, "--max-lat: 95 is not a latitude"},
        {{"effective-f107", kEsa, "--from", "2020-01-08"}, 2, "--from: '2020-01-08' is not an ISO"},
        {{"effective-f107", kEsa, "--effective-f107", Path("single.csv")}, 2, ""},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << c.arguments[0] << " " << run.err;
        EXPECT_TRUE(Has(run.err, c.message)) << run.err;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    }
    const ProgramRun noTime = Run({"batch", "--effective-f107", Path("single.csv")},
                                  "lat,lon,ut,month,day,f107\n1,2,3,1,8,70\n");
    EXPECT_EQ(noTime.exitStatus, 1);
    EXPECT_TRUE(Has(noTime.err, "the header has no column 'time'")) << noTime.err;

    // Few stations: the fit is made, and the warning says why it is not to be trusted.
    const ProgramRun few = Run({"effective-f107", Path("few.csv")});
    EXPECT_EQ(few.exitStatus, 0) << few.err;
    EXPECT_TRUE(Has(few.err,
                    "orvane: warning: the fit rests on 3 distinct stations or nodes, "
                    "fewer than 20"))
        << few.err;
    EXPECT_TRUE(Has(few.err, "worse than no fit in 10 to 34 of 50 random draws"));
    EXPECT_EQ(Run({"effective-f107", kEsa}).err, "");
}

}  // namespace
}  // namespace orvane
