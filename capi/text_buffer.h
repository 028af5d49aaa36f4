// Texts handed to a caller's buffer, as the functions that return a path do it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace orvane::capi {

// Writes `text` into `buffer` (terminated, cut at size - 1 bytes; nothing when buffer is NULL or
// size is 0) and returns the length of the whole text.
inline std::size_t CopyToBuffer(const std::string& text, char* buffer, std::size_t size) {
    if (buffer != nullptr && size > 0) {
        const std::size_t copied = std::min(text.size(), size - 1);
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return text.size();
}

}  // namespace orvane::capi
