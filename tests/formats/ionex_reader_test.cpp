#include "formats/ionex_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/ionex_writer.h"
#include "platform/exceptions.h"
#include "support/coefficient_fixture.h"

namespace orvane::formats {
namespace {

using Lines = std::vector<std::string>;

const std::string kObservedDir = std::string(ORVANE_TEST_DATA_DIR) + "/observed/";

// ---- a small file as ORVANE writes it, with RMS maps after the TEC maps as analysis centres
// add them: latitudes 10, 0, -10; longitudes 0 to 40 by 10; two maps an hour apart.

IonexHeader SmallHeader() {
    IonexHeader header;
    header.program = "ORVANE 4";
    header.runBy = "test";
    header.creationDate = "08-JAN-20 12:00";
    header.description = {"A small file for the reader's tests."};
    header.comments = {"TEC values in 0.1 TECU; 9999 if no value available"};
    header.firstEpoch.date = {2020, 1, 8};
    header.intervalSeconds = 3600;
    header.mapCount = 2;
    header.latitude = {10.0, -10.0, -10.0};
    header.longitude = {0.0, 40.0, 10.0};
    return header;
}

double SmallTec(int map, std::size_t row, std::size_t column) {
    return 1.0 + 10.0 * map + 2.0 * static_cast<double>(row) + 0.1 * static_cast<double>(column);
}

double SmallRms(int map, std::size_t row, std::size_t column) {
    return 0.5 + 0.1 * map + 0.2 * static_cast<double>(row) + 0.1 * static_cast<double>(column);
}

std::string MapText(const IonexHeader& header, int map,
                    double (*value)(int, std::size_t, std::size_t)) {
    std::vector<long double> values;
    for (std::size_t row = 0; row < header.latitude.NodeCount(); ++row)
        for (std::size_t column = 0; column < header.longitude.NodeCount(); ++column)
            values.push_back(value(map, row, column));
    return IonexMapText(header, map, values);
}

// The RMS map: the same block under the labels of an RMS map.
std::string RmsMapText(const IonexHeader& header, int map) {
    std::string text = MapText(header, map, SmallRms);
    for (std::size_t at; (at = text.find("OF TEC MAP")) != std::string::npos;)
        text.replace(at, 10, "OF RMS MAP");
    return text;
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string JoinLines(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

Lines SmallFile(const IonexHeader& header = SmallHeader()) {
    std::string text = IonexHeaderText(header);
    for (int map = 0; map < header.mapCount; ++map) text += MapText(header, map, SmallTec);
    for (int map = 0; map < header.mapCount; ++map) text += RmsMapText(header, map);
    return SplitLines(text + IonexEndText());
}

std::string LabelOf(const std::string& line) {
    if (line.size() <= 60) return "";
    std::string label = line.substr(60);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

// The index of the `nth` line (from 0) whose label is `label`.
std::size_t IndexOf(const Lines& lines, const std::string& label, int nth = 0) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (LabelOf(lines[i]) == label && nth-- == 0) return i;
    }
    ADD_FAILURE() << "no line " << label;
    return 0;
}

// A record of that content and label, as IONEX lays it out.
std::string Record(const std::string& content, const std::string& label) {
    std::string line = content;
    line.resize(60, ' ');
    return line + label;
}

void SetContent(Lines& lines, const std::string& label, const std::string& content, int nth = 0) {
    std::string& line = lines[IndexOf(lines, label, nth)];
    line = Record(content, LabelOf(line));
}

IonexFile ReadText(const std::string& text, uint64_t limit = kIonexTextLimitBytes) {
    std::istringstream in(text);
    return ReadIonex(in, "small.inx", limit);
}

std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

std::vector<unsigned char> Gzipped(const std::string& text) {
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(text.size())) + 64);
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// ---- the two real files

struct ObservedNode {
    std::size_t map;
    double latitude, longitude;
    double tec, rms;  // TECU, as read by hand from the text (values in 0.1 TECU)
};

struct ObservedFile {
    const char* file;
    const char* program;
    const char* runBy;
    const char* date;
    const char* system;
    int maps;
    int interval;
    int stations, satellites;
    std::size_t descriptions;
    std::vector<ObservedNode> nodes;
};

const ObservedFile kObservedFiles[] = {
    {"codg0080.20i.gz",
     "ADDNEQ2 V5.3",
     "AIUB",
     "12-JAN-20 20:15",
     "GNSS",
     25,
     3600,
     264,
     54,
     35,
     {{0, 87.5, -180, 0.5, 1.3},     // lines 649-650 and 11374-11375 of the text
      {12, 0, 0, 21.2, 1.1},         // lines 6010 and 16735: 12:00 UT at the equator
      {24, -87.5, 180, 7.8, 1.0}}},  // the last node of the last map, and of the file
    {"esag0080.20i.gz",
     "PAR2IONEX",
     "ESA/ESOC",
     "11-JAN-20 22:57",
     "GPS",
     13,
     7200,
     300,
     53,
     2,
     {{6, 0, 0, 21.1, 0.2},   // lines 3444 and 9021
      {6, 40, 10, 7.9, 0.1},  // lines 3348 and 8925
      {12, -87.5, 180, 6.8, 0.2}}},
};

std::size_t NodeOf(const IonexAxis& axis, double value) {
    return static_cast<std::size_t>(std::llround((value - axis.first) / axis.step));
}

TEST(IonexReader, ReadsTheObservedFilesOfTwoCentres) {
    for (const ObservedFile& expected : kObservedFiles) {
        SCOPED_TRACE(expected.file);
        const IonexFile file = ReadIonexFile(kObservedDir + expected.file);
        const IonexFileHeader& h = file.header;
        EXPECT_EQ(h.version, "1.0");
        EXPECT_EQ(h.program, expected.program);
        EXPECT_EQ(h.runBy, expected.runBy);
        EXPECT_EQ(h.creationDate, expected.date);
        EXPECT_EQ(h.system, expected.system);
        EXPECT_EQ(h.firstEpoch.Text(), "2020-01-08 00:00:00");
        EXPECT_EQ(h.lastEpoch.Text(), "2020-01-09 00:00:00");
        EXPECT_EQ(h.intervalSeconds, expected.interval);
        EXPECT_EQ(h.mapCount, expected.maps);
        EXPECT_EQ(h.mappingFunction, "NONE");
        EXPECT_EQ(h.elevationCutoff, 10.0);
        EXPECT_EQ(h.observablesUsed, "One-way carrier phase leveled to code");
        EXPECT_EQ(h.stationCount, expected.stations);
        EXPECT_EQ(h.satelliteCount, expected.satellites);
        EXPECT_EQ(h.baseRadius, 6371.0);
        EXPECT_EQ(h.height, 450.0);
        EXPECT_EQ(h.exponent, -1);
        EXPECT_EQ(h.description.size(), expected.descriptions);
        EXPECT_EQ(h.latitude.first, 87.5);
        EXPECT_EQ(h.latitude.last, -87.5);
        EXPECT_EQ(h.latitude.step, -2.5);
        EXPECT_EQ(h.longitude.first, -180.0);
        EXPECT_EQ(h.longitude.last, 180.0);
        EXPECT_EQ(h.longitude.step, 5.0);
        ASSERT_EQ(file.maps.size(), static_cast<std::size_t>(expected.maps));
        EXPECT_TRUE(file.HasRms());
        for (std::size_t i = 0; i < file.maps.size(); ++i) {
            const IonexMap& map = file.maps[i];
            EXPECT_EQ(map.epoch.Text(),
                      AddSeconds({2020, 1, 8}, static_cast<int64_t>(i) * expected.interval).Text());
            ASSERT_EQ(map.tec.size(), 71u * 73u);
            ASSERT_EQ(map.rms.size(), 71u * 73u);
            for (std::size_t node = 0; node < map.tec.size(); ++node) {
                // The days of solar minimum: no node is missing, none above 40 TECU.
                ASSERT_TRUE(map.tec[node] >= 0 && map.tec[node] < 40) << i << " " << node;
                ASSERT_TRUE(map.rms[node] >= 0 && map.rms[node] < 10) << i << " " << node;
            }
        }
        for (const ObservedNode& node : expected.nodes) {
            const std::size_t index = file.NodeIndex(NodeOf(h.latitude, node.latitude),
                                                     NodeOf(h.longitude, node.longitude));
            EXPECT_EQ(file.maps[node.map].tec[index], node.tec) << node.map;  // 10^-1 applied
            EXPECT_EQ(file.maps[node.map].rms[index], node.rms) << node.map;
        }
    }
}

// ---- files that ORVANE writes, read back

struct WrittenGrid {
    const char* what;
    IonexAxis latitude, longitude;
};

const WrittenGrid kWrittenGrids[] = {
    {"the usual global grid", {87.5, -87.5, -2.5}, {-180.0, 180.0, 5.0}},
    {"latitudes rising, longitudes 0 to 355", {-60.0, 60.0, 10.0}, {0.0, 355.0, 5.0}},
    {"longitudes falling", {30.0, -30.0, -5.0}, {40.0, -20.0, -2.5}},
};

// TEC of a place that any of the grids can hold to 0.1 TECU.
double PlaceTec(int map, double latitude, double longitude) {
    return std::round(10.0 * (20.0 + map + 0.1 * latitude + 0.05 * longitude)) / 10.0;
}

TEST(IonexReader, ReadsBackWhatOrvaneWrites) {
    test::TemporaryDirectory directory;
    for (const WrittenGrid& grid : kWrittenGrids) {
        SCOPED_TRACE(grid.what);
        IonexHeader written = SmallHeader();
        written.mapCount = 3;
        written.intervalSeconds = 7200;
        written.height = 350.0;
        written.baseRadius = 6378.0;
        written.elevationCutoff = 5.0;
        written.latitude = grid.latitude;
        written.longitude = grid.longitude;
        std::string text = IonexHeaderText(written);
        for (int map = 0; map < written.mapCount; ++map) {
            std::vector<long double> values;
            for (std::size_t row = 0; row < grid.latitude.NodeCount(); ++row)
                for (std::size_t column = 0; column < grid.longitude.NodeCount(); ++column)
                    values.push_back(
                        PlaceTec(map, grid.latitude.Node(row), grid.longitude.Node(column)));
            text += IonexMapText(written, map, values);
        }
        text += IonexEndText();
        const std::string name = (directory / "maps.dat").string();  // read by content
        test::WriteBytes(name, {text.begin(), text.end()});

        const IonexFile file = ReadIonexFile(name);
        EXPECT_EQ(file.name, name);
        const IonexFileHeader& h = file.header;
        EXPECT_EQ(h.version, "1.0");
        EXPECT_EQ(h.program, "ORVANE 4");
        EXPECT_EQ(h.runBy, "test");
        EXPECT_EQ(h.creationDate, "08-JAN-20 12:00");
        EXPECT_EQ(h.system, "MIX");
        EXPECT_EQ(h.description, written.description);
        EXPECT_EQ(h.comments, written.comments);
        EXPECT_EQ(h.lastEpoch.Text(), "2020-01-08 04:00:00");
        EXPECT_EQ(h.mappingFunction, "NONE");
        EXPECT_EQ(h.observablesUsed, "");
        EXPECT_EQ(h.stationCount, std::nullopt);
        EXPECT_EQ(h.height, 350.0);
        EXPECT_EQ(h.baseRadius, 6378.0);
        EXPECT_EQ(h.elevationCutoff, 5.0);
        EXPECT_EQ(h.latitude.first, grid.latitude.first);
        EXPECT_EQ(h.latitude.step, grid.latitude.step);
        EXPECT_EQ(h.longitude.last, grid.longitude.last);
        EXPECT_EQ(h.longitude.step, grid.longitude.step);
        EXPECT_FALSE(file.HasRms());
        ASSERT_EQ(file.maps.size(), 3u);
        for (int map = 0; map < 3; ++map) {
            EXPECT_EQ(file.maps[map].epoch.Text(), IonexEpoch(written, map).Text());
            EXPECT_TRUE(file.maps[map].rms.empty());
            for (std::size_t row = 0; row < file.Rows(); ++row)
                for (std::size_t column = 0; column < file.Columns(); ++column)
                    ASSERT_EQ(file.maps[map].tec[file.NodeIndex(row, column)],
                              PlaceTec(map, grid.latitude.Node(row), grid.longitude.Node(column)))
                        << map << " " << row << " " << column;
        }
        // The text a header of the file writes again is the header it was read from.
        IonexHeader again = h;
        EXPECT_EQ(IonexHeaderText(again), IonexHeaderText(written));
    }
}

// ---- what real writers do beyond the letter of the format

struct Quirk {
    const char* what;
    std::function<void(Lines&)> change;
    std::function<void(const IonexFile&)> check;
};

void ExpectSmallValues(const IonexFile& file) {
    ASSERT_EQ(file.maps.size(), 2u);
    for (int map = 0; map < 2; ++map)
        for (std::size_t row = 0; row < 3; ++row)
            for (std::size_t column = 0; column < 5; ++column) {
                EXPECT_DOUBLE_EQ(file.maps[map].tec[file.NodeIndex(row, column)],
                                 SmallTec(map, row, column));
                ASSERT_EQ(file.maps[map].rms.size(), 15u);
                EXPECT_DOUBLE_EQ(file.maps[map].rms[file.NodeIndex(row, column)],
                                 SmallRms(map, row, column));
            }
}

std::string Lowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

const Quirk kQuirks[] = {
    {"the date of PGM / RUN BY / DATE runs into the label",
     [](Lines& lines) {
         lines[IndexOf(lines, "PGM / RUN BY / DATE")] =
             "Bernese GNSS Softw  AIUB                2020-01-12 20:15:00 UTCPGM / RUN BY / DATE";
     },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.program, "Bernese GNSS Softw");
         EXPECT_EQ(file.header.runBy, "AIUB");
         EXPECT_EQ(file.header.creationDate, "2020-01-12 20:15:00 UTC");
         ExpectSmallValues(file);
     }},
    {"trailing blanks and carriage returns",
     [](Lines& lines) {
         for (std::string& line : lines) line += "      \r";
     },
     ExpectSmallValues},
    {"everything in lower case",
     [](Lines& lines) {
         for (std::string& line : lines) line = Lowercase(line);
     },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.program, "orvane 4");
         EXPECT_EQ(file.header.mappingFunction, "NONE");
         ExpectSmallValues(file);
     }},
    {"the optional records and those that only describe the maps missing",
     [](Lines& lines) {
         for (const char* label :
              {"PGM / RUN BY / DATE", "DESCRIPTION", "COMMENT", "EXPONENT", "MAPPING FUNCTION",
               "ELEVATION CUTOFF", "OBSERVABLES USED", "MAP DIMENSION"})
             lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(IndexOf(lines, label)));
     },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.program, "");
         EXPECT_EQ(file.header.creationDate, "");
         EXPECT_TRUE(file.header.description.empty());
         EXPECT_TRUE(file.header.comments.empty());
         EXPECT_EQ(file.header.mappingFunction, "");
         EXPECT_EQ(file.header.elevationCutoff, 0.0);
         EXPECT_EQ(file.header.exponent, -1);
         ExpectSmallValues(file);
     }},
    {"records of other labels and an AUX DATA block in the header, comments among the maps",
     [](Lines& lines) {
         const auto end =
             lines.begin() + static_cast<std::ptrdiff_t>(IndexOf(lines, "END OF HEADER"));
         lines.insert(end, {Record("CC BY 4.0", "LICENSE OF USE"),
                            Record("DIFFERENTIAL CODE BIASES", "START OF AUX DATA"),
                            Record("   G01    -7.615     0.009", "PRN / BIAS / RMS"),
                            Record("a comment of the block", "COMMENT"),
                            Record("DIFFERENTIAL CODE BIASES", "END OF AUX DATA")});
         lines.insert(
             lines.begin() + static_cast<std::ptrdiff_t>(IndexOf(lines, "START OF TEC MAP", 1)),
             Record("between the maps", "COMMENT"));
         lines.insert(
             lines.begin() + static_cast<std::ptrdiff_t>(IndexOf(lines, "END OF TEC MAP", 1)),
             Record("inside a map", "COMMENT"));
     },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.comments.size(), 1u);
         ExpectSmallValues(file);
     }},
    {"EXPONENT -2 in the header, -1 in the second TEC map, and 9999 kept as no value",
     [](Lines& lines) {
         SetContent(lines, "EXPONENT", "    -2");
         lines.insert(lines.begin() +
                          static_cast<std::ptrdiff_t>(IndexOf(lines, "EPOCH OF CURRENT MAP", 1)) +
                          1,
                      Record("    -1", "EXPONENT"));
         std::string& values = lines[IndexOf(lines, "LAT/LON1/LON2/DLON/H") + 1];
         values.replace(10, 5, " 9999");  // map 1, latitude 10, longitude 20
     },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.exponent, -2);
         for (std::size_t column = 0; column < 5; ++column) {
             const double first = file.maps[0].tec[file.NodeIndex(0, column)];
             if (column == 2) {
                 EXPECT_TRUE(std::isnan(first));
             } else {
                 EXPECT_DOUBLE_EQ(first, SmallTec(0, 0, column) / 10);
             }
             EXPECT_DOUBLE_EQ(file.maps[1].tec[file.NodeIndex(0, column)], SmallTec(1, 0, column));
             EXPECT_DOUBLE_EQ(file.maps[1].rms[file.NodeIndex(0, column)],
                              SmallRms(1, 0, column) / 10);
         }
     }},
    {"version 1.1", [](Lines& lines) { lines[0].replace(0, 8, "     1.1"); },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.version, "1.1");
         ExpectSmallValues(file);
     }},
    {"INTERVAL 0: maps at any increasing epochs",
     [](Lines& lines) {
         SetContent(lines, "INTERVAL", "     0");
         SetContent(lines, "EPOCH OF LAST MAP", "  2020     1     8     0    45    30");
         SetContent(lines, "EPOCH OF CURRENT MAP", "  2020     1     8     0    45    30", 1);
         SetContent(lines, "EPOCH OF CURRENT MAP", "  2020     1     8     0    45    30", 3);
     },
     [](const IonexFile& file) {
         EXPECT_EQ(file.header.intervalSeconds, 0);
         EXPECT_EQ(file.maps[1].epoch.Text(), "2020-01-08 00:45:30");
         ExpectSmallValues(file);
     }},
    {"each RMS map right after its TEC map",
     [](Lines& lines) {
         const std::size_t rmsStart = IndexOf(lines, "START OF RMS MAP");
         const std::size_t rmsEnd = IndexOf(lines, "END OF RMS MAP");
         const Lines rms(lines.begin() + static_cast<std::ptrdiff_t>(rmsStart),
                         lines.begin() + static_cast<std::ptrdiff_t>(rmsEnd) + 1);
         lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(rmsStart),
                     lines.begin() + static_cast<std::ptrdiff_t>(rmsEnd) + 1);
         lines.insert(
             lines.begin() + static_cast<std::ptrdiff_t>(IndexOf(lines, "END OF TEC MAP")) + 1,
             rms.begin(), rms.end());
     },
     ExpectSmallValues},
    {"map values separated by blanks, out of their I5 columns",
     [](Lines& lines) { lines[IndexOf(lines, "LAT/LON1/LON2/DLON/H") + 1] = "10 11 12 13 14"; },
     ExpectSmallValues},
};

TEST(IonexReader, AcceptsWhatRealWritersDo) {
    for (const Quirk& quirk : kQuirks) {
        SCOPED_TRACE(quirk.what);
        Lines lines = SmallFile();
        quirk.change(lines);
        quirk.check(ReadText(JoinLines(lines)));
    }
}

// ---- what is refused, and where

// What the message says after "IONEX file 'small.inx' line N: ".
struct Fault {
    std::size_t line;
    std::string what;
};

struct Refusal {
    const char* what;
    std::function<Fault(Lines&)> spoil;  // changes the file and says where the fault is
};

auto At(Lines& lines, const std::string& label, int nth = 0) {
    return lines.begin() + static_cast<std::ptrdiff_t>(IndexOf(lines, label, nth));
}

std::size_t LineOf(const Lines& lines, const std::string& label, int nth = 0) {
    return IndexOf(lines, label, nth) + 1;
}

const Refusal kRefusals[] = {
    {"a file that is no IONEX",
     [](Lines& lines) {
         lines = {"date,f107", "2020-01-01,70"};
         return Fault{1,
                      "expected the record 'IONEX VERSION / TYPE' that begins an IONEX file, "
                      "found 'date,f107': this is not an IONEX file"};
     }},
    {"another version",
     [](Lines& lines) {
         lines[0].replace(0, 8, "     2.0");
         return Fault{1, "IONEX version 2.0 is not read: this reader takes versions 1.0 and 1.1"};
     }},
    {"another file type",
     [](Lines& lines) {
         lines[0][20] = 'O';
         return Fault{1,
                      "expected the file type 'I' (ionosphere maps) in column 21 of 'IONEX "
                      "VERSION / TYPE', found 'O'"};
     }},
    {"a header line without a label",
     [](Lines& lines) {
         lines.insert(lines.begin() + 2, "a line of no record");
         return Fault{3,
                      "expected a header record, with its label in columns 61-80, found 'a line "
                      "of no record'"};
     }},
    {"a header record twice",
     [](Lines& lines) {
         const std::size_t first = LineOf(lines, "LAT1 / LAT2 / DLAT");
         lines.insert(At(lines, "LAT1 / LAT2 / DLAT"), lines[first - 1]);
         return Fault{first + 1, "a second 'LAT1 / LAT2 / DLAT' record; the first is on line " +
                                     std::to_string(first)};
     }},
    {"a mandatory record missing",
     [](Lines& lines) {
         lines.erase(At(lines, "LON1 / LON2 / DLON"));
         return Fault{LineOf(lines, "END OF HEADER"),
                      "the header has no 'LON1 / LON2 / DLON' record, which every IONEX file "
                      "needs"};
     }},
    {"grid bounds not reached in whole steps",
     [](Lines& lines) {
         SetContent(lines, "LAT1 / LAT2 / DLAT", "    10.0 -10.0  -3.0");
         return Fault{LineOf(lines, "LAT1 / LAT2 / DLAT"),
                      "LAT1 / LAT2 / DLAT 10 to -10 by -3: the last node is not reached from "
                      "the first in whole steps (of at most 1e+07)"};
     }},
    {"latitudes beyond the poles",
     [](Lines& lines) {
         SetContent(lines, "LAT1 / LAT2 / DLAT", "    95.0 -95.0  -5.0");
         return Fault{LineOf(lines, "LAT1 / LAT2 / DLAT"),
                      "LAT1 / LAT2 / DLAT 95 to -95 by -5: latitudes lie from -90 to 90 degrees"};
     }},
    {"an epoch that is no time",
     [](Lines& lines) {
         SetContent(lines, "EPOCH OF FIRST MAP", "  2020    13     8     0     0     0");
         return Fault{LineOf(lines, "EPOCH OF FIRST MAP"),
                      "expected an epoch of six integers (year, month, day, hour, minute, "
                      "second) that name a real time, found '2020    13     8     0     0     0'"};
     }},
    {"a number of maps that the epochs do not give",
     [](Lines& lines) {
         SetContent(lines, "# OF MAPS IN FILE", "     3");
         return Fault{LineOf(lines, "# OF MAPS IN FILE"),
                      "# OF MAPS IN FILE 3 does not fit maps from 2020-01-08 00:00:00 to "
                      "2020-01-08 01:00:00 every 3600 s (INTERVAL)"};
     }},
    {"an exponent out of range",
     [](Lines& lines) {
         SetContent(lines, "EXPONENT", "    99");
         return Fault{LineOf(lines, "EXPONENT"),
                      "expected the exponent of the values, an integer from -20 to 20, found "
                      "'99'"};
     }},
    {"a file that ends inside its header",
     [](Lines& lines) {
         lines.resize(IndexOf(lines, "END OF HEADER"));
         return Fault{lines.size(), "the file ends inside its header, before 'END OF HEADER'"};
     }},
    {"maps before the end of the header",
     [](Lines& lines) {
         lines.erase(At(lines, "END OF HEADER"));
         return Fault{LineOf(lines, "START OF TEC MAP"),
                      "expected 'END OF HEADER' before 'START OF TEC MAP'"};
     }},
    {"an AUX DATA block without its end",
     [](Lines& lines) {
         lines.insert(At(lines, "END OF HEADER"),
                      Record("DIFFERENTIAL CODE BIASES", "START OF AUX DATA"));
         return Fault{LineOf(lines, "END OF HEADER"),
                      "expected 'END OF AUX DATA' of the block from line " +
                          std::to_string(LineOf(lines, "START OF AUX DATA")) +
                          " before 'END OF HEADER'"};
     }},
    {"TEC maps out of order",
     [](Lines& lines) {
         SetContent(lines, "START OF TEC MAP", "     2");
         return Fault{LineOf(lines, "START OF TEC MAP"),
                      "expected TEC map number 1 of 2, found number 2"};
     }},
    {"a map without its epoch",
     [](Lines& lines) {
         lines.erase(At(lines, "EPOCH OF CURRENT MAP"));
         return Fault{LineOf(lines, "LAT/LON1/LON2/DLON/H"),
                      "expected 'EPOCH OF CURRENT MAP' after 'START OF TEC MAP', found the "
                      "record 'LAT/LON1/LON2/DLON/H'"};
     }},
    {"a first map that is not at the first epoch",
     [](Lines& lines) {
         SetContent(lines, "EPOCH OF CURRENT MAP", "  2020     1     8     1     0     0");
         return Fault{LineOf(lines, "EPOCH OF CURRENT MAP"),
                      "the first map's epoch 2020-01-08 01:00:00 is not EPOCH OF FIRST MAP "
                      "2020-01-08 00:00:00"};
     }},
    {"maps not INTERVAL apart",
     [](Lines& lines) {
         SetContent(lines, "EPOCH OF CURRENT MAP", "  2020     1     8     0    30     0", 1);
         return Fault{LineOf(lines, "EPOCH OF CURRENT MAP", 1),
                      "the epoch 2020-01-08 00:30:00 of TEC map 2 is not 3600 s (INTERVAL) after "
                      "the epoch 2020-01-08 00:00:00 of the map before"};
     }},
    {"a map row of another latitude",
     [](Lines& lines) {
         SetContent(lines, "LAT/LON1/LON2/DLON/H", "     5.0   0.0  40.0  10.0 450.0", 1);
         return Fault{LineOf(lines, "LAT/LON1/LON2/DLON/H", 1),
                      "expected the row of latitude 0 (row 2 of LAT1 / LAT2 / DLAT 10 to -10 by "
                      "-10), found latitude 5"};
     }},
    {"a map row of other longitudes",
     [](Lines& lines) {
         SetContent(lines, "LAT/LON1/LON2/DLON/H", "    10.0   0.0  50.0  10.0 450.0");
         return Fault{LineOf(lines, "LAT/LON1/LON2/DLON/H"),
                      "expected the longitudes of LON1 / LON2 / DLON, 0 to 40 by 10, found 0 to "
                      "50 by 10"};
     }},
    {"a map row of another height",
     [](Lines& lines) {
         SetContent(lines, "LAT/LON1/LON2/DLON/H", "    10.0   0.0  40.0  10.0 350.0");
         return Fault{LineOf(lines, "LAT/LON1/LON2/DLON/H"),
                      "expected the height of HGT1 / HGT2 / DHGT, 450 km, found 350 km"};
     }},
    {"a line of values too short",
     [](Lines& lines) {
         const std::size_t row = IndexOf(lines, "LAT/LON1/LON2/DLON/H");
         lines[row + 1] = "   10   11   12   13";
         return Fault{row + 2,
                      "expected 5 values (I5) of latitude 10 from longitude 0, found '10   11   "
                      "12   13'"};
     }},
    {"a value that is no integer",
     [](Lines& lines) {
         const std::size_t row = IndexOf(lines, "LAT/LON1/LON2/DLON/H", 4);
         lines[row + 1] = "   20   2x   22   23   24";
         return Fault{row + 2,
                      "expected 5 values (I5) of latitude 0 from longitude 0, found '20   2x   "
                      "22   23   24'"};
     }},
    {"a map row missing",
     [](Lines& lines) {
         const auto row = At(lines, "LAT/LON1/LON2/DLON/H", 2);
         lines.erase(row, row + 2);
         return Fault{LineOf(lines, "END OF TEC MAP"),
                      "expected the row of latitude -10 ('LAT/LON1/LON2/DLON/H') in TEC map 1, "
                      "found the record 'END OF TEC MAP'"};
     }},
    {"the end of another map",
     [](Lines& lines) {
         SetContent(lines, "END OF TEC MAP", "     2");
         return Fault{LineOf(lines, "END OF TEC MAP"),
                      "expected the end of TEC map 1, found the end of map 2"};
     }},
    {"a file cut inside a map",
     [](Lines& lines) {
         const std::size_t start = LineOf(lines, "START OF TEC MAP", 1);
         lines.resize(IndexOf(lines, "LAT/LON1/LON2/DLON/H", 4));
         return Fault{lines.size(), "the file ends inside TEC map 2, which begins on line " +
                                        std::to_string(start)};
     }},
    {"a TEC map missing",
     [](Lines& lines) {
         lines.erase(At(lines, "START OF TEC MAP", 1), At(lines, "END OF TEC MAP", 1) + 1);
         return Fault{LineOf(lines, "END OF FILE"),
                      "the file ends after 1 of the 2 TEC maps that the header announces"};
     }},
    {"a TEC map more than announced",
     [](Lines& lines) {
         Lines third(At(lines, "START OF TEC MAP", 1), At(lines, "END OF TEC MAP", 1) + 1);
         third.front() = Record("     3", "START OF TEC MAP");
         const auto after = At(lines, "END OF TEC MAP", 1) + 1;
         const std::size_t line = static_cast<std::size_t>(after - lines.begin()) + 1;
         lines.insert(after, third.begin(), third.end());
         return Fault{line, "a TEC map number 3 after the 2 maps that the header announces"};
     }},
    {"an RMS map of another epoch than its TEC map",
     [](Lines& lines) {
         SetContent(lines, "EPOCH OF CURRENT MAP", "  2020     1     8     1     0     0", 2);
         return Fault{LineOf(lines, "EPOCH OF CURRENT MAP", 2),
                      "RMS map 1 has the epoch 2020-01-08 01:00:00, its TEC map 2020-01-08 "
                      "00:00:00"};
     }},
    {"an RMS map twice",
     [](Lines& lines) {
         SetContent(lines, "START OF RMS MAP", "     1", 1);
         SetContent(lines, "END OF RMS MAP", "     1", 1);
         return Fault{LineOf(lines, "START OF RMS MAP", 1), "a second RMS map number 1"};
     }},
    {"an RMS map of no TEC map",
     [](Lines& lines) {
         SetContent(lines, "START OF RMS MAP", "     3", 1);
         return Fault{LineOf(lines, "START OF RMS MAP", 1),
                      "RMS map number 3: the header announces 2 maps"};
     }},
    {"no END OF FILE",
     [](Lines& lines) {
         lines.pop_back();
         return Fault{lines.size(),
                      "the file ends without 'END OF FILE' after its last map: it may be cut "
                      "short"};
     }},
    {"text after END OF FILE",
     [](Lines& lines) {
         lines.push_back("");
         lines.push_back("more");
         return Fault{lines.size(), "expected nothing after 'END OF FILE', found 'more'"};
     }},
    {"a line far longer than IONEX writes",
     [](Lines& lines) {
         lines.insert(lines.begin() + 3, std::string(5000, 'x'));
         return Fault{4,
                      "the line is longer than 4096 characters: this is no IONEX text, whose "
                      "lines are 80 characters"};
     }},
};

std::string MessageAt(std::size_t line, const std::string& what) {
    return "IONEX file 'small.inx' line " + std::to_string(line) + ": " + what;
}

TEST(IonexReader, RefusesAMalformedFileNamingTheLineAndWhatWasExpected) {
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        Lines lines = SmallFile();
        const Fault fault = refusal.spoil(lines);
        const std::string text = JoinLines(lines);
        EXPECT_EQ(ErrorOf([&] { ReadText(text); }), MessageAt(fault.line, fault.what));
    }
    EXPECT_EQ(ErrorOf([] { ReadText(""); }),
              "IONEX file 'small.inx' is empty: an IONEX file begins with its 'IONEX VERSION / "
              "TYPE' record");
    test::TemporaryDirectory directory;
    const std::string missing = (directory / "missing.inx").string();
    EXPECT_EQ(ErrorOf([&] { ReadIonexFile(missing); }),
              "Cannot open IONEX file '" + missing + "': No such file or directory");
}

const Refusal kThreeDimensional[] = {
    {"heights from HGT1 to HGT2",
     [](Lines& lines) {
         SetContent(lines, "HGT1 / HGT2 / DHGT", "   100.0 500.0  50.0");
         return Fault{LineOf(lines, "HGT1 / HGT2 / DHGT"),
                      "HGT1 / HGT2 / DHGT 100 to 500 by 50 km: a three-dimensional IONEX file "
                      "(height maps); only two-dimensional maps, HGT1 = HGT2 and DHGT 0, are "
                      "read"};
     }},
    {"a height step",
     [](Lines& lines) {
         SetContent(lines, "HGT1 / HGT2 / DHGT", "   450.0 450.0  10.0");
         return Fault{LineOf(lines, "HGT1 / HGT2 / DHGT"),
                      "HGT1 / HGT2 / DHGT 450 to 450 by 10 km: a three-dimensional IONEX file "
                      "(height maps); only two-dimensional maps, HGT1 = HGT2 and DHGT 0, are "
                      "read"};
     }},
    {"MAP DIMENSION 3",
     [](Lines& lines) {
         SetContent(lines, "MAP DIMENSION", "     3");
         return Fault{LineOf(lines, "MAP DIMENSION"),
                      "MAP DIMENSION 3: a three-dimensional IONEX file (height maps); only "
                      "two-dimensional maps are read"};
     }},
    {"a height map among the maps",
     [](Lines& lines) {
         for (std::string& line : lines) {
             const std::size_t at = line.find("OF RMS MAP");
             if (at != std::string::npos) line.replace(at, 10, "OF HEIGHT MAP");
         }
         return Fault{LineOf(lines, "START OF HEIGHT MAP"),
                      "a height map ('START OF HEIGHT MAP'): three-dimensional IONEX files are "
                      "not read, only two-dimensional maps"};
     }},
};

TEST(IonexReader, RefusesThreeDimensionalFiles) {
    for (const Refusal& refusal : kThreeDimensional) {
        SCOPED_TRACE(refusal.what);
        Lines lines = SmallFile();
        const Fault fault = refusal.spoil(lines);
        const std::string text = JoinLines(lines);
        EXPECT_EQ(ErrorOf([&] { ReadText(text); }), MessageAt(fault.line, fault.what));
    }
}

// ---- the size limit

// A gzip file whose text is the small file's header and then `mebibytes` MiB of blank lines: one
// compressed member of 16 MiB of them, repeated, as gzip concatenates members.
std::vector<unsigned char> GzipBomb(int mebibytes) {
    Lines lines = SmallFile();
    lines.resize(IndexOf(lines, "END OF HEADER"));
    std::vector<unsigned char> bytes = Gzipped(JoinLines(lines));
    const std::string blank(79, ' ');
    std::string chunk;
    while (chunk.size() < (std::size_t{16} << 20)) chunk += blank + '\n';
    chunk.resize(std::size_t{16} << 20);
    const std::vector<unsigned char> member = Gzipped(chunk);
    for (int i = 0; i < mebibytes / 16; ++i)
        bytes.insert(bytes.end(), member.begin(), member.end());
    return bytes;
}

TEST(IonexReader, RefusesAFileLargerThanTheLimitAsSoonAsTheLimitIsRead) {
    test::TemporaryDirectory directory;
    const std::string bomb = (directory / "bomb.inx.gz").string();
    const std::vector<unsigned char> bytes = GzipBomb(1024);  // 1 GiB of text
    ASSERT_LT(bytes.size(), std::size_t{4} << 20);
    test::WriteBytes(bomb, bytes);
    EXPECT_EQ(ErrorOf([&] { ReadIonexFile(bomb, uint64_t{1} << 20); }),
              "IONEX file '" + bomb +
                  "' is larger than the limit of 1 MiB of text: it is no IONEX file of maps of a "
                  "day, nor of a few days");
    EXPECT_EQ(ErrorOf([&] { ReadIonexFile(bomb); }),
              "IONEX file '" + bomb +
                  "' is larger than the limit of 256 MiB of text: it is no IONEX file of maps of "
                  "a day, nor of a few days");

    // The limit is the text's size: a file of exactly that size is read.
    const std::string text = JoinLines(SmallFile());
    EXPECT_EQ(ReadText(text, text.size()).maps.size(), 2u);
    EXPECT_EQ(ErrorOf([&] { ReadText(text, text.size() - 1); }),
              "IONEX file 'small.inx' is larger than the limit of " +
                  std::to_string(text.size() - 1) +
                  " bytes of text: it is no IONEX file of maps of a day, nor of a few days");
}

TEST(IonexReader, RefusesAGridThatCannotFitInTheLimitBeforeReadingItsMaps) {
    Lines lines = SmallFile();
    SetContent(lines, "LAT1 / LAT2 / DLAT", "    90.0 -90.0 -0.01");
    SetContent(lines, "LON1 / LON2 / DLON", "  -180.0 180.0  0.01");
    EXPECT_EQ(ErrorOf([&] { ReadText(JoinLines(lines)); }),
              MessageAt(LineOf(lines, "LON1 / LON2 / DLON"),
                        "a map of 18001 x 36001 nodes does not fit in the limit of 256 MiB of "
                        "text"));
}

}  // namespace
}  // namespace orvane::formats
