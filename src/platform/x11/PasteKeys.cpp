/*
 * Finds the window with the keyboard focus and its class, chooses a paste chord by that class and
 * types the chord with fake key events. The three steps are separate calls: the class from Focused
 * is meant for PasteKeysFor, whose result SendPasteKeys takes. SendPasteKeys names no window, so
 * the keys go wherever the focus is when the server handles them, and a focus change after Focused
 * can make the choice wrong. No state is kept between calls, and the questions to the server block
 * until answered.
 */
#include "platform/x11/PasteKeys.h"

#include "platform/x11/Xcb.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace platform::x11 {
namespace {

constexpr xcb_keysym_t kControlL = 0xffe3;
constexpr xcb_keysym_t kShiftL = 0xffe1;
constexpr xcb_keysym_t kInsert = 0xff63;
constexpr xcb_keysym_t kV = 0x0076;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned because std::tolower is undefined for a negative char, as a byte
    // above 0x7F may be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// WM_CLASS: instance and class, each ended by a NUL.
std::string ClassOf(xcb_connection_t* c, xcb_window_t window) {
    auto reply = xcb::GetProperty(c, window, XCB_ATOM_WM_CLASS, false);
    if (!reply || reply->format != 8)
        return {};
    std::string both = xcb::PropertyBytes(reply.get());
    // For "xterm", NUL, "XTerm", NUL the first NUL is at 5, so the class starts at 6 and is cut at
    // its own NUL. An empty class falls back to the instance.
    const std::size_t end = both.find('\0');
    if (end == std::string::npos)
        return both;
    std::string windowClass = both.substr(end + 1);
    if (const std::size_t nul = windowClass.find('\0'); nul != std::string::npos)
        windowClass.resize(nul);
    return windowClass.empty() ? both.substr(0, end) : windowClass;
}

void Fake(xcb_connection_t* c, std::uint8_t type, xcb_keycode_t key) {
    // The time is a delay here, and XCB_CURRENT_TIME is 0: at once. The window and the coordinates
    // matter to pointer motion only.
    xcb_test_fake_input(c, type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

} // namespace

PasteKeys PasteKeysFor(std::string_view windowClass) {
    const std::string name = Lower(windowClass);
    static constexpr std::array<std::string_view, 6> OwnKeyless = {"xterm", "uxterm",      "urxvt",
                                                                   "rxvt",  "st-256color", "st"};
    // Names in both lists must be lower case, as they are compared whole with the lowered class.
    // The size must match their number: a spare slot would be an empty name and match a window
    // without a class.
    static constexpr std::array<std::string_view, 14> ShiftedV = {
        "gnome-terminal", "gnome-terminal-server",
        "konsole",        "xfce4-terminal",
        "terminator",     "tilix",
        "alacritty",      "kitty",
        "lxterminal",     "mate-terminal",
        "qterminal",      "sakura",
        "terminology",    "org.wezfurlong.wezterm"};
    if (std::find(OwnKeyless.begin(), OwnKeyless.end(), name) != OwnKeyless.end())
        return PasteKeys::ShiftInsert;
    if (std::find(ShiftedV.begin(), ShiftedV.end(), name) != ShiftedV.end())
        return PasteKeys::ControlShiftV;
    // Unknown classes end here, and so does the empty one that Focused gives when it finds none.
    return PasteKeys::ControlV;
}

FocusedWindow Focused(xcb_connection_t* c) {
    auto focus = xcb::Take(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return {};
    // The focus may lie on a child of the client window (a toolkit's own focus window), or on
    // a frame of the window manager above it: the nearest window with a class names it.
    for (xcb_window_t window = focus->focus; window != XCB_WINDOW_NONE;) {
        if (std::string windowClass = ClassOf(c, window); !windowClass.empty())
            return {window, std::move(windowClass)};
        auto tree = xcb::Take(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        // The climb ends below the root, or when the window is gone and no reply comes.
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        window = tree->parent;
    }
    return {focus->focus, {}};
}

bool SendPasteKeys(xcb_connection_t* c, PasteKeys keys) {
    // The reply belongs to the connection's cache and must not be freed.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present)
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols)
        return false;
    auto keycode = [&](xcb_keysym_t sym) -> xcb_keycode_t {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, sym);
        // The first key that gives the keysym is enough; 0, which is no valid keycode, stands for
        // none. The list itself is ours to free.
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    };
    // Modifiers come first, since the chord is pressed from front to back and released from back
    // to front.
    std::vector<xcb_keycode_t> chord;
    switch (keys) {
    case PasteKeys::ControlV:
        chord = {keycode(kControlL), keycode(kV)};
        break;
    case PasteKeys::ControlShiftV:
        chord = {keycode(kControlL), keycode(kShiftL), keycode(kV)};
        break;
    case PasteKeys::ShiftInsert:
        chord = {keycode(kShiftL), keycode(kInsert)};
        break;
    }
    xcb_key_symbols_free(symbols);
    // A keysym that no key gives ends the call before any event is sent, so no key is left half
    // pressed.
    if (std::find(chord.begin(), chord.end(), xcb_keycode_t{0}) != chord.end())
        return false;

    // The modifiers held now would join the chord (Ctrl+Alt+V for a shortcut's Alt).
    std::vector<xcb_keycode_t> held;
    auto keymap = xcb::Take(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    auto modifiers =
        xcb::Take(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    // If either answer is missing, held stays empty and the chord is sent with whatever modifiers
    // are down.
    if (keymap && modifiers) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int count = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
        for (int i = 0; i < count; ++i) {
            const xcb_keycode_t code = codes[i];
            // The keymap has one bit for each keycode: 37 is bit 5 of byte 4. Zeros fill unused
            // slots of the mapping, and a key listed under two modifiers is taken once.
            if (code != 0 && (keymap->keys[code / 8] & (1 << (code % 8))) &&
                std::find(held.begin(), held.end(), code) == held.end())
                held.push_back(code);
        }
    }
    for (const xcb_keycode_t code : held)
        Fake(c, XCB_KEY_RELEASE, code);
    for (const xcb_keycode_t code : chord)
        Fake(c, XCB_KEY_PRESS, code);
    for (auto it = chord.rbegin(); it != chord.rend(); ++it)
        Fake(c, XCB_KEY_RELEASE, *it);
    // Pressed again so that a modifier the user keeps down still works for the keys that follow.
    for (const xcb_keycode_t code : held)
        Fake(c, XCB_KEY_PRESS, code);
    // Sends the whole sequence on its way; true means that it was sent, not that the window
    // pasted.
    xcb_flush(c);
    return true;
}

} // namespace platform::x11
