// The options that the map pictures of `orvane map` and `orvane ionex --png-dir` share: the colour
// range (--tec-min, --tec-max) and the land outlines (--no-coastlines), and the maps' titles.
#pragma once

#include <optional>
#include <string>

#include "cli/cli11_forward.h"
#include "cli/f107_options.h"
#include "cli/pictures.h"
#include "formats/calendar_date.h"

namespace orvane::cli {

inline constexpr const char* kCoastlineFileName = "coastlines-110m.txt";

struct MapPictureOptionTexts {
    std::optional<std::string> tecMinimum, tecMaximum;
    bool noCoastlines = false;

    bool AnyGiven() const { return tecMinimum || tecMaximum || noCoastlines; }
};

void AddMapPictureOptions(CLI::App& command, MapPictureOptionTexts& texts);

// The colour range and the coastline file's name and text of `picture`. UsageError for a bound that
// is no finite number, a minimum not below the maximum (a TEC map starts at 0 unless --tec-min is
// given), bounds closer together than single precision resolves at their magnitude, and, for a
// difference map, bounds that are not centred on 0 (one bound alone is mirrored). Exception when
// the coastlines are wanted and no coastline file is found, or it cannot be read or holds more than
// 64 MiB of text (plain or gzip-compressed, as the F10.7 table).
void ApplyMapPictureOptions(const MapPictureOptionTexts& texts, const std::string& coefficientFile,
                            MapPicture& picture);

// "TEC on 2026-03-21 at 12 h UT, F10.7 150" (with "(81-day mean)" for a value of the table).
std::string MapTitle(const formats::CalendarDate& date, float ut, const F107Choice& f107);

}  // namespace orvane::cli
