// What the C library's tests share: the data folder, a coefficient handle that frees itself, and
// the bits of a double for comparisons that must hold bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "orvane/orvane.h"

namespace orvane::capi_test {

inline const std::string kDataDir = ORVANE_TEST_DATA_DIR;
inline const std::string kShippedFile = kDataDir + "/aio.bin";

using Handle = std::unique_ptr<orvane_coefficients, decltype(&orvane_free)>;

// The coefficient file at `path`, loaded; a failed load fails the test with its message.
inline Handle Load(const std::string& path) {
    orvane_error err;
    Handle handle(orvane_load(path.c_str(), &err), &orvane_free);
    EXPECT_NE(handle, nullptr) << err.message;
    return handle;
}

inline uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace orvane::capi_test
