// Passive grabs of keys on the root window, so that a press reaches the client whichever window
// has the focus, its own hidden or not. Each key is grabbed with Caps Lock and Num Lock on and
// off as well, since the server compares the lock modifiers like any other. Another client's
// grab of the same keys makes the server refuse ours, which is how a combination is known to be
// taken.
//
// A held key repeats; a grab's press counts once per press all the same: as presses alone where
// the client asked XKB for detectable auto-repeat, else as a release and a press with the same
// time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace platform::x11 {

// A key with its modifiers, lock modifiers left out.
struct Chord {
    xcb_keycode_t keycode = 0;
    std::uint16_t modifiers = 0;
    friend auto operator<=>(const Chord&, const Chord&) = default;
};

// The server's keyboard mapping as it is when read: which keys give a keysym, and which
// modifier Num Lock sets.
class KeyboardMap {
public:
    explicit KeyboardMap(xcb_connection_t* connection);

    // The keys that give the keysym, with the modifiers: unshifted where the keyboard has it so,
    // else shifted (a '!' is Shift and the key of '1'). Sorted; none when no key gives it.
    std::vector<Chord> ChordsFor(xcb_keysym_t keysym, std::uint16_t modifiers) const;
    // The modifier bit that Num Lock sets; 0 when none does.
    std::uint16_t NumLock() const { return FNumLock; }

private:
    xcb_connection_t* FConnection;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> FSymbols;
    std::uint16_t FNumLock = 0;
};

// The root window of the screen that $DISPLAY names; none when the connection has no screen.
xcb_window_t DisplayRoot(xcb_connection_t* connection);

class KeyGrabs {
public:
    KeyGrabs(xcb_connection_t* connection, xcb_window_t root);
    ~KeyGrabs(); // releases every grab
    KeyGrabs(const KeyGrabs&) = delete;
    KeyGrabs& operator=(const KeyGrabs&) = delete;

    struct Wanted {
        int id = 0;
        std::vector<Chord> chords; // every key of the keyboard that gives the combination
    };
    struct Outcome {
        bool held = false;
        // The first variant that the server refused, and its error (XCB_ACCESS: another
        // client holds it); none when it was not asked.
        std::optional<Chord> refused;
        std::uint8_t error = 0;
    };

    // Releases the grabs, then grabs each set of chords in every lock variant, or none of a set
    // when the server refuses any. A set without chords is not held; one that repeats an
    // earlier set shares its fate. numLock: as KeyboardMap::NumLock.
    std::vector<Outcome> Set(const std::vector<Wanted>& wanted, std::uint16_t numLock);

    struct Held {
        int id = 0;
        std::vector<Chord> chords;
    };
    const std::vector<Held>& Grabs() const { return FGrabs; }
    std::uint16_t NumLock() const { return FNumLock; }

    struct Press {
        std::vector<int> ids; // of every grab that holds the key
        bool repeat = false;  // the key was held down, not pressed anew
    };
    // A key press from the server: nullopt when no grab of ours holds its key.
    std::optional<Press> Pressed(const xcb_key_press_event_t& event);
    // Whether a release is of the key whose press was ours (then the release is ours too).
    bool Released(const xcb_key_release_event_t& event);

private:
    std::vector<std::uint16_t> LockVariants() const;
    Outcome GrabAll(const std::vector<Chord>& chords);
    void UngrabAll();

    xcb_connection_t* FConnection;
    xcb_window_t FRoot;
    std::vector<Held> FGrabs;
    std::uint16_t FNumLock = 0;
    xcb_keycode_t FHeld = 0; // the key of the grab last pressed, until released
    xcb_timestamp_t FHeldAt = 0;
    xcb_keycode_t FReleasedKey = 0;
    xcb_timestamp_t FReleasedAt = 0;
};

} // namespace platform::x11
