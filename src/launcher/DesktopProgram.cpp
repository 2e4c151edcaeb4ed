#include "launcher/DesktopProgram.h"

#include "remote/ProgramArguments.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace launcher {

namespace {

std::string LauncherPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

std::string DesktopProgramPath(const std::string& launcher) {
    return launcher.substr(0, launcher.rfind('/') + 1) + VADODUVO_DESKTOP_PROGRAM;
}

int RunDesktopProgram(const remote::CommandLine& line) {
    const std::string launcher = LauncherPath();
    if (launcher.empty()) {
        std::fprintf(stderr, "vadoduvo: cannot find where the program lies: %s\n",
                     std::strerror(errno));
        return 1;
    }
    if (line.display && setenv("DISPLAY", line.display->c_str(), 1) != 0) {
        std::fprintf(stderr, "vadoduvo: cannot name the display: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string path = DesktopProgramPath(launcher);
    std::vector<std::string> args = remote::ProgramArguments(line, launcher);
    std::vector<char*> argv;
    // Under the launcher's name: the window's class and the process list say "vadoduvo".
    std::string name = "vadoduvo";
    argv.push_back(name.data());
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "vadoduvo: cannot start the desktop program %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return 1;
}

} // namespace launcher
