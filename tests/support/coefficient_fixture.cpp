#include "support/coefficient_fixture.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace orvane::test {

namespace {

template <typename Value, typename Fill>
requires std::is_same_v<Value, int16_t>
void FillTable(Value& value, Fill& fill) {
    value = fill();
}

template <typename Element, std::size_t N, typename Fill>
void FillTable(std::array<Element, N>& table, Fill& fill) {
    for (auto& element : table) FillTable(element, fill);
}

template <typename Fill>
CoefficientSet FilledSet(Fill fill) {
    CoefficientSet set;
    FillTable(set.LongitudeTable, fill);
    FillTable(set.UtTable, fill);
    FillTable(set.SeasonTable, fill);
    FillTable(set.LatitudeTable, fill);
    FillTable(set.FluxTable, fill);
    return set;
}

}  // namespace

CoefficientSet UniformCoefficients(int16_t value) {
    return FilledSet([value] { return value; });
}

CoefficientSet FluxPairCoefficients(int16_t others, int16_t e0, int16_t e1) {
    CoefficientSet set = UniformCoefficients(others);
    for (auto& bySeason : set.FluxTable)
        for (auto& byLatitude : bySeason)
            for (auto& byLongitude : byLatitude)
                for (auto& pair : byLongitude) pair = {e0, e1};
    return set;
}

CoefficientSet RandomCoefficients(uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> distribution(-32768, 32767);
    return FilledSet([&] { return static_cast<int16_t>(distribution(generator)); });
}

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<unsigned char> CoefficientFileBytes(const CoefficientSet& set) {
    const CoefficientBytes bytes = EncodeCoefficients(set);
    return {bytes.begin(), bytes.end()};
}

void WriteCoefficientFile(const std::filesystem::path& file, const CoefficientSet& set) {
    WriteBytes(file, CoefficientFileBytes(set));
}

}  // namespace orvane::test
