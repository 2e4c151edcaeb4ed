// How the running program's object on the session bus reads a method call, apart from the bus:
// the command that the call asks for, or the error that answers it.
#pragma once

#include "remote/Command.h"

#include <functional>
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
    // Convert's second and third arguments, when the signature is "ssb".
    std::string_view from = {};
    bool paste = false;
};

// The call runs a command, asks for the list of styles, or is refused with an error; with none
// of them, the object has no such method and the bus library answers for it.
struct CallReading {
    std::optional<Command> command;
    // For Command::Style: the name or chain that Hack was given; for Command::Pick, the source.
    std::string style;
    bool listStyles = false;
    std::string errorName;
    std::string errorText;
    ConversionOptions options = {}; // Convert's; Hack's are the defaults
};

// What the program's catalogue of styles says: whether it opens a name or chain, and the valid
// names, joined by ", ", for a refusal. Without them Hack takes only the four fixed words.
struct StyleNames {
    std::function<bool(std::string_view)> opens;
    std::function<std::string()> list;
};

inline constexpr const char* InvalidArgsError = "org.freedesktop.DBus.Error.InvalidArgs";

CallReading ReadMethodCall(const MethodCall& call, const StyleNames& styles = {});

} // namespace remote
