// Global shortcuts on an X server: passive grabs of the keys on the root window, made on Qt's
// own connection, so that a press reaches the program whichever window has the focus, its own
// hidden or not. Each key is grabbed with Caps Lock and Num Lock on and off as well, since the
// server compares the lock modifiers like any other. Another client's grab of the same keys
// makes the server refuse ours, which is how a shortcut is known to be taken.
//
// A held key repeats; a shortcut runs once per press all the same. A key pressed while one of
// the program's own menus holds the keyboard reaches that menu instead of the grab, and is taken
// as the shortcut there too, so that the shortcut works while a menu is open. When the keyboard
// mapping changes, the keys are grabbed again where they now are.
#pragma once

#include "platform/qt/shortcuts/GlobalShortcuts.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace platform::qt {

class X11KeyGrabs final : public ShortcutService, public QAbstractNativeEventFilter {
public:
    // nullptr when the application does not run on X11.
    static std::unique_ptr<X11KeyGrabs> Open(std::function<void(int)> pressed);
    ~X11KeyGrabs() override;
    X11KeyGrabs(const X11KeyGrabs&) = delete;
    X11KeyGrabs& operator=(const X11KeyGrabs&) = delete;

    std::vector<ShortcutBinding> Set(const std::vector<GlobalShortcut>& shortcuts) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A key with its modifiers, lock modifiers left out.
    struct Chord {
        xcb_keycode_t keycode = 0;
        std::uint16_t modifiers = 0;
        friend auto operator<=>(const Chord&, const Chord&) = default;
    };

private:
    X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, std::function<void(int)> pressed);

    struct Grab {
        int id = 0;
        std::string keys;
        std::vector<Chord> chords; // every key of the keyboard that gives the keysym
    };

    // Grabs every chord in every lock variant; on any refusal, releases what it got.
    bool GrabAll(const Grab& grab);
    void Ungrab(const std::vector<Chord>& chords);
    std::vector<std::uint16_t> LockVariants() const;
    bool Pressed(const xcb_key_press_event_t& event);
    bool Released(const xcb_key_release_event_t& event);
    void MappingChanged();

    xcb_connection_t* FConnection;
    xcb_window_t FRoot;
    std::function<void(int)> FPressed;
    QObject FContext; // calls queued from the filter die with the grabs
    std::vector<GlobalShortcut> FShortcuts;
    std::vector<Grab> FGrabs;
    std::uint16_t FNumLock = 0; // the modifier bit that Num Lock sets; 0 when none does
    xcb_keycode_t FHeld = 0;    // the key of the shortcut last pressed, until released
    xcb_timestamp_t FHeldAt = 0;
    xcb_keycode_t FReleasedKey = 0;
    xcb_timestamp_t FReleasedAt = 0;
    bool FRegrabQueued = false;
};

} // namespace platform::qt
