#include "formats/model_time.h"

#include "platform/float_store.h"

namespace orvane::formats {

ModelTime ModelTimeOf(const UtcTime& utc) {
    ModelTime time;
    time.ut = StoreSingle(UtHours(utc));
    time.month = utc.time.date.month;
    time.day = utc.time.date.day;
    time.date = utc.time.date;
    return time;
}

}  // namespace orvane::formats
