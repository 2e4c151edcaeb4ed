// Where the launcher enters the desktop program, a module that it loads into its own process.
#pragma once

// The desktop program's main(): the arguments are the launcher's own, its name included.
extern "C" __attribute__((visibility("default"))) int vadoduvo_desktop_main(int argc, char** argv);

namespace launcher {

// The entry's name, as the launcher looks it up in the module.
inline constexpr char DesktopEntryName[] = "vadoduvo_desktop_main";

} // namespace launcher
