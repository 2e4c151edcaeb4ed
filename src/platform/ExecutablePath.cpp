/*
 * Asks /proc for the running program's path and cuts paths to their directory.
 */
#include "platform/ExecutablePath.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string ExecutablePath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

std::string DirectoryOf(const std::string& path) {
    // Without a slash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace platform
