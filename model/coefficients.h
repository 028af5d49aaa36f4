// The model's coefficient tables and the reader of the coefficient file "aio.bin".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orvane {

// Term indices: u selects the universal-time profile, s the season profile, l the latitude
// profile and g the longitude profile.
inline constexpr int kUtTerms = 3;
inline constexpr int kSeasonTerms = 4;
inline constexpr int kLatitudeTerms = 5;
inline constexpr int kLongitudeTerms = 2;
inline constexpr int kTermCount = kUtTerms * kSeasonTerms * kLatitudeTerms * kLongitudeTerms;

// Nodes along each axis.
inline constexpr int kLongitudeNodes = 13;  // -180 + 30 * node degrees
inline constexpr int kUtNodes = 13;         // 1 + 2 * node hours
inline constexpr int kSeasonNodes = 13;     // day 15 of month node + 1; node 12 is next January
inline constexpr int kLatitudeNodes = 15;   // 70 - 10 * node degrees
inline constexpr int kFluxWeights = 2;      // weights of (F10.7 - 60) and (240 - F10.7)

template <typename T, std::size_t N, std::size_t... Rest>
struct NestedArray {
    using type = std::array<typename NestedArray<T, Rest...>::type, N>;
};
template <typename T, std::size_t N>
struct NestedArray<T, N> {
    using type = std::array<T, N>;
};

using LongitudeTableType = NestedArray<int16_t, kUtTerms, kSeasonTerms, kLatitudeTerms,
                                       kLongitudeTerms, kLongitudeNodes>::type;
using UtTableType = NestedArray<int16_t, kUtTerms, kUtNodes>::type;
using SeasonTableType = NestedArray<int16_t, kUtTerms, kSeasonTerms, kSeasonNodes>::type;
using LatitudeTableType =
    NestedArray<int16_t, kUtTerms, kSeasonTerms, kLatitudeTerms, kLatitudeNodes>::type;
using FluxTableType = NestedArray<int16_t, kUtTerms, kSeasonTerms, kLatitudeTerms, kLongitudeTerms,
                                  kFluxWeights>::type;

// The five tables in the order in which the file holds them.
struct CoefficientSet {
    LongitudeTableType LongitudeTable{};
    UtTableType UtTable{};
    SeasonTableType SeasonTable{};
    LatitudeTableType LatitudeTable{};
    FluxTableType FluxTable{};
};

inline constexpr std::size_t kCoefficientCount = 2895;
inline constexpr std::size_t kCoefficientFileBytes = 2 * kCoefficientCount;  // 5790

// The coefficient file's bytes: 2895 little-endian int16 values, tables in file order.
using CoefficientBytes = std::array<unsigned char, kCoefficientFileBytes>;

// Reads the coefficient file. A file that cannot be opened or read, that is not a regular file (a
// FIFO or a device, refused without waiting on it), or that ends before its 5790th byte, raises
// Exception naming the file and the fault. Bytes after the 5790th are ignored.
CoefficientSet LoadCoefficients(const std::string& fileName);

// Decodes and encodes the file layout; the writer is used by tools that produce coefficient files.
CoefficientSet DecodeCoefficients(std::span<const unsigned char, kCoefficientFileBytes> bytes);
CoefficientBytes EncodeCoefficients(const CoefficientSet& set);

}  // namespace orvane
