// Qt's X11 platform opens the display itself and, when the X server does not answer, writes
// three lines of its own and aborts the program (status 134, and a core dump where they are
// kept). A check of our own before Qt starts would cost every start one more connection to the
// server, about a millisecond; so Qt's attempt is the check. While the application object is
// made, Qt's messages are held back: when Qt gives up because the server does not answer,
// `noDisplay` says so in their place and the program ends with status 1; otherwise they go out
// as they came, once the object is made or just before Qt aborts for another reason.
#pragma once

#include <memory>

class QApplication;

namespace platform::qt {

// noDisplay is null off X11: there Qt's own lines explain a failure.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv, void (*noDisplay)());

} // namespace platform::qt
