// The keeper: a process of its own that serves the program's last clipboard text after the
// program has ended, until another program copies. The program starts it and writes to its
// standard input one line naming the claim it may make, then the UTF-8 text (see
// platform/clipboard/ClipboardKeeper.h); the keeper takes the clipboard as the claim allows and
// answers with one byte on its standard output: '1' once it owns the clipboard, '0' when
// another program has copied since and nothing is to be kept. Plain xcb, libwayland-client and
// POSIX.
#pragma once

#include "platform/clipboard/ClipboardKeeper.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::wayland {
class DataControl;
}

namespace keeper {

// Gives the starter its answer and leaves it: the keeper detaches from it then.
using AnswerFunction = void (*)(char answer);

// claim: the X server time at which the program acquired CLIPBOARD (the server refuses it
// once anyone has set the selection since); empty for a fresh claim. Serves until the
// selection is lost; gives the exit status.
// forms: served in place of the text (ClipboardKeeper.h), none for the text alone.
int KeepOnX11(std::string_view claim, std::string text, AnswerFunction answer,
              std::vector<platform::clipboard::KeptForm> forms = {});

// claim: the mark of the program's data-control source, which must still be the selection.
int KeepOnWayland(platform::wayland::DataControl& control, std::string_view claim, std::string text,
                  AnswerFunction answer, std::vector<platform::clipboard::KeptForm> forms = {});

} // namespace keeper
