#include "fit/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "platform/exceptions.h"

namespace orvane::fit {

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const auto fail = [&](const std::string& what) {
        throw Exception("Cannot write " + ("'" + path + "'") + ": " + what);
    };
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) fail(std::strerror(errno));
    std::FILE* file = fdopen(descriptor, "wb");
    if (!file) {
        const int error = errno;
        close(descriptor);
        std::remove(temporary.c_str());
        fail(std::strerror(error));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(temporary.c_str());
        fail(std::strerror(written ? errno : writeError));
    }
    // mkstemp creates the file readable by its owner only; give it the usual permissions.
    std::error_code ignored;
    std::filesystem::permissions(temporary,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ignored);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        fail(std::strerror(error));
    }
}

}  // namespace orvane::fit
