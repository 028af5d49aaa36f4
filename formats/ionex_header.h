// What the header of an IONEX file of two-dimensional TEC maps says about its maps: the map grid
// and the epochs, shared by the writer and the reader.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/calendar_date.h"

namespace orvane::formats {

// A map axis: first node, last node and the step between them (negative for descending).
struct IonexAxis {
    double first = 0;
    double last = 0;
    double step = 0;

    std::size_t NodeCount() const;
    double Node(std::size_t i) const { return first + step * static_cast<double>(i); }
};

struct IonexHeader {
    std::string program;                   // "PGM / RUN BY / DATE": program, 20 characters at most
    std::string runBy;                     //   who ran it, 20 at most
    std::string creationDate;              //   when, "DD-MON-YY HH:MM"
    std::string system = "MIX";            // "IONEX VERSION / TYPE": satellite system or model, 3
    std::vector<std::string> description;  // lines of at most 60 characters
    std::vector<std::string> comments;     // lines of at most 60 characters
    CalendarTime firstEpoch;
    int intervalSeconds = 0;
    int mapCount = 0;                      // at least 2; the last epoch follows from these three
    double height = 450.0;                 // single-layer height, km
    double baseRadius = 6371.0;            // km
    double elevationCutoff = 0.0;          // degrees
    std::string mappingFunction = "NONE";  // "MAPPING FUNCTION": NONE, COSZ (1/cos z) or QFAC
    IonexAxis latitude;
    IonexAxis longitude;
};

// The epoch of map `index` (0-based) of the header.
CalendarTime IonexEpoch(const IonexHeader& header, int index);

}  // namespace orvane::formats
