// The desktop program proper (the window, the tray icon, the D-Bus service, the conversions
// without a window), an executable installed in a directory of its own, found where an
// installation puts it relative to the launcher.
#pragma once

#include "remote/CommandLine.h"

#include <string>

namespace launcher {

// Where the desktop program lies, from where the launcher itself lies (a symbolic link to the
// launcher counts as the launcher's place, and an installation can be moved whole); empty when
// the launcher cannot tell where it lies.
std::string DesktopProgramPath(const std::string& launcher);

// Executes the desktop program in place of the launcher with what the launcher parsed (see
// remote/ProgramArguments.h). Returns only when that fails, with the exit status, having said
// why on standard error.
int RunDesktopProgram(const remote::CommandLine& line);

} // namespace launcher
