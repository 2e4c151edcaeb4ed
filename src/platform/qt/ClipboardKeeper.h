// Keeps the program's last clipboard text pasteable after the program ends, as it is on
// Windows. On X11, at exit, a clipboard manager (the owner of CLIPBOARD_MANAGER) is asked to
// save the text; when there is none, or it does not answer, a small keeper process takes the
// CLIPBOARD selection over and serves the text until another program takes the selection or the
// X server goes away. A clipboard manager that takes the selection with no text in it (one that
// was too busy to finish saving the text while the program ended) does not count: the keeper
// takes the selection back. On a Wayland desktop whose clipboard the program reaches through
// data-control, the keeper serves the text through that protocol until another program copies.
//
// The keeper is the program itself in a hidden mode, started with exec only (a forked copy of a
// threaded Qt process may not run Qt), and written against xcb and libwayland-client alone.
#pragma once

#include <optional>
#include <string_view>

namespace platform::qt {

// Called first in main(), before anything of Qt exists. When the arguments ask for the keeper
// mode, runs it and returns its exit status: it reads the UTF-8 text from standard input up to
// its end, takes CLIPBOARD on $DISPLAY, writes one byte to standard output once it owns it, then
// detaches (own session, standard streams on /dev/null) and serves the text. Otherwise returns
// nothing and lets this program start keepers: one that never calls it (a test program) starts
// none.
std::optional<int> ClipboardKeeperMode(int argc, char** argv);

// Starts a keeper with the text and waits, at most timeoutMs, until it owns CLIPBOARD.
bool StartClipboardKeeper(std::string_view utf8, int timeoutMs);

} // namespace platform::qt
