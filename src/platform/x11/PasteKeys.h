// The keys that paste the clipboard, sent through the XTEST extension to the window that has
// the keyboard focus, as if the user pressed them. Which keys depends on the window: terminals
// take Ctrl+V as a character of its own, so they get their own paste keys (see PasteKeysFor).
#pragma once

#include <string>
#include <string_view>
#include <xcb/xcb.h>

namespace platform::x11 {

enum class PasteKeys {
    ControlV,
    ControlShiftV, // terminals that paste the clipboard on Ctrl+Shift+V
    ShiftInsert,   // terminals with no key of their own for the clipboard (xterm, rxvt)
};

// The keys for a window of this class (the second string of WM_CLASS, any case).
PasteKeys PasteKeysFor(std::string_view windowClass);

// The window with the keyboard focus: the client window that holds it or holds the window
// that does, with its class. None when no window has the focus (or the root has it).
struct FocusedWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    std::string windowClass;
};
FocusedWindow Focused(xcb_connection_t* c);

// Sends the keys, with the modifiers that are held now (the keys of a shortcut still down)
// let go for the while. False when the server has no XTEST.
bool SendPasteKeys(xcb_connection_t* c, PasteKeys keys);

} // namespace platform::x11
