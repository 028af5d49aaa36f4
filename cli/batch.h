// The rows of a batch: CSV in with the columns lat, lon, ut, month, day and f107 (any order,
// other columns passed through), the same rows out with tec (and delay_m) and error appended.
// A `time` column (ISO 8601, UTC) may stand for ut, month and day, and then F10.7 may come from
// the table of the date (columns f107_used and f107_kind); `azimuth` and `elevation` columns (and
// an optional receiver `height` in metres), or a satellite's ECEF position `sat_x,sat_y,sat_z`,
// give the TEC along the line of sight, `stec`, in place of tec; the receiver is then `lat,lon`
// (and `height`), its ECEF position `x,y,z`, or one fixed station for every row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/ecef_positions.h"
#include "cli/group_delay.h"
#include "cli/horizon.h"
#include "cli/sight_columns.h"
#include "model/coefficients.h"
#include "model/line_of_sight.h"
#include "platform/number_text.h"

namespace orvane::cli {

class F107Source;

struct BatchSummary {
    uint64_t rows = 0;
    uint64_t failedRows = 0;
    uint64_t skippedRows = 0;           // below the horizon, left out on request
    uint64_t outsideLongitudeRows = 0;  // a receiver longitude outside -180 to 180
};

// The receiver of every row, given on the command line. With `heightGiven` false the height is
// 0 and the command line named none.
struct FixedStation {
    ReceiverPlace place;
    bool heightGiven = false;
};

// The rows of the input a thread computes at a time, and the bytes at which a piece ends sooner.
inline constexpr std::size_t kBatchPieceRecords = 1024;
inline constexpr std::size_t kBatchPieceBytes = std::size_t{1} << 18;

struct BatchSettings {
    std::vector<DelayFrequency> delays;  // a delay column each (delay_m for a single one)
    int digits = kResultTextDigits;      // significant digits of the results written
    bool sigma = false;  // adds the tec_sigma (stec_sigma) column: the one-sigma uncertainty
    F107Source* f107 = nullptr;  // F10.7 of rows with a time and no f107; none: such rows fail
    ShellModel shell;            // for the azimuth and elevation columns
    std::optional<FixedStation> station;               // none: the receiver of each row's columns
    PositionUnit positionUnit = PositionUnit::kMetre;  // of x,y,z and sat_x,sat_y,sat_z
    Horizon horizon;                                   // the lowest elevation of a row
    SightColumns with;     // the values of the line of sight added as columns
    unsigned threads = 1;  // 1: record by record on the calling thread; 0: one per core
    std::size_t pieceRecords = kBatchPieceRecords;  // rows per piece with more than one thread
    std::size_t pieceBytes = kBatchPieceBytes;      // the bytes at which a piece ends sooner
};

// Streams `in` to `out` row by row; with more than one thread, in pieces of rows computed side by
// side and written in the input's order, to the same text. A row that cannot be computed gets an
// empty tec, its message in the error column, and the run goes on. A missing or wrong header, or
// input that is not CSV, raises Exception; so does an F10.7 table that is needed and cannot be
// read.
BatchSummary RunBatch(std::istream& in, std::ostream& out, const CoefficientSet& coefficients,
                      const BatchSettings& settings);

inline BatchSummary RunBatch(std::istream& in, std::ostream& out,
                             const CoefficientSet& coefficients,
                             std::optional<long double> frequencyHz) {
    BatchSettings settings;
    if (frequencyHz) settings.delays.push_back({"", *frequencyHz});
    return RunBatch(in, out, coefficients, settings);
}

}  // namespace orvane::cli
