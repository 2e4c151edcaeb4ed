// The desktop program proper, a module installed beside the launcher in a directory of its own.
#pragma once

namespace launcher {

// Loads the desktop program into this process and runs it with the same arguments; returns
// its exit status, or 1 when it cannot be loaded, having said why on standard error. Loading
// it rather than starting it as a program of its own spares a start a second exec and dynamic
// loader run.
int RunDesktopProgram(int argc, char** argv);

} // namespace launcher
