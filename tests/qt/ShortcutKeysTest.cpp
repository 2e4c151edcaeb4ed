// A shortcut's portable text as the X server's grabs and the desktop portal take it: the same
// keys for both, letters by their lower case, shifted symbols by their own keysym.
#include "platform/qt/shortcuts/ShortcutKeys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

using platform::qt::ParseShortcutKey;
using platform::qt::TriggerText;

struct Case {
    const char* text;
    std::uint32_t keysym;
    const char* trigger;
};

const Case kCases[] = {
    {"Ctrl+Alt+G", XK_g, "CTRL+ALT+g"},
    {"Meta+Shift+F5", XK_F5, "SHIFT+LOGO+F5"},
    {"Shift+Meta+Ctrl+Alt+F35", XK_F35, "CTRL+ALT+SHIFT+LOGO+F35"},
    {"F9", XK_F9, "F9"},
    {"Ctrl+1", XK_1, "CTRL+1"},
    {"Ctrl+Shift+!", XK_exclam, "CTRL+SHIFT+exclam"},
    {"Alt+,", XK_comma, "ALT+comma"},
    {"Ctrl++", XK_plus, "CTRL+plus"},
    {"Ctrl+~", XK_asciitilde, "CTRL+asciitilde"},
    {"Ctrl+Space", XK_space, "CTRL+space"},
    {"Alt+Tab", XK_Tab, "ALT+Tab"},
    {"Shift+Backtab", XK_Tab, "SHIFT+Tab"},
    {"Ctrl+Return", XK_Return, "CTRL+Return"},
    {"Ctrl+Enter", XK_KP_Enter, "CTRL+KP_Enter"},
    {"Ctrl+Esc", XK_Escape, "CTRL+Escape"},
    {"Ctrl+Backspace", XK_BackSpace, "CTRL+BackSpace"},
    {"Ctrl+Ins", XK_Insert, "CTRL+Insert"},
    {"Ctrl+Del", XK_Delete, "CTRL+Delete"},
    {"Ctrl+Home", XK_Home, "CTRL+Home"},
    {"Ctrl+End", XK_End, "CTRL+End"},
    {"Ctrl+PgUp", XK_Prior, "CTRL+Prior"},
    {"Ctrl+PgDown", XK_Next, "CTRL+Next"},
    {"Ctrl+Left", XK_Left, "CTRL+Left"},
    {"Ctrl+Up", XK_Up, "CTRL+Up"},
    {"Ctrl+Right", XK_Right, "CTRL+Right"},
    {"Ctrl+Down", XK_Down, "CTRL+Down"},
    {"Print", XK_Print, "Print"},
    {"Ctrl+Pause", XK_Pause, "CTRL+Pause"},
    // the letters of a Turkish keyboard, by the keysyms its keymaps give them
    {"Ctrl+Alt+Ç", XK_ccedilla, "CTRL+ALT+ccedilla"},
    {"Ctrl+Alt+Ş", XK_scedilla, "CTRL+ALT+scedilla"},
    {"Ctrl+Alt+Ğ", XK_gbreve, "CTRL+ALT+gbreve"},
    {"Ctrl+Alt+Ü", XK_udiaeresis, "CTRL+ALT+udiaeresis"},
    // a letter without a keysym of its own is its code point's
    {"Ctrl+Alt+Ж", 0x01000436, "CTRL+ALT+U0436"},
};

TEST(ShortcutKeys, KeysymAndTriggerOfEachKind) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const auto key = ParseShortcutKey(c.text);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->keysym, c.keysym);
        EXPECT_EQ(TriggerText(*key), c.trigger);
    }
}

TEST(ShortcutKeys, WhatCannotBeHeldIsRefused) {
    for (const char* text : {"", "Ctrl+", "Ctrl", "Ctrl+Alt", "Ctrl+G, Ctrl+H", "Ctrl+Nonsense",
                             "Num+1", "Ctrl+Alt+Meta"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseShortcutKey(text));
    }
}

TEST(ShortcutKeys, TheCombinationKeepsQtsKeyCode) {
    // KDE's daemon takes Qt's own code of the keys.
    const auto key = ParseShortcutKey("Ctrl+Alt+G");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->combination.toCombined(),
              (Qt::ControlModifier | Qt::AltModifier | Qt::Key_G).toCombined());
}

} // namespace
