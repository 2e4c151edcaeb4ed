/*
 * Holds shortcuts as key grabs on the X root window and reports their presses. Set turns each key
 * text into chords of the current keyboard map and hands them to FGrabs; the native event filter
 * then passes key events to FGrabs, which decides whether they belong to a grab. The callback and
 * any regrabbing are queued on FContext, so neither runs inside the filter. FShortcuts keeps the
 * last set, from which MappingChanged grabs again once the keyboard map has moved a chord.
 */
#include "platform/qt/shortcuts/X11KeyGrabs.h"

#include "platform/qt/Logging.h"
#include "platform/qt/QtX11.h"
#include "platform/qt/shortcuts/ShortcutKeys.h"

#include <QCoreApplication>
#include <algorithm>

namespace platform::qt {
namespace {

using x11::Chord;

// X has no modifier bit named Alt or Meta; they are taken here as Mod1 and Mod4. Ctrl+Alt gives
// 0x4 | 0x8 = 0xc. Num Lock is no part of this mask: Set passes it to the grabs separately.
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
std::vector<Chord> ChordsOf(const x11::KeyboardMap& map, const std::string& keys) {
    const std::optional<ShortcutKey> key = ParseShortcutKey(keys);
    if (!key)
        return {};
    std::uint16_t modifiers = XModifiers(key->combination.keyboardModifiers());
    // Backtab's keysym is plain Tab's, so without this bit the grab would be for Tab pressed
    // alone.
    if (key->combination.key() == Qt::Key_Backtab)
        modifiers |= XCB_MOD_MASK_SHIFT;
    return map.ChordsFor(key->keysym, modifiers);
}

QString ChordText(const Chord& chord) {
    return QStringLiteral("key %1 with modifiers 0x%2")
        .arg(chord.keycode)
        .arg(chord.modifiers, 0, 16);
}

} // namespace

std::unique_ptr<X11KeyGrabs> X11KeyGrabs::Open(std::function<void(int)> pressed) {
    xcb_connection_t* c = X11Connection();
    if (!c)
        return nullptr;
    const xcb_window_t root = x11::DisplayRoot(c);
    if (root == XCB_WINDOW_NONE)
        return nullptr;
    return std::unique_ptr<X11KeyGrabs>(new X11KeyGrabs(c, root, std::move(pressed)));
}

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root,
                         std::function<void(int)> pressed)
    : FConnection(connection), FGrabs(connection, root), FPressed(std::move(pressed)) {
    // The application is dereferenced here and in the destructor, so it must exist before this
    // object and outlive it.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11KeyGrabs::~X11KeyGrabs() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

QString X11KeyGrabs::Keys(int id) const {
    return QString::fromStdString(KeyText(id));
}

// An id that is not in the set gives an empty text, for which ChordsOf finds no chords.
std::string X11KeyGrabs::KeyText(int id) const {
    const auto it = std::find_if(FShortcuts.begin(), FShortcuts.end(),
                                 [id](const GlobalShortcut& s) { return s.id == id; });
    return it == FShortcuts.end() ? std::string() : it->keys;
}

// The answers come back in the order of the shortcuts: wanted[i], outcomes[i] and the i-th binding
// all belong to shortcuts[i]. The whole set is kept, refused shortcuts included, so a later regrab
// tries those again too.
std::vector<ShortcutBinding> X11KeyGrabs::Set(const std::vector<GlobalShortcut>& shortcuts) {
    FShortcuts = shortcuts;
    // Read anew for each set, since keycodes from an older map may no longer carry the same
    // symbols.
    const x11::KeyboardMap map(FConnection);
    std::vector<x11::KeyGrabs::Wanted> wanted;
    wanted.reserve(shortcuts.size());
    // A shortcut without chords still gets its entry; leaving it out would shift the outcomes of
    // those after it.
    for (const GlobalShortcut& shortcut : shortcuts)
        wanted.push_back({shortcut.id, ChordsOf(map, shortcut.keys)});
    const std::vector<x11::KeyGrabs::Outcome> outcomes = FGrabs.Set(wanted, map.NumLock());

    std::vector<ShortcutBinding> bindings;
    bindings.reserve(shortcuts.size());
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        const QString keys = QString::fromStdString(shortcuts[i].keys);
        const x11::KeyGrabs::Outcome& outcome = outcomes[i];
        if (wanted[i].chords.empty())
            qCDebug(lcKeys).noquote() << keys << "cannot be held: no key of this keyboard gives it";
        if (outcome.refused)
            qCDebug(lcKeys).noquote()
                << QStringLiteral("%1 refused as %2: %3")
                       .arg(keys, ChordText(*outcome.refused),
                            outcome.error == XCB_ACCESS
                                ? QStringLiteral("another client holds it")
                                : QStringLiteral("the server's error %1").arg(outcome.error));
        if (outcome.held) {
            QStringList chords;
            for (const Chord& chord : wanted[i].chords)
                chords << ChordText(chord);
            qCDebug(lcKeys).noquote() << keys << "grabbed as" << chords.join(QStringLiteral(", "))
                                      << "for shortcut" << shortcuts[i].id;
        }
        // The caller sees Taken for whatever is not held, be it a key this keyboard lacks or one
        // the server refused; only the log tells these apart.
        bindings.push_back(outcome.held ? ShortcutBinding::Bound : ShortcutBinding::Taken);
    }
    return bindings;
}

// Returning true keeps the event from Qt, false lets Qt handle it as usual.
bool X11KeyGrabs::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Must come before the cast, as the message's layout depends on the event type.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client through SendEvent; masked off, 0x82
    // is treated as XCB_KEY_PRESS (2).
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
        return Pressed(*static_cast<const xcb_key_press_event_t*>(message));
    case XCB_KEY_RELEASE:
        return FGrabs.Released(*static_cast<const xcb_key_release_event_t*>(message));
    case XCB_MAPPING_NOTIFY: {
        const auto* mapping = static_cast<const xcb_mapping_notify_event_t*>(message);
        // A new pointer mapping moves no keys, and without grabs there is nothing to move. The
        // flag lets a burst of notices queue a single regrab.
        if (mapping->request != XCB_MAPPING_POINTER && !FGrabs.Grabs().empty() && !FRegrabQueued) {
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
    const std::optional<x11::KeyGrabs::Press> press = FGrabs.Pressed(event);
    // Not a press of a grabbed key, so Qt gets it as ordinary input.
    if (!press)
        return false;
    // A repeat is still swallowed, or holding the shortcut down would send its key on to Qt.
    if (press->repeat) {
        qCDebug(lcKeys).noquote() << Keys(press->ids.front())
                                  << "repeats while held: not run again";
        return true;
    }
    // One press can stand for several shortcuts, and each gets a call of its own. Being queued,
    // the callback runs after the filter has returned and may itself change the set.
    for (int id : press->ids) {
        qCDebug(lcKeys).noquote() << Keys(id) << "pressed: shortcut" << id;
        QMetaObject::invokeMethod(
            &FContext, [this, id] { FPressed(id); }, Qt::QueuedConnection);
    }
    return true;
}

void X11KeyGrabs::MappingChanged() {
    // Cleared before the map is read, so that a further change during this pass can queue another,
    // and the early return below does not leave regrabbing blocked.
    FRegrabQueued = false;
    const x11::KeyboardMap map(FConnection);
    // The grabs were made with the Num Lock bit of their time, so a change of that bit alone calls
    // for new ones, even if no key has moved.
    bool moved = map.NumLock() != FGrabs.NumLock();
    for (const x11::KeyGrabs::Held& grab : FGrabs.Grabs())
        moved = moved || ChordsOf(map, KeyText(grab.id)) != grab.chords;
    // Many mapping notices leave these chords where they were; the grabs then stay untouched. If G
    // moves from keycode 42 to 31, the chords of Ctrl+Alt+G differ and the set is grabbed again.
    if (!moved)
        return;
    qCDebug(lcKeys) << "the keyboard mapping changed: grabbing the keys again";
    // Set assigns its argument to FShortcuts, so it is given a copy rather than the member it
    // overwrites.
    const std::vector<GlobalShortcut> shortcuts = FShortcuts;
    Set(shortcuts);
}

} // namespace platform::qt
