/*
 * Replaces the launcher's process with the desktop program, found relative to the launcher's own
 * path. The parsed command line becomes an argument list, and a chosen display travels in the
 * environment.
 */
#include "launcher/DesktopProgram.h"

#include "platform/ExecutablePath.h"
#include "remote/ProgramArguments.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace launcher {

std::string DesktopProgramPath(const std::string& launcher) {
    // No separator is added here: the two parts must bring it.
    return platform::DirectoryOf(launcher) + VADODUVO_DESKTOP_PROGRAM;
}

int RunDesktopProgram(const remote::CommandLine& line) {
    const std::string launcher = platform::ExecutablePath();
    if (launcher.empty()) {
        std::fprintf(stderr, "vadoduvo: cannot find where the program lies: %s\n",
                     std::strerror(errno));
        return 1;
    }
    // execv hands on the current environment, so this must come before it.
    if (line.display && setenv("DISPLAY", line.display->c_str(), 1) != 0) {
        std::fprintf(stderr, "vadoduvo: cannot name the display: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string path = DesktopProgramPath(launcher);
    std::vector<std::string> args = remote::ProgramArguments(line, launcher);
    std::vector<char*> argv;
    // Under the launcher's name: the window's class and the process list say "vadoduvo".
    std::string name = "vadoduvo";
    // argv only borrows: name and args must stay alive and unchanged until execv.
    argv.push_back(name.data());
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Output still buffered would be lost when execv replaces the process.
    std::fflush(nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "vadoduvo: cannot start the desktop program %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return 1;
}

} // namespace launcher
