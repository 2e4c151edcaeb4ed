#include "RemoteCommands.h"

#include "Shortcuts.h"
#include "Unit1.h"
#include "platform/WinApi.h"

using namespace platform;
using remote::Command;

remote::Outcome RunRemoteCommand(Command command) {
    remote::Outcome outcome;
    if (!Form1)
        return outcome;
    switch (command) {
    case Command::Glyph:
    case Command::Digit:
    case Command::Upper:
    case Command::Lower:
        Form1->ConversionButton(command)->Click();
        break;
    case Command::Undo:
        outcome.restored = Form1->Undo();
        break;
    case Command::Show:
        // A shown window is already where "Göster" would leave it: it comes to the front.
        Form1->Gster1->Click();
        SetForegroundWindow(Form1->Handle());
        break;
    case Command::Hide:
        Form1->Sakla1->Click();
        break;
    case Command::Quit:
        Application->Terminate();
        break;
    }
    outcome.counts = Form1->Counters();
    return outcome;
}

void RunShortcut(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < ShortcutCommands.size())
        RunRemoteCommand(ShortcutCommands[static_cast<std::size_t>(index)]);
}
