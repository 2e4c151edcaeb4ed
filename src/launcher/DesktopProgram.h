// The desktop program proper, installed beside the launcher in a directory of its own.
#pragma once

namespace launcher {

// Replaces this process with the desktop program, with the same arguments. Returns only when
// the program cannot be started, having said why on standard error.
void StartDesktopProgram(char** argv);

} // namespace launcher
