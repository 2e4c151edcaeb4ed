/*
 * Turns a keysym into the keys that give it, grabs those keys on a root window and tells which
 * grabs a key event belongs to. The sorted chords of ChordsFor go into Set together with Num
 * Lock's bit; Set replaces the grabs as a whole, and Pressed matches events against those that
 * were granted. That bit serves twice: for the variants asked of the server and for what is taken
 * off an event's state. Pressed and Released share the key last held and the last release, so they
 * need the events in the order they came.
 */
#include "platform/x11/KeyGrabs.h"

#include "platform/x11/Xcb.h"

#include <X11/keysym.h>
#include <algorithm>

namespace platform::x11 {
namespace {

using xcb::Take;

constexpr xcb_timestamp_t kRepeatGapMs = 2000; // longer than any auto-repeat delay in use

// Caps Lock and the pointer buttons, which an event's state carries too, are left out: with their
// bits a press would match no chord.
constexpr std::uint16_t kMeaningful = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                      XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                      XCB_MOD_MASK_5;

} // namespace

KeyboardMap::KeyboardMap(xcb_connection_t* connection)
    : FConnection(connection), FSymbols(xcb_key_symbols_alloc(connection), &xcb_key_symbols_free) {
    // Both mappings in one round trip: the key symbols' request went out first.
    const auto modifiers = Take(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!FSymbols || !modifiers)
        return;
    const auto numLock = Take(xcb_key_symbols_get_keycode(FSymbols.get(), XK_Num_Lock));
    if (!numLock)
        return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int per = modifiers->keycodes_per_modifier;
    // One row of keycodes for each modifier: with 4 per row, index 17 lies in row 4, and 1 << 4 is
    // 0x10, Mod2.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < per; ++i)
            for (const xcb_keycode_t* key = numLock.get(); *key != XCB_NO_SYMBOL; ++key)
                if (codes[modifier * per + i] == *key)
                    FNumLock = static_cast<std::uint16_t>(1u << modifier);
}

std::vector<Chord> KeyboardMap::ChordsFor(xcb_keysym_t keysym, std::uint16_t modifiers) const {
    std::vector<Chord> chords;
    if (!FSymbols)
        return chords;
    const xcb_setup_t* setup = xcb_get_setup(FConnection);
    // The key is counted in an int: max_keycode may be 255, where an xcb_keycode_t would wrap to 0
    // and the loop never end.
    for (int column = 0; column < 2 && chords.empty(); ++column)
        for (int key = setup->min_keycode; key <= setup->max_keycode; ++key)
            if (xcb_key_symbols_get_keysym(FSymbols.get(), static_cast<xcb_keycode_t>(key),
                                           column) == keysym)
                chords.push_back(
                    {static_cast<xcb_keycode_t>(key),
                     static_cast<std::uint16_t>(modifiers | (column ? XCB_MOD_MASK_SHIFT : 0))});
    // Pressed looks chords up by binary search and Set compares whole vectors: both rely on this
    // order.
    std::sort(chords.begin(), chords.end());
    return chords;
}

xcb_window_t DisplayRoot(xcb_connection_t* connection) {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen))
        std::free(host);
    const xcb_screen_t* found = xcb::ScreenOf(connection, screen);
    if (!found)
        found = xcb::ScreenOf(connection, 0);
    return found ? found->root : xcb_window_t{XCB_WINDOW_NONE};
}

KeyGrabs::KeyGrabs(xcb_connection_t* connection, xcb_window_t root)
    : FConnection(connection), FRoot(root) {}

KeyGrabs::~KeyGrabs() {
    UngrabAll();
    // The ungrabs wait in the output buffer until now, so the connection must outlive this object.
    xcb_flush(FConnection);
}

std::vector<std::uint16_t> KeyGrabs::LockVariants() const {
    // Without a separate bit for Num Lock two variants cover every lock state; with 0x10 there are
    // four: 0, 0x02, 0x10 and 0x12.
    if (!FNumLock || FNumLock == XCB_MOD_MASK_LOCK)
        return {0, XCB_MOD_MASK_LOCK};
    return {0, XCB_MOD_MASK_LOCK, FNumLock,
            static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | FNumLock)};
}

void KeyGrabs::UngrabAll() {
    // Every variant of a key at once: only the whole set is ever released.
    for (const Held& grab : FGrabs)
        for (const Chord& chord : grab.chords)
            xcb_ungrab_key(FConnection, chord.keycode, FRoot, XCB_MOD_MASK_ANY);
    FGrabs.clear();
    FHeld = 0;
}

KeyGrabs::Outcome KeyGrabs::GrabAll(const std::vector<Chord>& chords) {
    struct Sent {
        Chord chord;
        xcb_void_cookie_t cookie;
    };
    std::vector<Sent> sent;
    // Every grab is sent before the first answer is read: two chords in four variants make eight
    // requests without a wait after each.
    for (const Chord& chord : chords) {
        for (std::uint16_t variant : LockVariants()) {
            const auto modifiers = static_cast<std::uint16_t>(chord.modifiers | variant);
            sent.push_back({{chord.keycode, modifiers},
                            xcb_grab_key_checked(FConnection, 0, FRoot, modifiers, chord.keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    Outcome outcome{true, std::nullopt, 0};
    // Points into sent, which must not grow from here on.
    std::vector<const Sent*> got;
    for (const Sent& s : sent) {
        const auto error = Take(xcb_request_check(FConnection, s.cookie));
        if (!error) {
            got.push_back(&s);
        } else if (outcome.held) {
            outcome = {false, s.chord, error->error_code};
        }
    }
    // Releases exactly what was granted here. XCB_MOD_MASK_ANY would also drop an earlier set's
    // grab of the same key with other modifiers, say Ctrl+V when Ctrl+Shift+V is refused.
    if (!outcome.held)
        for (const Sent* s : got)
            xcb_ungrab_key(FConnection, s->chord.keycode, FRoot, s->chord.modifiers);
    return outcome;
}

std::vector<KeyGrabs::Outcome> KeyGrabs::Set(const std::vector<Wanted>& wanted,
                                             std::uint16_t numLock) {
    UngrabAll();
    // Must come before GrabAll, whose variants are built from it.
    FNumLock = numLock;
    std::vector<Outcome> outcomes;
    outcomes.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // Finds the first equal set before this one; i itself means there is none, and only then
        // is the server asked.
        const auto same =
            std::find_if(wanted.begin(), wanted.begin() + static_cast<long>(i),
                         [&](const Wanted& w) { return w.chords == wanted[i].chords; });
        Outcome outcome;
        if (wanted[i].chords.empty())
            outcome.held = false;
        else if (same != wanted.begin() + static_cast<long>(i))
            outcome.held = outcomes[static_cast<std::size_t>(same - wanted.begin())].held;
        else
            outcome = GrabAll(wanted[i].chords);
        // A repeated set gets an entry of its own, so that one press reports both ids.
        if (outcome.held)
            FGrabs.push_back({wanted[i].id, wanted[i].chords});
        outcomes.push_back(outcome);
    }
    xcb_flush(FConnection);
    return outcomes;
}

std::optional<KeyGrabs::Press> KeyGrabs::Pressed(const xcb_key_press_event_t& event) {
    if (event.root != FRoot)
        return std::nullopt;
    // Ctrl with Caps Lock and Num Lock on is 0x16; the mask leaves 0x14, and without Num Lock's
    // 0x10 it is 0x04, plain Ctrl.
    const Chord chord{event.detail,
                      static_cast<std::uint16_t>(event.state & kMeaningful & ~FNumLock)};
    Press press;
    for (const Held& grab : FGrabs)
        if (std::binary_search(grab.chords.begin(), grab.chords.end(), chord))
            press.ids.push_back(grab.id);
    if (press.ids.empty())
        return std::nullopt;
    // A release that never came (a grab broken meanwhile) must not swallow presses for ever:
    // repeats follow each other closely.
    press.repeat = (FHeld == event.detail && event.time - FHeldAt < kRepeatGapMs) ||
                   (FReleasedKey == event.detail && FReleasedAt == event.time);
    // Renewed by repeats too, so the gap runs from the latest press and a key held for a minute
    // stays one press.
    FHeld = event.detail;
    FHeldAt = event.time;
    return press;
}

bool KeyGrabs::Released(const xcb_key_release_event_t& event) {
    // Modifiers are not compared: the user may let go of Ctrl before the key.
    if (event.root != FRoot || !FHeld || event.detail != FHeld)
        return false;
    FHeld = 0;
    // Kept for Pressed: a press of this key with the very same time is the other half of an
    // auto-repeat.
    FReleasedKey = event.detail;
    FReleasedAt = event.time;
    return true;
}

} // namespace platform::x11
