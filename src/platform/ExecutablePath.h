// Where the running executable lies, as the kernel resolved it (a symbolic link to it counts as
// its place), so that a program finds the files installed beside it however it was started.
#pragma once

#include <string>

namespace platform {

// The executable's absolute path; empty when the system does not tell.
std::string ExecutablePath();

// The directory part of a path, with its closing slash; empty for a bare name.
std::string DirectoryOf(const std::string& path);

} // namespace platform
