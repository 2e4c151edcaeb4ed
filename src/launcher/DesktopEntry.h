// Where the launcher enters the desktop program, a module that it loads into its own process.
#pragma once

#define VADODUVO_DESKTOP_ENTRY vadoduvo_desktop_main

namespace launcher {
#define VADODUVO_NAME_OF(symbol) VADODUVO_STRING_OF(symbol)
#define VADODUVO_STRING_OF(symbol) #symbol
inline constexpr char DesktopEntryName[] = VADODUVO_NAME_OF(VADODUVO_DESKTOP_ENTRY);
#undef VADODUVO_STRING_OF
#undef VADODUVO_NAME_OF
} // namespace launcher

// The desktop program's main(): the arguments are the launcher's own, its name included.
extern "C" __attribute__((visibility("default"))) int VADODUVO_DESKTOP_ENTRY(int argc, char** argv);
