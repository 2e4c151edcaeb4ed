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
// mode, runs it and returns its exit status: it reads from standard input, up to its end, one
// line naming the claim it may make (see ClipboardKeeper::Hand) and then the UTF-8 text; takes
// the clipboard as the claim allows, writes one byte to standard output ('1' once it owns it,
// '0' when another program has copied since and nothing is to be kept), then detaches (own
// session, standard streams on /dev/null) and serves the text. Standard input that ends before
// any text asks for nothing. Otherwise returns nothing and lets this program start keepers: one
// that never calls it (a test program) starts none.
std::optional<int> ClipboardKeeperMode(int argc, char** argv);

// What became of a hand-over.
enum class Kept {
    Yes,
    Superseded, // another program copied since the text became ours: it stays on the clipboard
    Failed,
};

// A keeper process, started ahead of its text: a command that must leave its result behind
// learns before it touches the clipboard that no keeper can run.
class ClipboardKeeper {
public:
    ClipboardKeeper();
    // A keeper never handed a text ends by itself, with nothing to keep.
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    bool Started() const { return FPid > 0; }
    // Hands the text over and waits, at most timeoutMs, until the keeper owns the clipboard.
    // claim names the owner it takes the clipboard from, so that it never takes it from a newer
    // one: on X11 the server time at which this process acquired the selection (the server
    // refuses that time once anyone has set the selection since), on Wayland the mark of this
    // process's source (the keeper gives up unless that source is still the selection).
    Kept Hand(std::string_view utf8, std::string_view claim, int timeoutMs);

private:
    int FPid = -1;
    int FSocket = -1;
};

} // namespace platform::qt
