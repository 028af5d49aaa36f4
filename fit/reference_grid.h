// The reference TEC grid the coefficients are fitted to: a CSV table (optionally gzip-compressed)
// with the columns lat, lon, ut, month, day, f107 and a TEC column (vtec in the older grid,
// tec_2000km and tec_20200km in the newer one) that holds every combination of its
// latitude, longitude, UT, date and F10.7 values exactly once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvane::fit {

// A date of the reference grid: the grid has no years (IRI was run for one year).
struct MonthDay {
    int month = 1;
    int day = 15;
    friend auto operator<=>(const MonthDay&, const MonthDay&) = default;
};

// The grid as a full tensor. Axis values are sorted ascending; TEC is stored with the latitude
// index outermost, then longitude, then time (date-major, UT-minor), then F10.7 innermost.
struct ReferenceGrid {
    std::vector<float> latitudes;
    std::vector<float> longitudes;
    std::vector<float> uts;
    std::vector<MonthDay> dates;
    std::vector<float> fluxes;
    std::vector<double> tec;  // TECU

    std::size_t TimeCount() const { return dates.size() * uts.size(); }
    // Time index of a (date, UT) pair: date-major.
    std::size_t TimeIndex(std::size_t date, std::size_t ut) const { return date * uts.size() + ut; }
    std::size_t Index(std::size_t lat, std::size_t lon, std::size_t time, std::size_t flux) const {
        return ((lat * longitudes.size() + lon) * TimeCount() + time) * fluxes.size() + flux;
    }
    std::size_t Size() const { return tec.size(); }
};

// Reads the reference file's TEC from the column `tecColumn`; other columns are ignored. Any fault
// (a file that cannot be read, a missing column, a value that is not a number, a negative or
// non-finite TEC, an input the model cannot place, a repeated or missing grid point, no rows)
// raises orvane::Exception with one message that names the file and, where there is one, the line.
ReferenceGrid ReadReferenceGrid(const std::string& fileName, const std::string& tecColumn = "vtec");

}  // namespace orvane::fit
