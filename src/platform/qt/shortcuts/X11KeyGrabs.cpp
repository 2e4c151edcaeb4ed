#include "platform/qt/shortcuts/X11KeyGrabs.h"

#include "platform/qt/Logging.h"
#include "platform/qt/QtX11.h"
#include "platform/qt/shortcuts/ShortcutKeys.h"
#include "platform/x11/Xcb.h"

#include <QCoreApplication>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>

namespace platform::qt {

using Chord = X11KeyGrabs::Chord;

namespace {

using xcb::Take;

constexpr xcb_timestamp_t kRepeatGapMs = 2000; // longer than any auto-repeat delay in use

constexpr std::uint16_t kMeaningful = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                      XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 |
                                      XCB_MOD_MASK_5;

// The server's keyboard mapping: which keysyms each key gives, and which modifier Num Lock sets.
struct KeyboardMap {
    xcb_keycode_t first = 0;
    int perKeycode = 0;
    std::vector<xcb_keysym_t> keysyms;
    std::uint16_t numLock = 0;

    int Keys() const { return perKeycode ? static_cast<int>(keysyms.size()) / perKeycode : 0; }
    xcb_keysym_t At(int index, int column) const {
        if (column >= perKeycode)
            return 0;
        return keysyms[static_cast<std::size_t>(index) * static_cast<std::size_t>(perKeycode) +
                       static_cast<std::size_t>(column)];
    }
    xcb_keycode_t Keycode(int index) const { return static_cast<xcb_keycode_t>(first + index); }

    // The keys that give the keysym with the modifiers: unshifted where the keyboard has it so,
    // else shifted (a '!' is Shift and the key of '1').
    std::vector<Chord> ChordsFor(xcb_keysym_t keysym, std::uint16_t modifiers) const {
        std::vector<Chord> chords;
        for (int column = 0; column < 2 && chords.empty(); ++column)
            for (int i = 0; i < Keys(); ++i)
                if (At(i, column) == keysym)
                    chords.push_back(
                        {Keycode(i), static_cast<std::uint16_t>(
                                         modifiers | (column ? XCB_MOD_MASK_SHIFT : 0))});
        return chords;
    }
};

KeyboardMap ReadKeyboardMap(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    KeyboardMap map;
    map.first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const auto keys = Take(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr));
    const auto modifiers =
        Take(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    if (keys) {
        map.perKeycode = keys->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
        map.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(keys.get()));
    }
    if (modifiers) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int per = modifiers->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < per; ++i) {
                const int index = codes[modifier * per + i] - map.first;
                if (index < 0 || index >= map.Keys())
                    continue;
                for (int column = 0; column < map.perKeycode; ++column)
                    if (map.At(index, column) == XK_Num_Lock)
                        map.numLock = static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return map;
}

std::uint16_t XModifiers(Qt::KeyboardModifiers modifiers) {
    std::uint16_t x = 0;
    if (modifiers & Qt::ShiftModifier)
        x |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        x |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        x |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        x |= XCB_MOD_MASK_4;
    return x;
}

// The chords of a key sequence's text on this keyboard; none when it cannot be held.
std::vector<Chord> ChordsOf(const KeyboardMap& map, const std::string& keys) {
    const std::optional<ShortcutKey> key = ParseShortcutKey(keys);
    if (!key)
        return {};
    std::uint16_t modifiers = XModifiers(key->combination.keyboardModifiers());
    if (key->combination.key() == Qt::Key_Backtab)
        modifiers |= XCB_MOD_MASK_SHIFT;
    std::vector<Chord> chords = map.ChordsFor(key->keysym, modifiers);
    std::sort(chords.begin(), chords.end());
    return chords;
}

QString ChordText(const Chord& chord) {
    return QStringLiteral("key %1 with modifiers 0x%2")
        .arg(chord.keycode)
        .arg(chord.modifiers, 0, 16);
}

// The screen that $DISPLAY names, whose root Qt's connection uses.
int DefaultScreen() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        return 0;
    std::free(host);
    return screen;
}

} // namespace

std::unique_ptr<X11KeyGrabs> X11KeyGrabs::Open(std::function<void(int)> pressed) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return nullptr;
    const xcb_screen_t* screen = xcb::ScreenOf(c, DefaultScreen());
    if (!screen)
        screen = xcb::ScreenOf(c, 0);
    if (!screen)
        return nullptr;
    return std::unique_ptr<X11KeyGrabs>(new X11KeyGrabs(c, screen->root, std::move(pressed)));
}

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root,
                         std::function<void(int)> pressed)
    : FConnection(connection), FRoot(root), FPressed(std::move(pressed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabs::~X11KeyGrabs() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& grab : FGrabs)
        Ungrab(grab.chords);
    xcb_flush(FConnection);
}

std::vector<std::uint16_t> X11KeyGrabs::LockVariants() const {
    if (!FNumLock || FNumLock == XCB_MOD_MASK_LOCK)
        return {0, XCB_MOD_MASK_LOCK};
    return {0, XCB_MOD_MASK_LOCK, FNumLock,
            static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | FNumLock)};
}

void X11KeyGrabs::Ungrab(const std::vector<Chord>& chords) {
    // Every variant of the key at once: only the whole set is ever released.
    for (const Chord& chord : chords)
        xcb_ungrab_key(FConnection, chord.keycode, FRoot, XCB_MOD_MASK_ANY);
}

bool X11KeyGrabs::GrabAll(const Grab& grab) {
    struct Sent {
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
        xcb_void_cookie_t cookie;
    };
    std::vector<Sent> sent;
    for (const Chord& chord : grab.chords) {
        for (std::uint16_t variant : LockVariants()) {
            const auto modifiers = static_cast<std::uint16_t>(chord.modifiers | variant);
            sent.push_back({chord.keycode, modifiers,
                            xcb_grab_key_checked(FConnection, 0, FRoot, modifiers, chord.keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    }
    bool all = true;
    std::vector<const Sent*> got;
    for (const Sent& s : sent) {
        const auto error = Take(xcb_request_check(FConnection, s.cookie));
        if (!error) {
            got.push_back(&s);
            continue;
        }
        if (all)
            qCDebug(lcKeys).noquote()
                << QStringLiteral("%1 refused as %2: %3")
                       .arg(QString::fromStdString(grab.keys), ChordText({s.keycode, s.modifiers}),
                            error->error_code == XCB_ACCESS
                                ? QStringLiteral("another client holds it")
                                : QStringLiteral("the server's error %1").arg(error->error_code));
        all = false;
    }
    if (!all)
        for (const Sent* s : got)
            xcb_ungrab_key(FConnection, s->keycode, FRoot, s->modifiers);
    return all;
}

std::vector<ShortcutBinding> X11KeyGrabs::Set(const std::vector<GlobalShortcut>& shortcuts) {
    for (const Grab& grab : FGrabs)
        Ungrab(grab.chords);
    FGrabs.clear();
    FHeld = 0;
    FShortcuts = shortcuts;
    const KeyboardMap map = ReadKeyboardMap(FConnection);
    FNumLock = map.numLock;

    std::vector<ShortcutBinding> outcomes;
    std::vector<std::pair<std::vector<Chord>, ShortcutBinding>> tried;
    for (const GlobalShortcut& shortcut : shortcuts) {
        Grab grab{shortcut.id, shortcut.keys, ChordsOf(map, shortcut.keys)};
        ShortcutBinding outcome = ShortcutBinding::Taken;
        const auto same = std::find_if(tried.begin(), tried.end(),
                                       [&](const auto& t) { return t.first == grab.chords; });
        if (grab.chords.empty()) {
            qCDebug(lcKeys).noquote() << QString::fromStdString(shortcut.keys)
                                      << "cannot be held: no key of this keyboard gives it";
        } else if (same != tried.end()) {
            outcome = same->second; // the same keys twice: both run, or neither
        } else {
            outcome = GrabAll(grab) ? ShortcutBinding::Bound : ShortcutBinding::Taken;
            tried.emplace_back(grab.chords, outcome);
        }
        if (outcome == ShortcutBinding::Bound) {
            QStringList chords;
            for (const Chord& chord : grab.chords)
                chords << ChordText(chord);
            qCDebug(lcKeys).noquote()
                << QString::fromStdString(shortcut.keys) << "grabbed as"
                << chords.join(QStringLiteral(", ")) << "for shortcut" << shortcut.id;
            FGrabs.push_back(std::move(grab));
        }
        outcomes.push_back(outcome);
    }
    xcb_flush(FConnection);
    return outcomes;
}

bool X11KeyGrabs::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
        return Pressed(*static_cast<const xcb_key_press_event_t*>(message));
    case XCB_KEY_RELEASE:
        return Released(*static_cast<const xcb_key_release_event_t*>(message));
    case XCB_MAPPING_NOTIFY: {
        const auto* mapping = static_cast<const xcb_mapping_notify_event_t*>(message);
        if (mapping->request != XCB_MAPPING_POINTER && !FGrabs.empty() && !FRegrabQueued) {
            // Not from within the filter: grabbing asks the server and waits for its answers.
            FRegrabQueued = true;
            QMetaObject::invokeMethod(
                &FContext, [this] { MappingChanged(); }, Qt::QueuedConnection);
        }
        return false; // Qt reads the new mapping too
    }
    default:
        return false;
    }
}

bool X11KeyGrabs::Pressed(const xcb_key_press_event_t& event) {
    if (event.root != FRoot)
        return false;
    const auto modifiers = static_cast<std::uint16_t>(event.state & kMeaningful & ~FNumLock);
    const Chord chord{event.detail, modifiers};
    std::vector<const Grab*> matched;
    for (const Grab& grab : FGrabs)
        if (std::binary_search(grab.chords.begin(), grab.chords.end(), chord))
            matched.push_back(&grab);
    if (matched.empty())
        return false;
    // A held key repeats: as presses alone where the client asked XKB for detectable auto-repeat
    // (Qt does), else as a release and a press with the same time. A release that never came
    // (a grab broken meanwhile) must not swallow presses for ever: repeats follow each other
    // closely.
    const bool repeat = (FHeld == event.detail && event.time - FHeldAt < kRepeatGapMs) ||
                        (FReleasedKey == event.detail && FReleasedAt == event.time);
    FHeld = event.detail;
    FHeldAt = event.time;
    if (repeat) {
        qCDebug(lcKeys).noquote() << QString::fromStdString(matched.front()->keys)
                                  << "repeats while held: not run again";
        return true;
    }
    for (const Grab* grab : matched) {
        qCDebug(lcKeys).noquote() << QString::fromStdString(grab->keys) << "pressed: shortcut"
                                  << grab->id;
        QMetaObject::invokeMethod(
            &FContext, [this, id = grab->id] { FPressed(id); }, Qt::QueuedConnection);
    }
    return true;
}

bool X11KeyGrabs::Released(const xcb_key_release_event_t& event) {
    if (event.root != FRoot || !FHeld || event.detail != FHeld)
        return false;
    FHeld = 0;
    FReleasedKey = event.detail;
    FReleasedAt = event.time;
    return true; // its press was ours too
}

void X11KeyGrabs::MappingChanged() {
    FRegrabQueued = false;
    const KeyboardMap map = ReadKeyboardMap(FConnection);
    bool moved = map.numLock != FNumLock;
    for (const Grab& grab : FGrabs)
        moved = moved || ChordsOf(map, grab.keys) != grab.chords;
    if (!moved)
        return;
    qCDebug(lcKeys) << "the keyboard mapping changed: grabbing the keys again";
    const std::vector<GlobalShortcut> shortcuts = FShortcuts;
    Set(shortcuts);
}

} // namespace platform::qt
