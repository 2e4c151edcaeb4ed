// Keeps the program's last clipboard text pasteable after the program ends, as it is on
// Windows. On X11, at exit, a clipboard manager (the owner of CLIPBOARD_MANAGER) is asked to
// save the text; when there is none, or it does not answer, a small keeper process takes the
// CLIPBOARD selection over and serves the text until another program takes the selection or the
// X server goes away. A clipboard manager that takes the selection with no text in it (one that
// was too busy to finish saving the text while the program ended) does not count: the keeper
// takes the selection back. On a Wayland desktop whose clipboard the program reaches through
// data-control, the keeper serves the text through that protocol until another program copies.
//
// The keeper is a program of its own (vadoduvo-keeper, src/keeper), started with posix_spawn
// (a forked copy of a threaded Qt process may not run Qt).
#pragma once

#include "platform/clipboard/KeptForms.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::clipboard {

// The keeper's file name, and the build that the starter passes it as its one argument: a
// keeper of another build refuses to start.
inline constexpr const char* KeeperName = "vadoduvo-keeper";
inline constexpr const char* KeeperBuild = VADODUVO_VERSION;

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
    // Where the keeper program lies. Until it is set, no keeper starts (a test program).
    static void SetProgram(std::string path);

    ClipboardKeeper();
    // A keeper never handed a text ends by itself, with nothing to keep.
    ~ClipboardKeeper();
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    bool Started() const { return FPid > 0; }
    // Why it did not start: the program and the system's word.
    const std::string& Error() const { return FError; }
    // Hands the text over and waits, at most timeoutMs, until the keeper owns the clipboard.
    // claim names the owner it takes the clipboard from, so that it never takes it from a newer
    // one: on X11 the server time at which this process acquired the selection (the server
    // refuses that time once anyone has set the selection since), on Wayland the mark of this
    // process's source (the keeper gives up unless that source is still the selection).
    // forms: served in place of the text (which should be one of them), every one as given.
    Kept Hand(std::string_view utf8, std::string_view claim, int timeoutMs,
              const std::vector<KeptForm>& forms = {});

private:
    int FPid = -1;
    int FSocket = -1;
    std::string FError;
};

} // namespace platform::clipboard
