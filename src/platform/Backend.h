// The one interface between the component layer and a window system.
//
// A backend turns the layer's requests into native windows and pixels, and native input into
// raw events for the layer (pointer in screen coordinates, keys, close requests, tray
// activations). It never decides which control gets an event: hit testing, capture, hover
// tracking, menus' enabled checks and modal loops all live in the layer.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a backend can do on the desktop it runs on, for the probes that check a backend. The
// layer does not read it: the program behaves the same whatever the desktop offers, and a
// request that the desktop cannot honour is simply without effect.
struct Capabilities {
    bool tray = false;        // a notification area is reachable
    bool moveWindows = false; // windows are placed where asked
    bool keepOnTop = false;   // the stay-on-top state is honoured
};

// A popup has no frame, holds the pointer and the keyboard while it shows, and a press outside it
// asks it to close.
enum class FrameStyle { None, Dialog, Popup };

struct FontSpec {
    std::string name;
    int height = -11; // negative: character height in pixels, as layouts store it
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A picture in the ICO file format; backends decode it themselves.
using IconData = std::vector<std::uint8_t>;

struct WindowParams {
    FrameStyle frame = FrameStyle::None;
    std::string title;
    TRect client; // client area in screen coordinates
    bool topmost = false;
    const IconData* icon = nullptr;
    HWND owner = 0; // the window this one belongs to, as a dialog to its program's main window
};

// How far a window's frame reaches beyond its client area on each side, in pixels.
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// One paint pass over a window. Coordinates are client coordinates of the window.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void FillRect(const TRect& r, TColor color) = 0;
    // A line of the given width inside r along its four edges.
    virtual void FrameRect(const TRect& r, TColor color, int width) = 0;
    virtual void Line(TPoint from, TPoint to, TColor color) = 0;
    // Draws text with its top-left corner at (x, y), clipped to clip. An underline index
    // >= 0 underlines that character (an access key).
    virtual void Text(int x, int y, std::string_view utf8, const FontSpec& font, TColor color,
                      const TRect& clip, int underlineIndex = -1) = 0;
    virtual void Icon(int x, int y, int size, const IconData& icon) = 0;
};

struct MenuEntry {
    int id = 0;          // 0 for separators and submenu holders
    std::string caption; // with '&' marking the access key
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool isDefault = false;
    std::vector<MenuEntry> children;
};

enum class PointerKind { Move, Down, Up, DoubleClick };

struct PointerEvent {
    PointerKind kind = PointerKind::Move;
    TMouseButton button = TMouseButton::mbLeft;
    TShiftState shift = 0;
    TPoint screen; // the pointer in screen coordinates
};

enum class Key { Other, Enter, Escape, Tab, Space, Character };

struct KeyEvent {
    Key key = Key::Other;
    char32_t character = 0; // for Key::Character, lower case
    TShiftState shift = 0;
    bool down = true;
    // The key with the modifiers held, as a key sequence's portable text ("Ctrl+Alt+G",
    // "F5"); empty for a modifier key alone.
    std::string keys;
};

// A key sequence that is to reach the program whichever window has the focus, in the portable
// text of a key sequence; the description names it where the desktop lists such keys.
struct GlobalShortcut {
    int id = 0;
    std::string keys;
    std::string description;
    // What desktops that keep shortcuts by name (the portal, KDE's daemon) call it, so that a
    // command keeps its name whatever ids a later set gives; the id's digits when empty.
    std::string name;
};
enum class ShortcutBinding {
    Bound,
    Taken,       // another program holds the same keys
    Unavailable, // the desktop lets no program hold keys of its own
    Refused,     // the desktop did not bind them and gave no reason
};

// Requests of the notification area, keyed by the owning window and the icon's identifier.
// A request carries what it sets and leaves the rest as it was; an icon starts with no
// picture and an empty tip. A delete needs only its key and ignores the rest.
enum class TrayCommand { Add, Modify, Delete };
struct TrayRequest {
    TrayCommand command = TrayCommand::Add;
    HWND window = 0;
    std::uint32_t id = 0;
    std::optional<bool> callback;           // whether the owner wants the icon's mouse activity
    std::optional<const IconData*> picture; // nullptr: no picture
    std::optional<std::string> tip;
};

// Mouse activity over a notification-area icon, as a backend reports it.
enum class TrayMouseEvent { Move, LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp };

// A modal message box: its buttons come as one of the sets, left to right.
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageIcon { None, Error, Question, Warning, Information };
enum class MessageButton { Ok, Cancel, Abort, Retry, Ignore, Yes, No };
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 0; // index into the set; out of its range the backend chooses
    bool topmost = false;  // above windows that stay on top, whether or not one shows
};

// What assistive technologies (screen readers) are told a drawn control is. None keeps it out.
enum class AccessibleRole { None, Button, Label, ProgressBar, EditField, List, ListItem };
// Selection: whether a list's item is the chosen one.
enum class AccessibleChange { Name, Text, Value, Focus, State, Selection };

// One drawn control of a window as assistive technologies see it.
struct AccessibleItem {
    std::uintptr_t id = 0;     // the same for one control as long as it lives
    std::uintptr_t parent = 0; // the item that holds it (a list its items); 0 for the window
    AccessibleRole role = AccessibleRole::None;
    std::string name;
    std::string description;
    std::string text;         // what it shows: a label's text, a field's keys
    std::optional<int> value; // a quantity within 0..100, for a progress bar
    TRect bounds;             // in the window's client coordinates
    bool enabled = true;
    bool focusable = false;
    bool focused = false;
    bool selected = false; // a list's item that is the chosen one
    friend bool operator==(const AccessibleItem&, const AccessibleItem&) = default;
};

// One form of what the clipboard holds: its bytes under the name of its type (an X target such
// as UTF8_STRING or image/png, a MIME type on Wayland).
struct ClipboardForm {
    std::string type;
    std::string bytes;
    friend bool operator==(const ClipboardForm&, const ClipboardForm&) = default;
};
// Every form the clipboard's owner offered; empty when the clipboard held nothing.
using ClipboardContents = std::vector<ClipboardForm>;

// How a paste into the window that had the focus went.
enum class PasteResult {
    Pasted,
    TargetGone, // that window has gone, or another has the focus now: nothing was sent
    NotOffered, // the desktop lets no program send the paste keys
};
struct PasteOutcome {
    PasteResult result = PasteResult::NotOffered;
    bool givenBack = false; // the clipboard holds what it held before the conversion again
};

// Implemented by the layer; backends call it from within ProcessEvents (and from within
// nested native loops such as a popup menu or a message box).
class BackendEvents {
public:
    virtual ~BackendEvents() = default;
    virtual void OnPointer(HWND window, const PointerEvent& event) = 0;
    virtual void OnPointerLeft(HWND window) = 0;
    virtual void OnKey(HWND window, const KeyEvent& event) = 0;
    virtual void OnCloseRequest(HWND window) = 0;
    virtual void OnMoved(HWND window, TPoint clientOrigin) = 0;
    virtual void OnPaint(HWND window, Painter& painter, const TRect& dirty) = 0;
    virtual std::string HintAt(HWND window, TPoint screen) = 0;
    // Mouse activity over a notification-area icon; the layer passes on what the icon's
    // callback was set for.
    virtual void OnTrayMouse(HWND window, std::uint32_t id, TrayMouseEvent event) = 0;
    // For a desktop that shows an icon's menu itself, at the icon: the entries of that menu as
    // they are now (asked whenever the desktop opens it), none when the icon has no menu; and
    // the entry chosen there, by its id among the entries last given for that icon.
    virtual std::vector<MenuEntry> TrayMenu(HWND window, std::uint32_t id) = 0;
    virtual void OnTrayMenuChosen(HWND window, std::uint32_t id, int entry) = 0;
    // The system asks the program to end (its session ends, its terminal closes).
    virtual void OnQuitRequest() = 0;
    // Another program has put something on the clipboard, which held this program's text.
    virtual void OnClipboardTaken() = 0;
    // The keys of a global shortcut were pressed.
    virtual void OnGlobalShortcut(int id) = 0;
    // The drawn controls of a window that assistive technologies see, in the order they are
    // read; and the default action (a click) of one of them, asked by such a technology.
    virtual std::vector<AccessibleItem> AccessibleItems(HWND window) = 0;
    virtual void OnAccessibleAction(HWND window, std::uintptr_t item) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual Capabilities Caps() const = 0;
    virtual void SetEventSink(BackendEvents* sink) = 0;

    // Dispatches waiting events; with wait, first blocks until at least one arrives.
    // Returns false when nothing was dispatched.
    virtual bool ProcessEvents(bool wait) = 0;
    virtual void SetApplicationTitle(const std::string& title) = 0;
    virtual void SetApplicationIcon(const IconData& icon) = 0;

    virtual TSize ScreenSize() = 0;
    virtual TPoint CursorPos() = 0;
    virtual TSize TextExtent(std::string_view utf8, const FontSpec& font) = 0;

    virtual void CreateWindow(HWND window, const WindowParams& params) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    virtual void SetWindowTitle(HWND window, const std::string& title) = 0;
    virtual void MoveWindow(HWND window, TPoint clientOrigin) = 0;
    virtual void ResizeWindow(HWND window, TSize clientSize) = 0;
    // The frame that the window system puts around the window; none for a frameless one.
    // Known before the window is first shown, so that it can be placed frame and all.
    virtual FrameExtents WindowFrame(HWND window) = 0;
    virtual void ShowWindow(HWND window, bool show, bool activate) = 0;
    virtual void SetTopmost(HWND window, bool topmost) = 0;
    virtual void SetCloseEnabled(HWND window, bool enabled) = 0;
    // While modal, every other window of the application takes no input; the latest window
    // made modal is the one that does. The notification area's icons are not windows here:
    // their messages go on arriving.
    virtual void SetModal(HWND window, bool modal) = 0;
    virtual void SetForeground(HWND window) = 0;
    virtual void SetCursorShape(HWND window, TCursor cursor) = 0;
    virtual void Invalidate(HWND window, const TRect& r) = 0;
    // Paints r at once, before returning.
    virtual void RepaintNow(HWND window, const TRect& r) = 0;

    // nullopt when the clipboard holds no text.
    virtual std::optional<std::string> ClipboardText() = 0;
    // The clipboard holds this text, served by this program until another one copies. Throws
    // std::runtime_error when the desktop did not let the clipboard take it.
    virtual void SetClipboardText(std::string utf8) = 0;

    // The primary selection's text (what was selected last); nullopt when it holds none, or the
    // desktop has none that a program may read. Throws as ClipboardText does.
    virtual std::optional<std::string> SelectionText() = 0;
    // The window that has the keyboard focus now is the one that a paste goes to.
    virtual void NotePasteTarget() = 0;
    // Every form the clipboard's owner offers now, read whole; nullopt when its owner did not
    // answer (what it held cannot be given back then).
    virtual std::optional<ClipboardContents> SaveClipboard() = 0;
    // Pastes the clipboard into the window noted, and once it has read the clipboard (or a
    // short while has passed), puts `before` back on it, unless another program has copied
    // meanwhile; with no `before`, the result stays. Without a paste the result stays too.
    virtual PasteOutcome PasteAndGiveBack(const ClipboardContents* before) = 0;

    // Opens a menu at a screen point and returns the id of the chosen entry, 0 for none.
    virtual int PopupMenu(const std::vector<MenuEntry>& entries, TPoint screen) = 0;
    // A modal message box, modal as SetModal tells. Returns the button pressed; a box closed
    // without one, or not shown because the application is ending, answers Cancel when its
    // set has that button and its first button otherwise.
    virtual MessageButton MessageBox(HWND owner, const MessageBoxRequest& request) = 0;
    // The application is ending: a message box that is open returns at once, and so does any
    // opened later.
    virtual void Quit() = 0;

    // What assistive technologies read of a drawn control has changed (AccessibleItems tells
    // the new state). A backend that no such technology listens to may ignore it.
    virtual void AccessibleChanged(HWND window, std::uintptr_t item, AccessibleChange change) = 0;

    // Returns whether the request was taken; an added icon shows once a notification area is
    // there.
    virtual bool Tray(const TrayRequest& request) = 0;

    // Replaces the program's global shortcuts with these, and tells how each fared, in order.
    // None given: the program holds no keys.
    virtual std::vector<ShortcutBinding>
    SetGlobalShortcuts(const std::vector<GlobalShortcut>& shortcuts) = 0;

    // The user's settings of the program, by group and key; an empty value removes a key. A
    // store that cannot be read reads as empty; one that cannot be written keeps nothing, and
    // the write says so (false).
    virtual std::optional<std::string> ReadSetting(const std::string& group,
                                                   const std::string& key) = 0;
    virtual bool WriteSetting(const std::string& group, const std::string& key,
                              const std::string& value) = 0;
};

} // namespace platform
