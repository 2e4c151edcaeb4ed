// How the running program's object on the session bus reads a method call, apart from the bus:
// the command that the call asks for, or the error that answers it.
#pragma once

#include "remote/Command.h"

#include <optional>
#include <string>
#include <string_view>

namespace remote {

// A call as the bus hands it over.
struct MethodCall {
    std::string_view interface; // empty when the caller named none
    std::string_view member;
    std::string_view signature; // the arguments' types
    std::u16string_view text;   // the first argument when it is a string
};

// The call runs a command, or is refused with an error; with neither, the object has no such
// method and the bus library answers for it.
struct CallReading {
    std::optional<Command> command;
    std::string errorName;
    std::string errorText;
};

inline constexpr const char* InvalidArgsError = "org.freedesktop.DBus.Error.InvalidArgs";

CallReading ReadMethodCall(const MethodCall& call);

} // namespace remote
