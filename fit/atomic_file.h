// Writes a file so that readers see either the old file or the complete new one: the bytes go to
// a temporary file beside the target, which is then renamed over it.
#pragma once

#include <string>
#include <string_view>

namespace orvane::fit {

// Raises orvane::Exception naming the file when it cannot be written; leaves no temporary behind.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace orvane::fit
