// `orvane compare` run as a program on the two observed files of data/observed/ (CODE and ESA,
// 2020-01-08), against a second reader of them: RTKLIB's readtec() and iontec() give the observed
// TEC at each node, EvaluateTec the model's, and the statistics are made here again, by sorting.
// Also the selection of maps and rows, the CSV and JSON shapes, the per-node CSV, the difference
// pictures read back with Qt, and the errors.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "formats/gzip_input.h"
#include "formats/iso_time.h"
#include "model/coefficients.h"
#include "model/tec_model.h"
#include "platform/number_text.h"
#include "program_text.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"
#include "support/rtklib_ionex.h"

namespace orvane {
namespace {

using test::Fields;
using test::Lines;
using test::ProgramRun;
using test::ReadText;
using test::TemporaryDirectory;

// Runs the compare command as a separate program and holds its output against statistics worked
// out here from another reading of the same files. PythonNodes supplies the observed values,
// AddReference pairs them with the model's and files each pair under the CSV's group and label,
// and Statistics turns a group into the figures that ExpectRowsMatch sets beside the program's
// rows. The Compare fixture adds the coefficients and a temporary folder, which is the program's
// working directory, so relative output names land there. Observed nodes are read once per file
// and shared between tests, which may run in any order.
const std::string kDataDir = ORVANE_TEST_DATA_DIR;
// Built from kDataDir when the program starts; constants of one source file are initialised in the
// order written, so kDataDir has to stay above these.
const std::string kCode = kDataDir + "/observed/codg0080.20i.gz";
const std::string kEsa = kDataDir + "/observed/esag0080.20i.gz";
const std::string kCoefficients = kDataDir + "/aio.bin";

// The goal: the same statistics as an independent reader, to 0.02 TECU (and percentage points).
constexpr double kTolerance = 0.02;

// ---- the reference ----

// The F10.7 of the maps' dates in the shipped table (orvane f107 --date 2020-01-08 --to
// 2020-01-09): the 81-day means.
float TableF107(const formats::CalendarDate& date) {
    // Fits the two dates of the observed files only: a day other than the 8th gets the value of
    // the 9th. Observed files of other dates need their own values here, or the reference model
    // runs on the wrong F10.7.
    return date.day == 8 ? 69.2f : 69.3f;
}

// A node of a TEC map as the second reader (ionex_nodes.py) gives it.
struct ObservedNode {
    // The shape matters as well as the time: AddReference cuts the UT label out of characters 11
    // to 15 and uses the whole text in its keys.
    std::string epoch;  // "2020-01-08T02:00:00Z"
    double lat, lon;
    // Empty where the reader's output has no value for the node; AddReference leaves such nodes
    // out of every group.
    std::optional<double> tec;
};

// Every node of every TEC map of the file, read by ionex_nodes.py; once a run.
const std::vector<ObservedNode>& PythonNodes(const std::string& file) {
    // Held through a pointer that is not deleted, so the nodes last until the process ends. A
    // std::map leaves its elements in place when others are added, so the reference returned for
    // one file stays valid after the next file is read.
    static auto* read = new std::map<std::string, std::vector<ObservedNode>>;
    std::vector<ObservedNode>& nodes = (*read)[file];
    // An empty list counts as not read yet, so after a run that gave no nodes the next call starts
    // the reader again.
    if (!nodes.empty()) return nodes;
    const ProgramRun run = test::RunProgram(ORVANE_NUMPY_PYTHON, {ORVANE_IONEX_NODES, file},
                                            std::filesystem::temp_directory_path());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a reference.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        nodes.push_back({f[0], std::stod(f[1]), std::stod(f[2]),
                         f[3].empty() ? std::nullopt : std::optional(std::stod(f[3]))});
    }
    return nodes;
}

// The observed and the model's TEC at one node. Differences are taken as model minus observed, so
// a positive one means the model is too high.
struct Node {
    double observed, model;
};

// The bands of 20 degrees, a node on an edge in the band nearer the equator.
struct Band {
    double low, high;
    std::string label;
    // The edge nearer the equator is the upper one in the south and the lower one in the north, so
    // each side leaves out a different end: -50 fails "-70..-50" and passes "-50..-30", while 50
    // fails "50..70" and passes "30..50". The middle band takes both its edges, -10 and 10.
    bool Contains(double latitude) const {
        if (high <= -10) return latitude >= low && latitude < high;
        if (low >= 10) return latitude > low && latitude <= high;
        return latitude >= low && latitude <= high;
    }
};
// Together the bands hold each latitude from -70 to 70 exactly once, so their node counts add up
// to the count of the whole group. The labels are part of the keys looked up in the program's CSV
// and must match its text.
const Band kBands[] = {{-70, -50, "-70..-50"}, {-50, -30, "-50..-30"}, {-30, -10, "-30..-10"},
                       {-10, 10, "-10..10"},   {10, 30, "10..30"},     {30, 50, "30..50"},
                       {50, 70, "50..70"}};

// The nodes of each group, by the CSV's group and label ("map|2020-01-08T02:00:00Z").
using ReferenceGroups = std::map<std::string, std::vector<Node>>;

// Every node at |lat| <= 70 with a value, each meridian once (180 is -180), against the model at
// the node's float inputs: into the groups of the file's table, and of the table of all files
// (maps by UT) when `all` is given.
void AddReference(const std::string& file, const CoefficientSet& coefficients,
                  ReferenceGroups& groups, ReferenceGroups* all = nullptr,
                  std::map<std::string, Node>* byNode = nullptr) {
    // Pairs are appended and nothing is cleared, so calling this for several files with the same
    // `all` builds up the table of all files.
    for (const ObservedNode& node : PythonNodes(file)) {
        // The meridian at 180 repeats the one at -180; keeping both would count those nodes twice
        // and give 73 longitudes a row where the program has 72.
        if (std::fabs(node.lat) > 70 || node.lon == 180 || !node.tec) continue;
        const formats::UtcTime epoch = *formats::ParseIsoTime(node.epoch);
        const formats::CalendarTime& t = epoch.time;
        // Hours as a float, so 02:00 is 2. The map that closes the day carries the epoch
        // 2020-01-09T00:00:00Z, which makes it UT 0 with the F10.7 and date of the 9th.
        const float ut = static_cast<float>(t.hour) + static_cast<float>(t.minute) / 60;
        // Latitude and longitude are narrowed to float before the model sees them. The per-node
        // test asks for agreement to 1e-12, so inputs that differed even in their last digits
        // could fail it.
        const ModelInputs inputs{static_cast<float>(node.lat),
                                 static_cast<float>(node.lon),
                                 ut,
                                 TableF107(t.date),
                                 t.date.month,
                                 t.date.day};
        const Node pair{*node.tec,
                        static_cast<double>(EvaluateTec(coefficients, LocateInputs(inputs)))};
        // Longitude gives one hour per 15 degrees. std::fmod keeps the sign of its first argument,
        // so 48 is added to hold it above zero: UT 2 at -180 is 2 - 12 + 48 = 38, which leaves 14
        // hours, a day node.
        const double localTime = std::fmod(ut + node.lon / 15 + 48, 24);
        // The same pair goes into both tables, with one difference in the keys: the file's table
        // groups by full epoch ("map|..."), the table of all files by time of day ("ut|02:00"),
        // where maps of several dates and files meet.
        for (ReferenceGroups* into : {&groups, all}) {
            if (!into) continue;
            (*into)["all|"].push_back(pair);
            (*into)[into == all ? "ut|" + node.epoch.substr(11, 5) : "map|" + node.epoch].push_back(
                pair);
            // No break is needed after a match, since the bands do not overlap.
            for (const Band& band : kBands)
                if (band.Contains(node.lat)) (*into)["lat_band|" + band.label].push_back(pair);
            (*into)[localTime >= 6 && localTime < 18 ? "local_time|day" : "local_time|night"]
                .push_back(pair);
        }
        // The key has to equal the first three columns of the nodes' CSV as text. The stream's
        // default format writes no trailing zeros, so 67.5 and -180 come out as "67.5" and "-180".
        if (byNode) {
            std::ostringstream key;
            key << node.epoch << "," << node.lat << "," << node.lon;
            (*byNode)[key.str()] = pair;
        }
    }
}

// The statistics, made here by sorting.
struct ReferenceStatistics {
    // relativeExcluded counts the nodes that have no relative error because their observed TEC is
    // not above 0; they still count in nodes and in all the other figures.
    std::size_t nodes = 0, relativeExcluded = 0;
    // All in TECU except medianRelative, which is in percent of the observed value.
    double rms = 0, bias = 0, medianRelative = 0, p95 = 0, meanObserved = 0;
};

// Percentile by straight-line interpolation between the two nearest sorted values, for a list of
// at least one value. For 1, 2, 3, 4 at 95 percent the position is 0.95 * 3 = 2.85, so the result
// is 3 + 0.85 * (4 - 3) = 3.85. The list is taken by value, so sorting leaves the caller's order
// alone.
double SortedPercentile(std::vector<double> values, double percent) {
    std::sort(values.begin(), values.end());
    const double position = percent / 100 * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(position);
    // With one value, or at 100 percent, there is no upper neighbour to interpolate towards, and
    // the largest value is the answer.
    if (low + 1 >= values.size()) return values.back();
    return values[low] + (position - static_cast<double>(low)) * (values[low + 1] - values[low]);
}

// Expects at least one node, as the sums are divided by the count. The groups of AddReference
// satisfy this, because a group comes into being when its first pair is added.
ReferenceStatistics Statistics(const std::vector<Node>& nodes) {
    ReferenceStatistics s;
    s.nodes = nodes.size();
    std::vector<double> absolute, relative;
    double sum = 0, squares = 0, observed = 0;
    for (const Node& node : nodes) {
        const double d = node.model - node.observed;
        sum += d;
        squares += d * d;
        observed += node.observed;
        absolute.push_back(std::fabs(d));
        // Dividing by an observed 0 would give an infinite or undefined percentage and spoil the
        // sorting for the median, so such nodes are counted apart.
        if (node.observed > 0) {
            relative.push_back(100 * std::fabs(d) / node.observed);
        } else {
            ++s.relativeExcluded;
        }
    }
    // The divisor is the full number of nodes, not one less: this is the root mean square of the
    // differences themselves, with the bias still in it.
    s.rms = std::sqrt(squares / static_cast<double>(s.nodes));
    s.bias = sum / static_cast<double>(s.nodes);
    s.meanObserved = observed / static_cast<double>(s.nodes);
    s.p95 = SortedPercentile(absolute, 95);
    s.medianRelative = SortedPercentile(relative, 50);
    return s;
}

// ---- running the program ----

class Compare : public ::testing::Test {
protected:
    // Takes the arguments by value so that it can put the command in front and the coefficients at
    // the end. A test therefore passes only what follows "compare", and does not name
    // --coefficients itself.
    ProgramRun Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "compare");
        arguments.insert(arguments.end(), {"--coefficients", kCoefficients});
        return test::RunProgram(ORVANE_BINARY, arguments, directory_.Path());
    }

    // The statistics rows of --format csv by "group|label", for the given file ("" for all).
    std::map<std::string, std::vector<std::string>> CsvRows(const std::string& out,
                                                            const std::string& file) {
        // The key has the form that AddReference uses, so rows and reference groups can be looked
        // up by each other's keys. The heading is dropped because its first field is "file", which
        // matches neither a path nor the empty name of the all-files rows.
        std::map<std::string, std::vector<std::string>> rows;
        for (const std::string& line : Lines(out)) {
            const std::vector<std::string> fields = Fields(line);
            if (fields.size() == 12 && fields[0] == file)
                rows[fields[1] + "|" + fields[2]] = fields;
        }
        return rows;
    }

    void ExpectRowsMatch(const std::map<std::string, std::vector<std::string>>& rows,
                         const ReferenceGroups& reference) {
        // Equal sizes together with every reference key being present mean that the two sets of
        // keys are the same, so a row too many is caught as well as a missing one.
        ASSERT_EQ(rows.size(), reference.size());
        for (const auto& [key, nodes] : reference) {
            SCOPED_TRACE(key);
            // Fatal, because rows.at(key) below would throw for a missing key. An ASSERT leaves
            // only this helper, and the calling test goes on with its next file.
            ASSERT_TRUE(rows.contains(key));
            const std::vector<std::string>& f = rows.at(key);
            const ReferenceStatistics s = Statistics(nodes);
            // Counts are compared exactly. A node put into the wrong band or half of the day shows
            // here even where it moves the averages by less than the tolerance.
            EXPECT_EQ(std::stoul(f[3]), s.nodes);
            EXPECT_NEAR(std::stod(f[4]), s.rms, kTolerance);
            EXPECT_NEAR(std::stod(f[5]), s.bias, kTolerance);
            EXPECT_NEAR(std::stod(f[6]), s.medianRelative, kTolerance);
            EXPECT_EQ(std::stoul(f[7]), s.relativeExcluded);
            EXPECT_NEAR(std::stod(f[8]), s.p95, kTolerance);
            EXPECT_NEAR(std::stod(f[9]), s.meanObserved, kTolerance);
        }
    }

    // Read from the same file that Run passes to the program, so the reference and the program
    // evaluate one and the same model.
    const CoefficientSet coefficients_ = LoadCoefficients(kCoefficients);
    TemporaryDirectory directory_;
};

TEST_F(Compare, StatisticsEqualThoseOfAnIndependentReader) {
    const ProgramRun run = Run({kCode, kEsa, "--format", "csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The F10.7 of each date, named once.
    EXPECT_EQ(run.err, "orvane: F10.7 69.2, the 81-day mean of 2020-01-08 (F10.7 table " +
                           kDataDir +
                           "/f107_daily.csv.gz)\n"
                           "orvane: F10.7 69.3, the 81-day mean of 2020-01-09 (F10.7 table " +
                           kDataDir + "/f107_daily.csv.gz)\n");
    // Lives outside the loop, as it gathers the nodes of both files, while groups starts afresh
    // for each file.
    ReferenceGroups all;
    for (const std::string& file : {kCode, kEsa}) {
        SCOPED_TRACE(file);
        ReferenceGroups groups;
        AddReference(file, coefficients_, groups, &all);
        const auto rows = CsvRows(run.out, file);
        ExpectRowsMatch(rows, groups);
        // The F10.7 columns are checked on the map rows, since a single map has one date and so
        // one value.
        for (const auto& [key, fields] : rows) {
            if (!key.starts_with("map|")) continue;
            EXPECT_EQ(fields[10], key.starts_with("map|2020-01-09") ? "69.3" : "69.2");
            EXPECT_EQ(fields[11], "81day");
        }
    }
    SCOPED_TRACE("all files");
    ExpectRowsMatch(CsvRows(run.out, ""), all);
}

// RTKLIB's TEC and RMS at a node at a map's epoch; iontec() has no value on the last map's epoch,
// so there a microsecond before it.
test::RtklibValue RtklibAtNode(const nav_t* nav, const std::string& epoch, double lat, double lon,
                               const std::string& lastEpoch) {
    // The epoch is shifted by counting seconds from the start of its date. For 2020-01-09 00:00:00
    // the count is -1, which with the fraction 0.999999 means 23:59:59.999999 on the 8th. Against
    // the 2 hours between ESA's maps that is a weight of about 1.4e-10, so even a change of 50
    // TECU between maps moves the value by only 7e-9, within the 1e-8 allowed below.
    formats::UtcTime at = *formats::ParseIsoTime(epoch);
    if (epoch == lastEpoch) {
        const formats::CalendarTime t = at.time;
        at.time = formats::AddSeconds(t.date, t.hour * 3600 + t.minute * 60 + t.second - 1);
        at.secondFraction = 1 - 1e-6L;
    }
    return test::RtklibZenith(nav, at, lat, lon);
}

TEST_F(Compare, PerNodeDifferencesAreTheNodesOfTheFile) {
    ReferenceGroups groups;
    std::map<std::string, Node> nodes;
    // The groups are not looked at here; the call is made for its per-node map, which the loop
    // below uses up row by row.
    AddReference(kEsa, coefficients_, groups, nullptr, &nodes);
    const ProgramRun run = Run({kEsa, "--output", "nodes.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> lines = Lines(ReadText(directory_ / "nodes.csv"));
    ASSERT_EQ(lines.size(), 1 + nodes.size());
    EXPECT_EQ(lines[0], "time,lat,lon,observed,model,difference,observed_rms");
    // RTKLIB, a third reader, agrees on the TEC and gives the RMS, where the TEC is above 0 (at a
    // node of 0 it takes a neighbour's value, see rtklib_reference.h).
    const nav_t* nav = test::RtklibIonexMaps(kEsa);
    std::size_t withRtklib = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 7u) << lines[i];
        const std::string key = f[0] + "," + f[1] + "," + f[2];
        // Since a matched key is erased further down, a repeated row fails here as surely as an
        // unknown one.
        ASSERT_TRUE(nodes.contains(key)) << lines[i];  // each node once, 180 never
        const Node& node = nodes.at(key);
        const double observed = std::stod(f[3]), model = std::stod(f[4]);
        // These tolerances are far below any rounding to a few decimals, so the file must hold the
        // values at close to full precision when --digits is not given.
        EXPECT_NEAR(observed, node.observed, 1e-9) << lines[i];
        EXPECT_NEAR(model, node.model, 1e-12) << lines[i];
        EXPECT_NEAR(std::stod(f[5]), model - observed, 1e-12) << lines[i];
        nodes.erase(key);
        if (!(observed > 0)) continue;
        const test::RtklibValue rtklib =
            RtklibAtNode(nav, f[0], std::stod(f[1]), std::stod(f[2]), "2020-01-09T00:00:00Z");
        ASSERT_TRUE(rtklib.ok) << lines[i];
        EXPECT_NEAR(rtklib.tec, observed, 1e-8) << lines[i];
        EXPECT_NEAR(rtklib.rms, std::stod(f[6]), 1e-5) << lines[i];
        ++withRtklib;
    }
    // Nothing left over means that each reference node had its row.
    EXPECT_TRUE(nodes.empty());
    // Guards the check itself: if most nodes were skipped for an observed value of 0, the
    // agreement with RTKLIB would say little.
    EXPECT_GT(withRtklib, lines.size() * 9 / 10);

    // Several files: a column names the file of each row.
    const ProgramRun both = Run({kEsa, kCode, "--output", "both.csv"});
    ASSERT_EQ(both.exitStatus, 0) << both.err;
    const std::vector<std::string> rows = Lines(ReadText(directory_ / "both.csv"));
    EXPECT_EQ(rows[0], "time,lat,lon,observed,model,difference,observed_rms,file");
    // The heading, then maps * rows * meridians: latitudes from -70 to 70 in steps of 2.5 make 57
    // rows, longitudes in steps of 5 without 180 make 72. That is 1 + 53352 + 102600 = 155953
    // lines.
    EXPECT_EQ(rows.size(), 1u + 13 * 57 * 72 + 25 * 57 * 72);
    // The first and last rows show that the files come in the order of the command line.
    EXPECT_EQ(Fields(rows[1])[7], kEsa);
    EXPECT_EQ(Fields(rows.back())[7], kCode);
}

TEST_F(Compare, SelectsMapsByEpochAndRowsByLatitude) {
    struct Case {
        std::vector<std::string> options;
        std::size_t maps;
        std::string first, last;  // epochs of the first and last map rows
        std::size_t rowsPerMap;   // latitude rows compared
        std::vector<std::string> bands;
    };
    const std::vector<std::string> allBands = {"-70..-50", "-50..-30", "-30..-10", "-10..10",
                                               "10..30",   "30..50",   "50..70"};
    // Both limits are inclusive, so 10:00 to 14:00 gives 5 hourly maps. In the third case 10:00:01
    // just misses the map of 10:00, and 12:30+01:00 is 11:30 UTC, which leaves 11:00 alone. The
    // row counts follow from the 2.5 degree step: 60 / 2.5 + 1 = 25 for a limit of 30, and 175 /
    // 2.5 + 1 = 71 for 87.5, where the two polar bands appear.
    const Case cases[] = {
        {{}, 25, "2020-01-08T00:00:00Z", "2020-01-09T00:00:00Z", 57, allBands},
        {{"--from", "2020-01-08T10:00Z", "--to", "2020-01-08T14:00Z"},
         5,
         "2020-01-08T10:00:00Z",
         "2020-01-08T14:00:00Z",
         57,
         allBands},
        {{"--from", "2020-01-08T10:00:01Z", "--to", "2020-01-08T12:30+01:00"},
         1,
         "2020-01-08T11:00:00Z",
         "2020-01-08T11:00:00Z",
         57,
         allBands},
        {{"--from", "2020-01-08T23:00Z"},
         2,
         "2020-01-08T23:00:00Z",
         "2020-01-09T00:00:00Z",
         57,
         allBands},
        {{"--max-lat", "30"},
         25,
         "2020-01-08T00:00:00Z",
         "2020-01-09T00:00:00Z",
         25,
         {"-30..-10", "-10..10", "10..30"}},
        {{"--max-lat", "87.5", "--to", "2020-01-08T00:00Z"},
         1,
         "2020-01-08T00:00:00Z",
         "2020-01-08T00:00:00Z",
         71,
         {"-90..-70", "-70..-50", "-50..-30", "-30..-10", "-10..10", "10..30", "30..50", "50..70",
          "70..90"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {kCode, "--format", "csv", "--f107", "70"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Run(arguments);
        SCOPED_TRACE(c.options.empty() ? "whole file" : c.options[0] + " " + c.options[1]);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");  // F10.7 given: nothing to name
        // Read line by line instead of through CsvRows, whose std::map would sort the labels and
        // hide the order of the rows. As each band is expected once, a single file must not be
        // followed by a table of all files, which would repeat them.
        std::vector<std::string> maps, bands;
        for (const std::string& line : Lines(run.out)) {
            const std::vector<std::string> f = Fields(line);
            if (f[1] == "map") {
                maps.push_back(f[2]);
                EXPECT_EQ(std::stoul(f[3]), c.rowsPerMap * 72);
                EXPECT_EQ(f[10], "70");
                EXPECT_EQ(f[11], "given");
            }
            if (f[1] == "lat_band") bands.push_back(f[2]);
        }
        ASSERT_EQ(maps.size(), c.maps);
        EXPECT_EQ(maps.front(), c.first);
        EXPECT_EQ(maps.back(), c.last);
        EXPECT_EQ(bands, c.bands);
    }
}

TEST_F(Compare, JsonHoldsEveryTableWithItsF107) {
    const ProgramRun run = Run({kCode, kEsa, "--format", "json", "--max-lat", "60"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const nlohmann::json out = nlohmann::json::parse(run.out);
    EXPECT_EQ(out["coefficients"], kCoefficients);
    EXPECT_EQ(out["max_lat"], 60.0);
    EXPECT_TRUE(out["from"].is_null());
    EXPECT_TRUE(out["to"].is_null());
    ASSERT_EQ(out["files"].size(), 2u);
    const std::vector<std::string> statistics = {"nodes",
                                                 "rms",
                                                 "bias",
                                                 "median_relative_error_percent",
                                                 "relative_excluded",
                                                 "p95_abs_error",
                                                 "mean_observed"};
    auto expectStatistics = [&](const nlohmann::json& entry) {
        for (const std::string& name : statistics) EXPECT_TRUE(entry.contains(name)) << name;
    };
    std::size_t nodes = 0;
    // Index and map count of each file: CODE has a map every hour and ESA every 2 hours, both ends
    // of the day included, hence 25 and 13.
    for (const auto& [index, maps] : {std::pair{0, 25}, std::pair{1, 13}}) {
        const nlohmann::json& file = out["files"][index];
        EXPECT_EQ(file["file"], index == 0 ? kCode : kEsa);
        EXPECT_EQ(file["map_count"], maps);
        EXPECT_EQ(file["first_epoch"], "2020-01-08T00:00:00Z");
        EXPECT_EQ(file["last_epoch"], "2020-01-09T00:00:00Z");
        EXPECT_EQ(file["missing_nodes"], 0);
        ASSERT_EQ(file["f107"].size(), 2u);
        EXPECT_EQ(file["f107"][0]["date"], "2020-01-08");
        // An exact comparison of doubles: the float 69.2 widened to double is about 69.199997 and
        // would fail, so the JSON has to carry the short decimal.
        EXPECT_EQ(file["f107"][0]["value"], 69.2);
        EXPECT_EQ(file["f107"][0]["kind"], "81day");
        EXPECT_EQ(file["f107"][0]["what"], "the 81-day mean of 2020-01-08");
        EXPECT_EQ(file["f107"][1]["value"], 69.3);
        expectStatistics(file["all"]);
        // A limit of 60 degrees gives 120 / 2.5 + 1 = 49 rows.
        EXPECT_EQ(file["all"]["nodes"], maps * 49 * 72);
        nodes += file["all"]["nodes"].get<std::size_t>();
        ASSERT_EQ(file["by_map"].size(), static_cast<std::size_t>(maps));
        EXPECT_EQ(file["by_map"][1]["epoch"],
                  index == 0 ? "2020-01-08T01:00:00Z" : "2020-01-08T02:00:00Z");
        EXPECT_EQ(file["by_map"][1]["f107"], 69.2);
        EXPECT_EQ(file["by_map"][1]["f107_kind"], "81day");
        expectStatistics(file["by_map"][1]);
        ASSERT_EQ(file["by_lat_band"].size(), 7u);  // -70..-50 holds -60 only
        EXPECT_EQ(file["by_lat_band"][0]["lat_min"], -70.0);
        EXPECT_EQ(file["by_lat_band"][0]["lat_max"], -50.0);
        // Four rows fall into the band under the limit of 60: -60, -57.5, -55 and -52.5. The edge
        // -50 belongs to the next band.
        EXPECT_EQ(file["by_lat_band"][0]["nodes"], maps * 4 * 72);
        ASSERT_EQ(file["by_local_time"].size(), 2u);
        EXPECT_EQ(file["by_local_time"][0]["local_time"], "day");
        EXPECT_EQ(file["by_local_time"][1]["local_time"], "night");
    }
    const nlohmann::json& all = out["all_files"];
    EXPECT_EQ(all["file_count"], 2);
    EXPECT_EQ(all["map_count"], 38);
    // The sum gathered over the files, so the joint table neither drops nor repeats a node.
    EXPECT_EQ(all["all"]["nodes"], nodes);
    ASSERT_EQ(all["by_ut"].size(), 24u);  // the 24:00 maps are UT 00:00
    EXPECT_EQ(all["by_ut"][0]["ut"], "00:00");
    // Both files have a map at 00:00 on the 8th and on the 9th, which makes four maps for this
    // hour. At 01:00 only CODE has one.
    EXPECT_EQ(all["by_ut"][0]["nodes"], 4 * 49 * 72);
    EXPECT_EQ(all["by_ut"][1]["nodes"], 49 * 72);

    // A given F10.7 is no table's.
    const ProgramRun given = Run({kEsa, "--format", "json", "--f107", "70.5"});
    ASSERT_EQ(given.exitStatus, 0) << given.err;
    EXPECT_EQ(given.err, "");
    const nlohmann::json f107 = nlohmann::json::parse(given.out)["files"][0]["f107"];
    // Still one entry per date of the maps, although the given value is the same for both.
    ASSERT_EQ(f107.size(), 2u);
    EXPECT_EQ(f107[0]["value"], 70.5);
    EXPECT_EQ(f107[0]["kind"], "given");
    EXPECT_FALSE(f107[0].contains("what"));
}

// --digits rounds the TEC columns of the nodes' file and the statistics of --format csv alone:
// time, lat, lon, counts and the F10.7 as without it.
TEST_F(Compare, DigitsRoundTheTecOfTheNodesAndTheStatistics) {
    const ProgramRun fullRun = Run({kEsa, "--output", "full.csv", "--format", "csv"});
    ASSERT_EQ(fullRun.exitStatus, 0) << fullRun.err;
    const ProgramRun run = Run({kEsa, "--output", "short.csv", "--format", "csv", "--digits", "3"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> fullTable = Lines(fullRun.out), table = Lines(run.out);
    // Both runs must give the same rows, because the loop compares them by position.
    ASSERT_EQ(table.size(), fullTable.size());
    EXPECT_EQ(table[0], fullTable[0]);
    for (std::size_t i = 1; i < table.size(); ++i) {
        const std::vector<std::string> f = Fields(fullTable[i]), r = Fields(table[i]);
        ASSERT_EQ(r.size(), f.size()) << table[i];
        for (std::size_t column = 0; column < f.size(); ++column) {
            // rms, bias, median_relative_error_percent, p95_abs_error, mean_observed
            const bool statistic =
                column == 4 || column == 5 || column == 6 || column == 8 || column == 9;
            // An empty statistic has no number to round and must stay empty; the other columns
            // must be the same text in both runs.
            if (!statistic || f[column].empty()) {
                EXPECT_EQ(r[column], f[column]) << table[i];
                continue;
            }
            // The expected text is made by rounding the number of the full run, so the test shows
            // which columns --digits reaches and that nothing else about them changes.
            EXPECT_EQ(r[column], FormatResultText(ParseFloatText(f[column], '.'), '.', 3))
                << fullTable[i];
        }
    }
    const std::vector<std::string> full = Lines(ReadText(directory_ / "full.csv"));
    const std::vector<std::string> rounded = Lines(ReadText(directory_ / "short.csv"));
    ASSERT_EQ(rounded.size(), full.size());
    EXPECT_EQ(rounded[0], full[0]);
    std::size_t shortened = 0;
    for (std::size_t i = 1; i < full.size(); ++i) {
        const std::vector<std::string> f = Fields(full[i]), r = Fields(rounded[i]);
        ASSERT_EQ(r.size(), f.size()) << rounded[i];
        for (std::size_t column = 0; column < 3; ++column) EXPECT_EQ(r[column], f[column]);
        // From column 3 on everything is a number or empty. This holds because one file is
        // compared: with several, the last column would be a path.
        for (std::size_t column = 3; column < f.size(); ++column) {
            if (f[column].empty()) {
                EXPECT_EQ(r[column], "");
                continue;
            }
            const long double value = ParseFloatText(f[column], '.');
            EXPECT_EQ(r[column], FormatResultText(value, '.', 3)) << full[i];
            // Adds 1 where the text changed. A row can add more than one, since the model's value
            // and the difference are separate columns, so the total can exceed the number of rows.
            shortened += r[column] != f[column];
        }
    }
    EXPECT_GT(shortened, full.size());  // the model's values have more than 3 digits
}

TEST_F(Compare, TablesAreTheSameOnAnyNumberOfThreads) {
    const ProgramRun one =
        Run({kEsa, kCode, "--format", "csv", "--threads", "1", "--output", "one.csv"});
    const ProgramRun three =
        Run({kEsa, kCode, "--format", "csv", "--threads", "3", "--output", "three.csv"});
    ASSERT_EQ(one.exitStatus, 0) << one.err;
    ASSERT_EQ(three.exitStatus, 0) << three.err;
    // Compared as whole text, so the order of the rows and the last digit of each sum must not
    // depend on how the work is shared out.
    EXPECT_EQ(one.out, three.out);
    EXPECT_EQ(ReadText(directory_ / "one.csv"), ReadText(directory_ / "three.csv"));
    EXPECT_EQ(Lines(one.out)[0],
              "file,group,label,nodes,rms,bias,median_relative_error_percent,relative_excluded,"
              "p95_abs_error,mean_observed,f107,f107_kind");
    // The heading, then for each table one row for all nodes, the maps or hours, 7 bands and 2
    // halves of the day: 1 + 23 + 35 + 34 = 93 lines.
    EXPECT_EQ(Lines(one.out).size(), 1u + (1 + 13 + 7 + 2) + (1 + 25 + 7 + 2) + (1 + 24 + 7 + 2));
}

TEST_F(Compare, TextHasATablePerFileAndOneOfAll) {
    const ProgramRun run = Run({kEsa, kCode});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // A heading is known by its colon followed by a space. The times in the rows have a digit
    // after their colon, so the count of 3 below also means that no other line has this form.
    std::vector<std::string> headings;
    for (const std::string& line : Lines(run.out))
        if (line.find(": ") != std::string::npos) headings.push_back(line);
    ASSERT_EQ(headings.size(), 3u);
    EXPECT_EQ(headings[0], kEsa +
                               ": 13 maps, 2020-01-08 00:00 to 2020-01-09 00:00 UTC, |lat| <= "
                               "70, model " +
                               kCoefficients);
    EXPECT_TRUE(headings[1].starts_with(kCode + ": 25 maps"));
    EXPECT_TRUE(headings[2].starts_with("all 2 files: 38 maps"));
    // Times of day appear in the table of all files and full epochs in the tables of single files;
    // each search begins with a line break to match at the start of a row.
    EXPECT_NE(run.out.find("\nUT 23:00 "), std::string::npos);
    EXPECT_NE(run.out.find("\n2020-01-08 22:00 "), std::string::npos);
}

// Where a picture's map puts a place: the map of |lat| <= 70 fills x 70 to 1050 of the 1200 x
// 660 picture, degrees square, centred in y 56 to 614.
QPoint PixelOf(double latitude, double longitude) {
    // The height comes to 381.1 pixels and the top to 144.4. Latitude 35 at longitude 90 is then x
    // = 70 + 0.75 * 980 = 805 and y = 144.4 + 0.25 * 381.1, cut to 239. If the layout of the
    // pictures changes, these numbers must change with it, or the colours are read at the wrong
    // places.
    const double height = 980.0 * 140 / 360, top = 56 + (558 - height) / 2;
    return {static_cast<int>(70 + (longitude + 180) / 360 * 980),
            static_cast<int>(top + (70 - latitude) / 140 * height)};
}

TEST_F(Compare, PicturesAreDifferenceMapsOfEachMap) {
    // Made beforehand because the program does not create it: a folder that does not exist is one
    // of the errors tested below.
    std::filesystem::create_directory(directory_ / "pictures");
    const ProgramRun run = Run({kEsa, "--from", "2020-01-08T10:00Z", "--to", "2020-01-08T12:00Z",
                                "--png-dir", "pictures", "--output", "nodes.csv"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ / "pictures"))
        names.push_back(entry.path().filename().string());
    // A directory iterator returns its entries in no set order, so the names are sorted before
    // being compared.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"esag0080.20i_2020-01-08_1000.png",
                                               "esag0080.20i_2020-01-08_1200.png"}));
    // At the nodes of the largest differences the diverging scale is red where the model is
    // above the observations and blue where below (a coastline may cover a few).
    struct Difference {
        double value;
        std::string time;
        double lat, lon;
    };
    std::vector<Difference> differences;
    const std::vector<std::string> lines = Lines(ReadText(directory_ / "nodes.csv"));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        // Off the frame and the Antarctic coast at the map's edges.
        if (std::fabs(std::stod(f[1])) <= 60)
            differences.push_back({std::stod(f[5]), f[0], std::stod(f[1]), std::stod(f[2])});
    }
    // Ascending, so the strongest underestimates of the model stand at the front and the strongest
    // overestimates at the back.
    std::sort(differences.begin(), differences.end(),
              [](const Difference& a, const Difference& b) { return a.value < b.value; });
    const QImage at10(QString::fromStdString(
        (directory_ / "pictures" / "esag0080.20i_2020-01-08_1000.png").string()));
    const QImage at12(QString::fromStdString(
        (directory_ / "pictures" / "esag0080.20i_2020-01-08_1200.png").string()));
    // An image that failed to load has size 0 x 0, so this also catches a missing or unreadable
    // picture before a pixel is asked for.
    ASSERT_EQ(at10.size(), QSize(1200, 660));
    ASSERT_EQ(at12.size(), QSize(1200, 660));
    int reddish = 0, bluish = 0;
    constexpr int kEach = 30;
    for (int i = 0; i < kEach; ++i) {
        for (const bool highest : {false, true}) {
            // Counts inwards from the end that is being tested, so i = 0 is the most extreme
            // difference of that sign.
            const Difference& d = differences[highest ? differences.size() - 1 - i : i];
            // Two choices are enough, as --from and --to leave only the maps of 10:00 and 12:00 in
            // the nodes' file.
            const QImage& picture = d.time == "2020-01-08T10:00:00Z" ? at10 : at12;
            const QColor colour = picture.pixelColor(PixelOf(d.lat, d.lon));
            // The margin of 40 between the channels keeps a pale or grey pixel from counting as
            // coloured.
            if (highest) reddish += colour.red() > colour.blue() + 40;
            if (!highest) bluish += colour.blue() > colour.red() + 40;
        }
    }
    // Up to 4 of the 30 pixels may miss, which leaves room for the coastlines drawn over the map.
    EXPECT_GE(reddish, kEach - 4);
    EXPECT_GE(bluish, kEach - 4);
    EXPECT_GT(differences.back().value, 5);  // so there is colour to see
    EXPECT_LT(differences.front().value, -5);
}

// ---- the model's own maps, and errors ----

class CompareFixtures : public Compare {
protected:
    // A day of the model's own maps in IONEX (0.1 TECU), of a date beyond the F10.7 table.
    std::string ModelFile() {
        // A step of 6 hours writes the maps of 00, 06, 12, 18 and 24 UT. The F10.7 has to be
        // given, here and to compare, because the table has none for this date.
        const ProgramRun written =
            test::RunProgram(ORVANE_BINARY,
                             {"ionex", "--date", "2030-01-01", "--f107", "100", "--interval", "6",
                              "--coefficients", kCoefficients, "--output", "model.inx"},
                             directory_.Path());
        EXPECT_EQ(written.exitStatus, 0) << written.err;
        return (directory_ / "model.inx").string();
    }

    // Every line of map values with each value 9999.
    static std::string ReplaceValues(const std::string& text) {
        std::string out;
        for (const std::string& line : Lines(text)) {
            // A line made up only of blanks, minus signs and digits is taken for map values. The
            // header and epoch lines carry a label in letters and so pass through unchanged.
            const bool values = line.find_first_not_of(" -0123456789") == std::string::npos;
            if (values) {
                std::string missing;
                // IONEX writes map values in fields of 5 characters, and 9999 marks a value that
                // is not available. A full line of 80 characters becomes 16 such fields.
                for (std::size_t i = 0; i + 5 <= line.size(); i += 5) missing += " 9999";
                out += missing + '\n';
            } else {
                out += line + '\n';
            }
        }
        return out;
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the contents are on
        // disk before the path is returned. Binary mode keeps the line ends as they are in the
        // text.
        std::ofstream(directory_ / name, std::ios::binary) << text;
        return (directory_ / name).string();
    }
};

TEST_F(CompareFixtures, TheModelsOwnMapsDifferOnlyByTheirRounding) {
    // The file's last map, 00:00 of the next day, is the model at UT 24 of the day before;
    // compare takes the next day's date for it, as it does for any map of 00:00.
    const ProgramRun run =
        Run({ModelFile(), "--f107", "100", "--format", "json", "--to", "2030-01-01T18:00Z"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const nlohmann::json all = nlohmann::json::parse(run.out)["files"][0]["all"];
    // Four maps, 00, 06, 12 and 18 UT: --to stops before the closing map of the next day.
    EXPECT_EQ(all["nodes"], 4 * 57 * 72);
    // Values written to 0.1 TECU: the rounding error is at most 0.05, about 0.029 RMS.
    EXPECT_LT(all["rms"].get<double>(), 0.035);
    // Rounding goes up about as often as down, so the errors nearly cancel in the mean; a larger
    // bias would point to a shift in the inputs or to values being cut off instead of rounded.
    EXPECT_LT(std::fabs(all["bias"].get<double>()), 0.005);
    EXPECT_LE(all["p95_abs_error"].get<double>(), 0.0500001);
}

TEST_F(CompareFixtures, ErrorsAreNamed) {
    const std::string model = ModelFile();
    std::string plain;
    {
        formats::GzipInputFile in(kEsa, "IONEX file");
        // Unpacked in memory, so that the damaged copies below are plain text and their faults lie
        // in the IONEX content and not in the compression.
        plain.assign(std::istreambuf_iterator<char>(in.Stream()), {});
    }
    const std::string truncated = WriteFile("truncated.inx", plain.substr(0, plain.size() / 2));
    // The replacement is as long as the label it replaces, so the columns of the line stay where
    // they were and only the label is unknown. Just the first one is changed.
    const std::string broken = WriteFile(
        "broken.inx", std::regex_replace(plain, std::regex("END OF TEC MAP"), "END OF TECMAP ",
                                         std::regex_constants::format_first_only));
    const std::string notIonex = WriteFile("table.csv", "date,f107\n2020-01-08,70\n");
    // A well-formed file in which every node lacks a value, so reading it succeeds and the error
    // comes from having nothing to compare.
    const std::string missing = WriteFile("missing.inx", ReplaceValues(ReadText(model)));
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string message;  // a part of the one line on stderr
    };
    // Status 2 goes with arguments that cannot be used as given, among them a time range that
    // selects no map; status 1 with a file or folder that cannot be opened, read or written, or a
    // file without usable values. Several cases differ only in which of two inputs is at fault,
    // and the message has to name the right one.
    const Case cases[] = {
        {{"no-such.inx"}, 1, "Cannot open IONEX file 'no-such.inx'"},
        {{truncated}, 1, "IONEX file '" + truncated + "'"},
        {{broken}, 1, "IONEX file '" + broken + "' line "},
        {{notIonex}, 1, "this is not an IONEX file"},
        {{kEsa, notIonex}, 1, "IONEX file '" + notIonex + "' line 1"},
        {{missing, "--f107", "100"}, 1, "has no observed value at the nodes selected"},
        {{model}, 2, "--f107 is needed: 2030-01-01 is after"},
        {{kEsa, "--from", "2021-01-01T00:00Z"},
         2,
         "IONEX file '" + kEsa +
             "' has no map from 2021-01-01 00:00:00 (its maps run from "
             "2020-01-08 00:00:00 to 2020-01-09 00:00:00)"},
        {{kEsa, "--to", "2019-12-31T23:00Z"}, 2, "has no map up to 2019-12-31 23:00:00"},
        {{kEsa, "--from", "2020-01-08T12:00Z", "--to", "2020-01-08T11:00Z"},
         2,
         "--to: 2020-01-08T11:00Z is before --from 2020-01-08T12:00Z"},
        {{kEsa, "--from", "2020-01-08"}, 2, "--from: '2020-01-08' is not an ISO 8601 time"},
        {{kEsa, "--max-lat", "91"}, 2, "--max-lat: 91 is not a latitude from 0 to 90 degrees"},
        {{kEsa, "--max-lat", "-1"}, 2, "--max-lat: -1 is not a latitude from 0 to 90 degrees"},
        {{kEsa, "--max-lat", "nan"}, 2, "--max-lat"},
        {{kEsa, "--max-lat", "x"}, 2, "--max-lat: 'x' is not a valid floating point value"},
        {{kEsa, "--format", "xml"}, 2, "--format"},
        {{}, 2, "an observed IONEX file is needed"},
        {{kEsa, "--output", kEsa}, 2, "is the input file"},
        {{kEsa, "--output", "-"}, 2, "--output names the file of the per-node differences"},
        {{kEsa, "--tec-max", "5"}, 2, "are for the pictures of --png-dir"},
        {{kEsa, kEsa, "--png-dir", "."}, 2, "would name their pictures alike"},
        {{kEsa, "--png-dir", ".", "--tec-min", "-2", "--tec-max", "3"}, 2, "centred on 0"},
        {{kEsa, "--f107", "abc"}, 2, "--f107"},
        {{kEsa, "--png-dir", "no-such-folder"}, 1, "--png-dir: 'no-such-folder' is no folder"},
        {{kEsa, "--output", "no-such-folder/nodes.csv"},
         1,
         "cannot write output file 'no-such-folder/nodes.csv'"},
        {{kEsa, "--threads", "0"}, 2, "--threads"},
        {{kEsa, "--digits", "4"},
         2,
         "--digits is for the numbers of --format csv and of the nodes'"},
        {{kEsa, "--format", "json", "--digits", "4"}, 2, "--digits is for the numbers of"},
        {{kEsa, "--output", "nodes.csv", "--digits", "18"}, 2, "--digits: '18'"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.arguments);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // One line only: no F10.7 notice or second error may come along with it. Standard output
        // stays empty, so a failed run cannot be taken for a table.
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The case with --output - must be refused before anything is written, and must not leave a
    // file of that name in the working directory.
    EXPECT_FALSE(std::filesystem::exists(directory_ / "-"));
}

}  // namespace
}  // namespace orvane
