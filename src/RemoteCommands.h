// The commands that reach the running program from outside it (over the session bus, or by the
// program's own global shortcuts), run as its own controls run them: the conversions through the
// labels' buttons, hide and show through the menu's items.
#pragma once

#include "remote/Command.h"

// Runs one command in the program; before the main window exists or after it has gone, does
// nothing. Errors of the command's handler go on to the caller.
remote::Outcome RunRemoteCommand(remote::Command command);
// The keys of the command at this place in ShortcutCommands were pressed.
void RunShortcut(int index);
