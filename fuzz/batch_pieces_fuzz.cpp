// libFuzzer target for the batch in pieces: RunBatch on two threads, its input cut into pieces by
// its own splitter and pieces small enough to end anywhere, must write the text, count the rows
// and raise the error that RunBatch on one thread, record by record, gives for the same bytes,
// also when the input fails after some bytes.
//
// Input: byte 0 chooses the piece sizes (bits 0-1: at most 1, 2, 3 or 1000 records; bit 2: at
// least 1 or 7 bytes, so that one record or a few end a piece) and how the input is read (bits
// 3-4: as it is, failing in small reads, failing as a file's buffer fails; small reads end the
// splitter's blocks anywhere); byte 1 gives where it fails (bits 0-3: that many sixteenths of
// the text) and the size of the file's buffer (bits 4-7: 1 to 61 bytes); the rest is the whole
// input, header line included.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ios>
#include <memory>
#include <sstream>
#include <string>

#include "cli/batch.h"
#include "model/coefficients.h"
#include "platform/exceptions.h"
#include "support/failing_input.h"

namespace {

using orvane::cli::BatchSettings;
using orvane::cli::BatchSummary;
using orvane::test::FailingInput;

const orvane::CoefficientSet& Coefficients() {
    static const orvane::CoefficientSet set =
        orvane::LoadCoefficients(ORVANE_SOURCE_DIR "/data/aio.bin");
    return set;
}

// What a run wrote, counted and raised.
struct RunOut {
    std::string text;
    std::string summary;
    std::string error;
};

struct Input {
    std::string text;
    unsigned mode = 0;
    std::size_t goodBytes = 0;
    std::size_t bufferBytes = 0;
};

RunOut Run(const Input& input, const BatchSettings& settings) {
    std::unique_ptr<std::istringstream> plain;
    std::unique_ptr<FailingInput> failing;
    if (input.mode == 0 || input.mode == 3) {
        plain = std::make_unique<std::istringstream>(input.text);
    } else {
        failing = std::make_unique<FailingInput>(
            input.text, input.goodBytes,
            input.mode == 1 ? FailingInput::Reads::kSmallPieces : FailingInput::Reads::kLikeAFile,
            input.bufferBytes);
    }
    std::istream& in = plain ? *plain : failing->Stream();
    std::ostringstream out;
    RunOut run;
    try {
        const BatchSummary s = orvane::cli::RunBatch(in, out, Coefficients(), settings);
        run.summary = std::to_string(s.rows) + " rows, " + std::to_string(s.failedRows) +
                      " failed, " + std::to_string(s.skippedRows) + " skipped, " +
                      std::to_string(s.outsideLongitudeRows) + " outside";
    } catch (const orvane::Exception& error) {
        run.error = error.Message();
    } catch (const std::ios_base::failure&) {
        run.error = "read error";
    }
    run.text = out.str();
    return run;
}

[[noreturn]] void Fail(const Input& input, const RunOut& whole, const RunOut& pieced) {
    std::fprintf(stderr,
                 "the batch in pieces differs from one thread for '%s':\n"
                 "one thread: %s%s\n%s\n"
                 "in pieces: %s%s\n%s\n",
                 input.text.c_str(), whole.summary.c_str(), whole.error.c_str(), whole.text.c_str(),
                 pieced.summary.c_str(), pieced.error.c_str(), pieced.text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    constexpr std::size_t kRecords[] = {1, 2, 3, 1000};
    Input input;
    input.text.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    input.mode = (data[0] >> 3) & 3;
    input.goodBytes = input.text.size() * (data[1] & 15) / 16;
    input.bufferBytes = 1 + std::size_t{4} * (data[1] >> 4);

    BatchSettings oneThread;
    BatchSettings inPieces;
    inPieces.threads = 2;
    inPieces.pieceRecords = kRecords[data[0] & 3];
    inPieces.pieceBytes = (data[0] & 4) != 0 ? 7 : 1;
    const RunOut whole = Run(input, oneThread);
    const RunOut pieced = Run(input, inPieces);
    if (whole.text != pieced.text || whole.summary != pieced.summary || whole.error != pieced.error)
        Fail(input, whole, pieced);
    return 0;
}
