// Runs a command in the program that already runs for this user, over the session bus. Only
// the D-Bus client library is used: forwarding opens no X connection and loads no toolkit.
#pragma once

#include "remote/Command.h"

#include <optional>
#include <string>

namespace launcher {

enum class ForwardStatus {
    Done,       // the running program ran the command
    NotRunning, // no program serves the name, or there is no session bus to ask on
    Failed,     // the program or the bus answered with an error, or did not answer in time
    Refused,    // the program knows no style of that name
    Declined,   // a conversion with options did not do all it was asked for (error says what)
};

struct Forwarded {
    ForwardStatus status = ForwardStatus::NotRunning;
    remote::Outcome outcome;
    std::string error; // for Failed: the error's text
};

// style: for remote::Command::Style, the style's name or chain; for remote::Command::Pick, the
// source (the clipboard when empty). A conversion with options given goes as Convert, else as
// Hack.
Forwarded Forward(remote::Command command, const std::string& style = {},
                  const remote::ConversionOptions& options = {});

// Where the session bus listens: the address the session names, else the bus socket in the
// user's runtime directory. None without either: the bus is never launched from here.
std::optional<std::string> SessionBusAddress();

} // namespace launcher
