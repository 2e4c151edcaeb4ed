// The program's own global shortcuts: one for each command that the shortcut dialog offers, and
// one for each style that the user gave keys, kept in the user's settings (group "Shortcuts",
// keys named as the commands and the styles, values in a key sequence's portable text) and held
// from the start of the program.
#pragma once

#include "platform/Backend.h"
#include "remote/Command.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// The commands with a row of their own in the dialog.
inline constexpr std::array<remote::Command, 6> FixedShortcutCommands = {
    remote::Command::Glyph, remote::Command::Digit, remote::Command::Upper,
    remote::Command::Lower, remote::Command::Undo,  remote::Command::Pick};

// The dialog's messages: keys that another program holds, keys the desktop did not bind, a
// desktop that lets no program hold keys of its own, and settings that could not be written.
extern const char* const KeysTakenText;
extern const char* const KeysRefusedText;
extern const char* const ShortcutsUnavailableText;
extern const char* const ShortcutsNotSavedText;

// The keys of each fixed command in FixedShortcutCommands' order, and of the styles that have
// some, by the style's name; empty for none.
struct ShortcutKeys {
    std::array<std::string, FixedShortcutCommands.size()> fixed;
    std::map<std::string, std::string> styles;
    bool operator==(const ShortcutKeys&) const = default;
};

// A command that keys run: a fixed one, or Command::Style with the style's name.
struct ShortcutCommand {
    remote::Command command;
    std::string style;
};
// The commands of these keys in the order of their shortcuts' ids: the fixed ones, then each
// style that has keys.
std::vector<ShortcutCommand> ShortcutCommands(const ShortcutKeys& keys);

// How the desktop took the keys, in ShortcutCommands' order; Bound for a command without keys.
using ShortcutOutcome = std::vector<platform::ShortcutBinding>;

// What the settings hold, for the fixed commands and the program's styles; a value that no
// shortcut could use counts as none.
ShortcutKeys LoadShortcuts();
// False when the settings could not be written: the keys are then gone at the next start.
bool SaveShortcuts(const ShortcutKeys& keys);
// Holds these keys, and only these; a command without keys is Bound to nothing.
ShortcutOutcome BindShortcuts(const ShortcutKeys& keys);
// The command whose keys were pressed, by the id that BindShortcuts gave them; none for an id it
// no longer holds.
std::optional<ShortcutCommand> BoundShortcut(int id);
// What the shortcut dialog says of an outcome: which commands' keys are not held, and why;
// empty when every key is held.
std::string ShortcutMessage(const ShortcutKeys& keys, const ShortcutOutcome& outcome);
// Whether some keys are not held for want of a way, or refused without a reason: not because
// another program holds them.
bool Unheld(const ShortcutOutcome& outcome);
