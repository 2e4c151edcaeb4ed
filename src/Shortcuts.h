// The program's own global shortcuts: one for each command that the shortcut dialog offers,
// kept in the user's settings (group "Shortcuts", keys named as the commands, values in a key
// sequence's portable text) and held from the start of the program.
#pragma once

#include "platform/Backend.h"
#include "remote/Command.h"

#include <array>
#include <string>

inline constexpr std::array<remote::Command, 5> ShortcutCommands = {
    remote::Command::Glyph, remote::Command::Digit, remote::Command::Upper, remote::Command::Lower,
    remote::Command::Undo};

// The dialog's messages: keys that another program holds, keys the desktop did not bind, a
// desktop that lets no program hold keys of its own, and settings that could not be written.
extern const char* const KeysTakenText;
extern const char* const KeysRefusedText;
extern const char* const ShortcutsUnavailableText;
extern const char* const ShortcutsNotSavedText;

// The keys of each command in ShortcutCommands' order; empty for none.
using ShortcutKeys = std::array<std::string, ShortcutCommands.size()>;
using ShortcutOutcome = std::array<platform::ShortcutBinding, ShortcutCommands.size()>;

// What the settings hold; a value that no shortcut could use counts as none.
ShortcutKeys LoadShortcuts();
// False when the settings could not be written: the keys are then gone at the next start.
bool SaveShortcuts(const ShortcutKeys& keys);
// Holds these keys, and only these; a command without keys is Bound to nothing.
ShortcutOutcome BindShortcuts(const ShortcutKeys& keys);
// What the shortcut dialog says of an outcome: which commands' keys are not held, and why;
// empty when every key is held.
std::string ShortcutMessage(const ShortcutOutcome& outcome);
// Whether some keys are not held for want of a way, or refused without a reason: not because
// another program holds them.
bool Unheld(const ShortcutOutcome& outcome);
