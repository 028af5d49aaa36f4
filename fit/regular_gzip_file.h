// Opens a regular file, gzip-compressed or plain, for zlib's reader.
#pragma once

#include <zlib.h>

#include <string>

namespace orvane::fit {

// Only a regular file is opened: a FIFO or a device would block the open or the first read
// until some writer came. Raises orvane::Exception "Cannot open <what> '<name>': <reason>".
gzFile OpenRegularGzipFile(const std::string& name, const std::string& what);

}  // namespace orvane::fit
