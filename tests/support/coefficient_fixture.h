// Coefficient sets and files made by the tests themselves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/coefficients.h"

namespace orvane::test {

// Every coefficient of every table set to one value.
CoefficientSet UniformCoefficients(int16_t value);

// Every flux pair set to (e0, e1); every other table entry set to `others`.
CoefficientSet FluxPairCoefficients(int16_t others, int16_t e0, int16_t e1);

// Coefficients drawn uniformly from the whole int16 range, reproducibly from the seed.
CoefficientSet RandomCoefficients(uint32_t seed);

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes out of scope.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Makes `directory` the current directory for the lifetime of the object.
class CurrentDirectoryScope {
public:
    explicit CurrentDirectoryScope(const std::filesystem::path& directory);
    ~CurrentDirectoryScope();
    CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
    CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

private:
    std::filesystem::path previous_;
};

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
void WriteCoefficientFile(const std::filesystem::path& file, const CoefficientSet& set);
std::vector<unsigned char> CoefficientFileBytes(const CoefficientSet& set);

}  // namespace orvane::test
