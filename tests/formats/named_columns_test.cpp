// Every reader of a file with named columns refuses a known name given twice, naming its file,
// since either field could be the one meant; before, some took the first and some the last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "formats/effective_f107_values.h"
#include "formats/f107_table.h"
#include "formats/pierce_track.h"
#include "formats/tec_observation_csv.h"
#include "platform/exceptions.h"

namespace orvane::formats {
namespace {

TEST(NamedColumns, EveryReaderRefusesAColumnNamedTwice) {
    const struct {
        const char* reader;
        std::function<void(std::istream&)> read;
        std::string text;
        std::string error;
    } cases[] = {
        {"track", [](std::istream& in) { ReadPiercePoints(in, "t.csv", {}); },
         "lat,lon,azimuth,elevation,lat\n52,13,40,5,52\n",
         "t.csv: the header names the column 'lat' twice"},
        {"F10.7 table", [](std::istream& in) { F107Table::Parse(in, "f.csv"); },
         "date,f107,f107_81day,ap,f107\n2017-01-01,70.6,74.15,12,70.6\n",
         "F10.7 table 'f.csv': the header names the column 'f107' twice"},
        {"space-weather file", [](std::istream& in) { F107Table::Parse(in, "sw.csv"); },
         "DATE,F10.7_ADJ,F10.7_DATA_TYPE,AP_AVG,DATE\n2017-01-01,70.6,OBS,12,2017-01-01\n",
         "F10.7 table 'sw.csv': the header names the column 'DATE' twice"},
        {"effective F10.7 values", [](std::istream& in) { ReadEffectiveF107Values(in, "e.csv"); },
         "form,valid_from,valid_to,f0,f0\n",
         "effective F10.7 file 'e.csv' line 1: the header names the column 'f0' twice"},
        {"observations", [](std::istream& in) { ReadObservedTecCsv(in, "o.csv"); },
         "time,lat,lon,vtec, vtec\n",
         "observation file 'o.csv' line 1: the header names the column 'vtec' twice"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        EXPECT_THAT([&] { c.read(in); }, ::testing::ThrowsMessage<Exception>(c.error)) << c.reader;
    }
}

}  // namespace
}  // namespace orvane::formats
