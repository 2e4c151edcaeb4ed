// The commands that reach the running program from outside it: from its command line, from
// other programs over D-Bus, from the desktop's launchers and shortcuts.
#pragma once

#include "textconv/Counts.h"

#include <optional>
#include <string_view>

namespace remote {

enum class Command { Glyph, Digit, Upper, Lower, Undo, Show, Hide, Quit };

// The command's word on the command line; conversions take the filter's table names.
std::string_view NameOf(Command command);
std::optional<Command> CommandNamed(std::string_view name);
// The four that rewrite the clipboard.
bool IsConversion(Command command);

// What a command leaves for its caller: the counters after a conversion, and whether an
// undo found something to put back.
struct Outcome {
    textconv::Counts counts;
    bool restored = false;
};

// The name, object and interface that the running program serves on the session bus.
inline constexpr const char* BusName = "io.github.korvel.vadoduvo";
inline constexpr const char* ObjectPath = "/io/github/korvel/vadoduvo";
inline constexpr const char* Interface = "io.github.korvel.vadoduvo";

} // namespace remote
