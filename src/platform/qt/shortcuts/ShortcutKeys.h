// A global shortcut's key sequence, from the portable text the layer stores ("Ctrl+Alt+G"), in
// the forms the desktop's mechanisms take: an X server grabs a keysym with modifier bits, the
// desktop portal takes the preferred-trigger text of its shortcuts interface ("CTRL+ALT+g"),
// KDE's daemon takes Qt's own key code. One parse, so that all of them mean the same keys.
#pragma once

#include "platform/Backend.h"

#include <QKeyCombination>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::qt {

struct ShortcutKey {
    QKeyCombination combination;
    // The symbol of the key that is pressed with the modifiers: a letter's lower case, as on a
    // keyboard's base level.
    std::uint32_t keysym = 0;
};

// nullopt for what cannot be held as a global shortcut: an empty or unreadable text, more than
// one key, a modifier alone, a modifier other than Ctrl, Alt, Shift and Meta, a key without a
// symbol.
std::optional<ShortcutKey> ParseShortcutKey(std::string_view portableText);

// The preferred-trigger text of the portal's shortcuts interface: modifiers CTRL, ALT, SHIFT and
// LOGO in that order, then the keysym's name, joined by '+'.
std::string TriggerText(const ShortcutKey& key);

// The shortcut's name for the desktops that keep shortcuts by name.
inline QString NameOf(const GlobalShortcut& shortcut) {
    return shortcut.name.empty() ? QString::number(shortcut.id)
                                 : QString::fromStdString(shortcut.name);
}

} // namespace platform::qt
