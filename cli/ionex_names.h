// The names of the day files that `orvane ionex` writes into a folder.
#pragma once

#include <string>

#include "formats/calendar_date.h"

namespace orvane::cli {

enum class IonexNaming {
    kShort,  // orvgDDD0.YYi: the short IONEX name (centre orv, region g for global maps, DDD the
             // day of the year, file 0, YY the year), which repeats every 100 years
    kLong,   // ORV0OPSPRD_YYYYDDD0000_01D_02H_GIM.INX: the IGS long name, unique for any date
};

// The file name of the maps of `date` at `intervalSeconds` (a divisor of the day). The long
// name's fields: the centre ORV, version 0, project OPS, type PRD (a product not made from
// observations), the start YYYYDDDHHMM, the length 01D, the sampling (02H, 15M, 30S; 00U when no
// two-digit count of one unit gives it), the content GIM and the format INX.
std::string IonexDayFileName(const formats::CalendarDate& date, int intervalSeconds,
                             IonexNaming naming);

}  // namespace orvane::cli
