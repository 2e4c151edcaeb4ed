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
};

struct Forwarded {
    ForwardStatus status = ForwardStatus::NotRunning;
    remote::Outcome outcome;
    std::string error; // for Failed: the error's text
};

Forwarded Forward(remote::Command command);

// How long the session bus is given to let the launcher in, and to name the running program's
// process when that does not answer. A bus that is alive answers within milliseconds.
inline constexpr int BusAnswerMs = 3000;
// How long the running program is given to carry out a command and answer: a few seconds for
// what only touches its window or its memory; for a conversion, time to read, convert and own
// a large clipboard (100 MB took 1.6 to 2.6 s here) and to outlast the program's own five
// seconds of waiting for a clipboard owner that has gone silent, so that it can say so itself.
int AnswerWithinMs(remote::Command command);

// Where the session bus listens: the address the session names, else the bus socket in the
// user's runtime directory. None without either: the bus is never launched from here.
std::optional<std::string> SessionBusAddress();

} // namespace launcher
