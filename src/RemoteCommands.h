// The commands that reach the running program from outside it (over the session bus, or by the
// program's own global shortcuts), run as its own controls run them: the conversions through the
// labels' buttons, hide and show through the menu's items.
#pragma once

#include "remote/Command.h"
#include "remote/DBusService.h"

#include <string>
#include <vector>

// Runs one command in the program (for Command::Style, the style or chain named; for
// Command::Pick, the source), as the menu's "Stiller" items run a style; a conversion with
// options given takes its text from their source and pastes its result (PasteBack.h). Before
// the main window exists or after it has gone, does nothing. Errors of the command's handler
// go on to the caller.
remote::Outcome RunRemoteCommand(remote::Command command, const std::string& style = {},
                                 const remote::ConversionOptions& options = {});

// The program's styles as the bus hears of them: which names Hack takes, and Styles()' list.
remote::StyleNames BusStyleNames();
std::vector<remote::StyleListing> BusStyleListing();
// The keys of the shortcut with this id (BindShortcuts') were pressed.
void RunShortcut(int id);
