/*
 * Scans the arguments once and overwrites $DISPLAY if a display option named one.
 */
#include "platform/qt/DisplayOption.h"

#include <cstdlib>
#include <string_view>

namespace platform::qt {

void UseDisplayOption(int argc, char** argv) {
    const char* name = nullptr;
    // Stops before the last argument, so the name after the option exists.
    for (int i = 1; i < argc - 1; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        if (arg == "-display")
            name = argv[++i];
    }
    if (name)
        setenv("DISPLAY", name, 1);
}

} // namespace platform::qt
