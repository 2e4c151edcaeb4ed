// Diagnostics of the backend's subsystems: one Qt logging category each, whose debug messages
// are off by default. VADODUVO_DEBUG=1 in the environment switches them all on (the desktop
// tests do, so that a failing test shows why), as QT_LOGGING_RULES="vadoduvo.*=true" also does.
// Warnings are always on: they say what the user loses, such as a clipboard not kept.
#pragma once

#include "platform/Diagnostics.h"

#include <QLoggingCategory>

namespace platform::qt {

Q_DECLARE_LOGGING_CATEGORY(lcClipboard) // vadoduvo.clipboard: the hand-over at exit
Q_DECLARE_LOGGING_CATEGORY(lcTray)      // vadoduvo.tray: icons and their activations
Q_DECLARE_LOGGING_CATEGORY(lcOnTop)     // vadoduvo.ontop: the stay-on-top state
Q_DECLARE_LOGGING_CATEGORY(lcKeys)      // vadoduvo.keys: global shortcuts and the settings

// Switches the categories on when DebugRequested().
void SetUpLogging();

// Says in one line on standard error, debug switch or not, why something the user would see is
// missing ("vadoduvo: " and the text), so that a user who started the program from a terminal
// learns it. Each text is said once in a run.
void TellUnavailable(const char* text);

} // namespace platform::qt
