#include "launcher/DesktopProgram.h"

#include "launcher/DesktopEntry.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace launcher {

int RunDesktopProgram(int argc, char** argv) {
    // Found from where the launcher itself lies, so that an installation can be moved whole
    // and a build tree runs as it stands.
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "vadoduvo: cannot find where the program lies: %s\n",
                     std::strerror(errno));
        return 1;
    }
    std::string path(self, static_cast<std::size_t>(length));
    path.resize(path.rfind('/') + 1);
    path += VADODUVO_DESKTOP_PROGRAM;
    // Of its symbols only the entry is looked up, here.
    void* program = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const auto entry =
        program
            ? reinterpret_cast<decltype(&vadoduvo_desktop_main)>(dlsym(program, DesktopEntryName))
            : nullptr;
    if (!entry) {
        std::fprintf(stderr, "vadoduvo: cannot start the desktop program: %s\n", dlerror());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace launcher
