#include "launcher/DesktopProgram.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace launcher {

void StartDesktopProgram(char** argv) {
    // Found from where the launcher itself lies, so that an installation can be moved whole
    // and a build tree runs as it stands.
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "vadoduvo: cannot find where the program lies: %s\n",
                     std::strerror(errno));
        return;
    }
    std::string path(self, static_cast<std::size_t>(length));
    path.resize(path.rfind('/') + 1);
    path += VADODUVO_DESKTOP_PROGRAM;
    // The same arguments, the name it was started by included: the window's class stays
    // "vadoduvo".
    execv(path.c_str(), argv);
    std::fprintf(stderr, "vadoduvo: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
}

} // namespace launcher
