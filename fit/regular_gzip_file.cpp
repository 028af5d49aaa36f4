#include "fit/regular_gzip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"

namespace orvane::fit {

gzFile OpenRegularGzipFile(const std::string& name, const std::string& what) {
    const auto fail = [&](const std::string& reason) {
        throw Exception("Cannot open " + what + " '" + name + "': " + reason);
    };
    // The open itself does not block (O_NONBLOCK), and the check is made on what was opened, so
    // a name replaced in between cannot slip through.
    const int descriptor = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) fail(std::strerror(errno));
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        fail("not a regular file");
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    gzFile file = gzdopen(descriptor, "rb");
    if (!file) {
        close(descriptor);
        fail("out of memory");
    }
    return file;
}

}  // namespace orvane::fit
