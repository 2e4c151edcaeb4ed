// What the launcher hands the desktop program when it executes it: the command line that it has
// parsed, in a fixed form that only the launcher writes,
//
//     vadoduvo --build VERSION --launcher PATH [--run COMMAND|STYLE [--stats]
//              [--from clipboard|selection [--paste]]]
//
// with the display it names, if any, in DISPLAY. The build lets the program refuse a launcher
// of another version (an upgrade half done); the launcher's path is what the program's
// autostart entry runs. Without any argument the program simply starts, as when it is run by
// hand under a debugger.
#pragma once

#include "remote/CommandLine.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace remote {

// The arguments after the program's name; `launcher` is where the launcher lies.
std::vector<std::string> ProgramArguments(const CommandLine& line, const std::string& launcher);

// What the launcher asks the program for.
struct ProgramStart {
    CommandLine line;
    std::string launcher; // empty when the program was not started by the launcher
};

// The launcher is of another build than the program.
struct OtherBuild {
    std::string build;
};
// Arguments that no launcher writes.
struct NotFromLauncher {};

using ProgramRequest = std::variant<ProgramStart, OtherBuild, NotFromLauncher>;

// Reads the arguments after the program's name; `build` is the program's own.
ProgramRequest ReadProgramArguments(const std::vector<std::string_view>& args,
                                    std::string_view build);

} // namespace remote
