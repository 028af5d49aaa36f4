#include "formats/ionex_writer.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/exceptions.h"
#include "platform/thread_pool.h"

namespace orvane::formats {

namespace {

constexpr std::size_t kContentColumns = 60;
constexpr std::size_t kLabelColumns = 20;
constexpr int kValuesPerLine = 16;
constexpr long long kMissingValue = 9999;
constexpr long long kLargestValue = 99999;  // I5

// Content in columns 1-60, label in 61-80: exactly 80 characters.
std::string Record(const std::string& content, const std::string& label) {
    if (content.size() > kContentColumns) {
        throw Exception("IONEX record '" + label + "' holds more than 60 characters: " + content);
    }
    std::string line = content;
    line.resize(kContentColumns, ' ');
    std::string padded = label;
    padded.resize(kLabelColumns, ' ');
    return line + padded + '\n';
}

template <typename... Values>
std::string Formatted(const char* format, Values... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string EpochFields(const CalendarTime& t) {
    return Formatted("%6d%6d%6d%6d%6d%6d", static_cast<int>(t.date.year),
                     static_cast<int>(t.date.month), static_cast<int>(t.date.day),
                     static_cast<int>(t.hour), static_cast<int>(t.minute),
                     static_cast<int>(t.second));
}

bool WholeMultiple(double value, double step) {
    const double ratio = value / step;
    return std::fabs(ratio - std::round(ratio)) < 1e-9;
}

void CheckAxis(const char* name, const IonexAxis& axis) {
    if (!(axis.step != 0) || !WholeMultiple(axis.last - axis.first, axis.step) ||
        (axis.last - axis.first) / axis.step < 0 || !WholeMultiple(axis.first, axis.step) ||
        !WholeMultiple(axis.last, axis.step)) {
        throw Exception(std::string("IONEX ") + name +
                        " bounds must be whole multiples of a step that leads from the "
                        "first to the last");
    }
}

std::string AxisRecord(const IonexAxis& axis, const char* label) {
    return Record(Formatted("  %6.1f%6.1f%6.1f", axis.first, axis.last, axis.step), label);
}

}  // namespace

std::string IonexHeaderText(const IonexHeader& h) {
    if (h.mapCount < 2) throw Exception("an IONEX file needs at least two maps");
    if (h.intervalSeconds <= 0)
        throw Exception("the IONEX interval must be a positive number of seconds");
    CheckAxis("latitude", h.latitude);
    CheckAxis("longitude", h.longitude);
    if (h.program.size() > 20 || h.runBy.size() > 20 || h.creationDate.size() > 20 ||
        h.system.size() > 3) {
        throw Exception("IONEX program, run-by, date or system text too long for its columns");
    }
    if (h.mappingFunction != "NONE" && h.mappingFunction != "COSZ" && h.mappingFunction != "QFAC")
        throw Exception("IONEX mapping function '" + h.mappingFunction +
                        "' is none of NONE, COSZ and QFAC");
    auto field20 = [](std::string text) {
        text.resize(20, ' ');
        return text;
    };

    std::string out;
    // F8.1, 12X, A1 (the file type "I" in column 21), 19X, A3, 17X.
    out += Record(Formatted("%8.1f%12s%-20s%-3s", 1.0, "", "IONOSPHERE MAPS", h.system.c_str()),
                  "IONEX VERSION / TYPE");
    out += Record(field20(h.program) + field20(h.runBy) + field20(h.creationDate),
                  "PGM / RUN BY / DATE");
    for (const std::string& line : h.description) out += Record(line, "DESCRIPTION");
    out += Record(EpochFields(h.firstEpoch), "EPOCH OF FIRST MAP");
    out += Record(EpochFields(IonexEpoch(h, h.mapCount - 1)), "EPOCH OF LAST MAP");
    out += Record(Formatted("%6d", h.intervalSeconds), "INTERVAL");
    out += Record(Formatted("%6d", h.mapCount), "# OF MAPS IN FILE");
    out += Record("  " + h.mappingFunction, "MAPPING FUNCTION");  // 2X, A4
    out += Record(Formatted("%8.1f", h.elevationCutoff), "ELEVATION CUTOFF");
    out += Record("", "OBSERVABLES USED");  // blank: the maps come from a model
    out += Record(Formatted("%8.1f", h.baseRadius), "BASE RADIUS");
    out += Record(Formatted("%6d", 2), "MAP DIMENSION");
    out += Record(Formatted("  %6.1f%6.1f%6.1f", h.height, h.height, 0.0), "HGT1 / HGT2 / DHGT");
    out += AxisRecord(h.latitude, "LAT1 / LAT2 / DLAT");
    out += AxisRecord(h.longitude, "LON1 / LON2 / DLON");
    out += Record(Formatted("%6d", -1), "EXPONENT");
    for (const std::string& line : h.comments) out += Record(line, "COMMENT");
    out += Record("", "END OF HEADER");
    return out;
}

namespace {

// One latitude row of a map of `what` ("TEC", "RMS"): its "LAT/LON1/LON2/DLON/H" record and its
// values.
std::string MapRowText(const IonexHeader& header, std::size_t row, std::span<const long double> tec,
                       const char* what) {
    const IonexAxis& latitude = header.latitude;
    const IonexAxis& longitude = header.longitude;
    const std::size_t columns = longitude.NodeCount();
    std::string out =
        Record(Formatted("  %6.1f%6.1f%6.1f%6.1f%6.1f", latitude.Node(row), longitude.first,
                         longitude.last, longitude.step, header.height),
               "LAT/LON1/LON2/DLON/H");
    for (std::size_t column = 0; column < columns; ++column) {
        const long double value = tec[row * columns + column];
        const long double tenths = std::round(10.0L * value);
        if (!(tenths >= 0) || tenths > kLargestValue || tenths == kMissingValue) {
            throw Exception(
                what + (" " + Formatted("%.2Lf", value)) + " TECU at latitude " +
                Formatted("%.1f", latitude.Node(row)) + ", longitude " +
                Formatted("%.1f", longitude.Node(column)) +
                " cannot be written to IONEX: its values are 0 to 9999.9 TECU in steps of 0.1, "
                "and 999.9 is the mark of a missing value");
        }
        out += Formatted("%5lld", static_cast<long long>(tenths));
        if ((column + 1) % kValuesPerLine == 0 || column + 1 == columns) out += '\n';
    }
    return out;
}

// A map block of `what` ("TEC", "RMS"): "START OF <what> MAP" .. "END OF <what> MAP".
std::string MapBlockText(const IonexHeader& header, int index, std::span<const long double> tec,
                         unsigned threads, const char* what) {
    const int mapNumber = index + 1;
    const std::size_t rows = header.latitude.NodeCount();
    if (tec.size() != rows * header.longitude.NodeCount())
        throw Exception("an IONEX map needs one value per grid node");
    // The rows side by side; every row runs, so that the first row that fails is the one
    // reported, whatever the threads.
    std::vector<std::string> rowTexts(rows);
    std::vector<std::exception_ptr> rowErrors(rows);
    RunJobs(rows, threads, [&](std::size_t row) {
        try {
            rowTexts[row] = MapRowText(header, row, tec, what);
        } catch (...) {
            rowErrors[row] = std::current_exception();
        }
    });
    for (const std::exception_ptr& error : rowErrors) {
        if (error) std::rethrow_exception(error);
    }
    std::string out;
    out += Record(Formatted("%6d", mapNumber), std::string("START OF ") + what + " MAP");
    out += Record(EpochFields(IonexEpoch(header, index)), "EPOCH OF CURRENT MAP");
    for (const std::string& rowText : rowTexts) out += rowText;
    out += Record(Formatted("%6d", mapNumber), std::string("END OF ") + what + " MAP");
    return out;
}

}  // namespace

std::string IonexMapText(const IonexHeader& header, int index, std::span<const long double> tec,
                         unsigned threads) {
    return MapBlockText(header, index, tec, threads, "TEC");
}

std::string IonexRmsMapText(const IonexHeader& header, int index, std::span<const long double> rms,
                            unsigned threads) {
    return MapBlockText(header, index, rms, threads, "RMS");
}

std::string IonexEndText() {
    return Record("", "END OF FILE");
}

}  // namespace orvane::formats
