#include "support/rtklib_ionex.h"

#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <vector>

#include "formats/gzip_input.h"
#include "support/coefficient_fixture.h"

namespace orvane::test {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kL1Frequency = 1.57542e9;
constexpr double kDelayPerTecu = 40.30e16 / kL1Frequency / kL1Frequency;  // m per TECU on L1

}  // namespace

// RTKLIB frees its maps only with the rest of its navigation data, which these tests never
// build; kept reachable for the whole run they are no leak. Its IONEX functions touch the first
// 6.3 kB of the block (measured with Debian's build); the block is far larger.
const nav_t* RtklibIonexMaps(const std::vector<std::string>& files) {
    static auto* blocks = new std::map<std::vector<std::string>, std::vector<unsigned char>>;
    std::vector<unsigned char>& block = (*blocks)[files];
    if (block.empty()) {
        const TemporaryDirectory directory;
        for (std::size_t i = 0; i < files.size(); ++i) {
            formats::GzipInputFile in(files[i], "IONEX file");
            const std::string text{std::istreambuf_iterator<char>(in.Stream()), {}};
            const std::string plain = (directory / ("maps" + std::to_string(i) + ".inx")).string();
            WriteBytes(plain, {text.begin(), text.end()});
        }
        block.assign(std::size_t{1} << 20, 0);
        readtec((directory / "maps*.inx").string().c_str(), reinterpret_cast<nav_t*>(block.data()),
                0);
    }
    return reinterpret_cast<const nav_t*>(block.data());
}

const nav_t* RtklibIonexMaps(const std::string& file) {
    return RtklibIonexMaps(std::vector<std::string>{file});
}

RtklibValue RtklibZenith(const nav_t* nav, const formats::UtcTime& time, double latitude,
                         double longitude, bool sunFixed) {
    const formats::CalendarTime& t = time.time;
    const double epoch[6] = {double(t.date.year), double(t.date.month),
                             double(t.date.day),  double(t.hour),
                             double(t.minute),    double(t.second) + double(time.secondFraction)};
    const double position[3] = {latitude * kDeg, longitude * kDeg, 0.0};
    const double direction[2] = {0.0, 90.0 * kDeg};
    double delay = 0, variance = 0;
    RtklibValue value;
    value.ok = iontec(epoch2time(epoch), nav, position, direction, sunFixed ? 1 : 0, &delay,
                      &variance) == 1;
    value.tec = delay / kDelayPerTecu;
    value.rms = std::sqrt(variance) / kDelayPerTecu;
    return value;
}

}  // namespace orvane::test
