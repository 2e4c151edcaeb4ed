/*
 * Sets window-manager states and hints on Qt's widgets with raw requests on Qt's own X connection.
 * A state change goes to the window manager as a message when the window is mapped; otherwise it
 * is written into the window's property, with a message besides. The functions that take a widget
 * do nothing without a connection or a widget, and those that change something flush at the end,
 * since xcb only queues requests. ServerReachable opens a connection of its own, so it works
 * before the application object exists.
 */
#include "platform/qt/X11Wm.h"

#include "platform/qt/Logging.h"
#include "platform/x11/Xcb.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace platform::qt::x11 {
namespace {

using xcb::Intern;
using xcb::Take;

// The defaults also stand for a failed query: a window that is gone has no root and is not mapped.
struct WindowInfo {
    xcb_window_t root = XCB_WINDOW_NONE;
    bool mapped = false;
};

// Where and whether a window is, asked in two requests whose answers are read later: what the
// caller asks in between shares their round trip.
class WindowQuery {
public:
    // Only queues the two requests; Answer blocks for the replies. Call Answer once for each
    // query: xcb hands a reply out a single time, and one never fetched stays stored in the
    // connection.
    WindowQuery(xcb_connection_t* c, xcb_window_t w)
        : FConnection(c), FGeometry(xcb_get_geometry(c, w)),
          FAttributes(xcb_get_window_attributes(c, w)) {}

    WindowInfo Answer() const {
        WindowInfo info;
        if (auto geometry = Take(xcb_get_geometry_reply(FConnection, FGeometry, nullptr)))
            info.root = geometry->root;
        // A mapped window inside an unmapped parent is "unviewable" to the server; it counts as
        // mapped here.
        if (auto attributes =
                Take(xcb_get_window_attributes_reply(FConnection, FAttributes, nullptr)))
            info.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        return info;
    }

private:
    xcb_connection_t* FConnection;
    xcb_get_geometry_cookie_t FGeometry;
    xcb_get_window_attributes_cookie_t FAttributes;
};

WindowInfo Query(xcb_connection_t* c, xcb_window_t w) {
    return WindowQuery(c, w).Answer();
}

void SendToWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, xcb_atom_t type,
                         std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = type;
    // The event has room for five 32-bit values, so data must hold no more; those not given stay
    // zero from the initialiser.
    std::copy(data.begin(), data.end(), event.data.data32);
    // Addressed to the root with these two masks, the event reaches the window manager, which
    // selects for them there; the window itself is named only inside the event.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

// One message can change two states at once, so a state and its older name, or both directions of
// maximizing, switch together. An oldAtom of XCB_ATOM_NONE leaves the second place unused.
void SendStateMessage(xcb_connection_t* c, const WindowInfo& info, xcb_window_t w, xcb_atom_t state,
                      xcb_atom_t atom, xcb_atom_t oldAtom, bool on) {
    // _NET_WM_STATE_ADD / _REMOVE, never a toggle; 1: from a normal application
    SendToWindowManager(c, info.root, w, state, {on ? 1u : 0u, atom, oldAtom, 1});
}

// Reads the list, changes it and writes it back, so that unrelated states survive. Both names are
// taken out before they are added, which keeps repeated calls from piling up duplicates: {modal,
// above} with above switched on becomes {modal, above, older name}, and switched off again
// {modal}.
void WriteStateProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t state, xcb_atom_t atom,
                        xcb_atom_t oldAtom, bool on) {
    std::vector<xcb_atom_t> atoms = xcb::PropertyAtoms(xcb::GetProperty(c, w, state).get());
    std::erase_if(atoms, [&](xcb_atom_t a) { return a == atom || a == oldAtom; });
    if (on) {
        atoms.push_back(atom);
        if (oldAtom != XCB_ATOM_NONE)
            atoms.push_back(oldAtom);
    }
    if (atoms.empty())
        xcb_delete_property(c, w, state);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
}

// Puts one state (with a second, older name of it, or none) on a window or takes it off.
void SetState(QWidget* window, const char* name, const char* oldName, bool on) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    // winId makes the native window if there is none yet, so a state can be set before the widget
    // is first shown.
    const auto w = static_cast<xcb_window_t>(window->winId());
    // The first window is shown after this: one round trip for all four questions.
    const WindowQuery query(c, w);
    xcb_atom_t state = XCB_ATOM_NONE, atom = XCB_ATOM_NONE, oldAtom = XCB_ATOM_NONE;
    if (oldName)
        xcb::InternAll(c, {{"_NET_WM_STATE", &state}, {name, &atom}, {oldName, &oldAtom}});
    else
        xcb::InternAll(c, {{"_NET_WM_STATE", &state}, {name, &atom}});
    const WindowInfo info = query.Answer();
    qCDebug(lcOnTop).nospace() << name << (on ? " on" : " off") << " for window 0x" << Qt::hex << w
                               << (info.mapped ? ", asked of the window manager"
                                               : ", written for the next map");
    if (info.mapped) {
        SendStateMessage(c, info, w, state, atom, oldAtom, on);
    } else {
        // Not managed (yet): the window manager reads the property when it maps the window.
        // A message as well covers a map request that is already on its way.
        WriteStateProperty(c, w, state, atom, oldAtom, on);
        // Without a root the geometry request failed, and there is nowhere to send the message.
        if (info.root != XCB_WINDOW_NONE)
            SendStateMessage(c, info, w, state, atom, oldAtom, on);
    }
    xcb_flush(c);
}

// Reads the root's list anew at each call, so a window manager started or replaced meanwhile is
// taken into account.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t what) {
    const std::vector<xcb_atom_t> supported =
        xcb::PropertyAtoms(xcb::GetProperty(c, root, Intern(c, "_NET_SUPPORTED")).get());
    return std::find(supported.begin(), supported.end(), what) != supported.end();
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents) {
    const auto reply = xcb::GetProperty(c, w, extents, false, XCB_ATOM_CARDINAL);
    // Takes nothing but four 32-bit cardinals, 16 bytes in all; a property that is missing or
    // shaped otherwise gives no value, not zero margins.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL ||
        xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // QMargins wants left, top, right, bottom, hence the swapped middle indices: 1, 2, 24, 3 in
    // the property becomes left 1, top 24, right 2, bottom 3.
    const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom
    return QMargins(static_cast<int>(d[0]), static_cast<int>(d[2]), static_cast<int>(d[1]),
                    static_cast<int>(d[3]));
}

} // namespace

xcb_connection_t* Connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

bool ServerReachable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    // xcb_connect gives an object even when it fails, so the error check decides, and a failed
    // connection has to be disconnected too for its memory to be released.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return ok;
}

bool Active() {
    return Connection() != nullptr;
}

// Both names are set, so a window manager that knows just one of them still acts.
void SetAbove(QWidget* window, bool above) {
    SetState(window, "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STAYS_ON_TOP", above);
}

void SetModal(QWidget* window, bool modal) {
    SetState(window, "_NET_WM_STATE_MODAL", nullptr, modal);
}

void SetDialogFrame(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    // The bits belong to three separate words of the property, so equal values do not clash. The
    // result is {3, 4, 10, 0, 0}: moving is the one function offered, and the frame has a border
    // and a title (2 + 8) but no menu button.
    enum : uint32_t {
        FunctionsGiven = 1,
        DecorationsGiven = 2,
        FunctionMove = 4,
        DecorBorder = 2,
        DecorTitle = 8,
        DecorMenu = 16,
    };
    // flags, functions, decorations, input mode, status
    const uint32_t hints[5] = {FunctionsGiven | DecorationsGiven, FunctionMove,
                               DecorBorder | DecorTitle, 0, 0};
    const xcb_atom_t motif = Intern(c, "_MOTIF_WM_HINTS");
    // The property's type is its own atom, and the five words replace whatever hints the window
    // had.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
    xcb_flush(c);
    ClearIcon(window);
}

void ClearIcon(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    // Without an icon of its own a window gets its group's or its owner's from many window
    // managers (openbox, KWin); a clear one shows nothing.
    constexpr uint32_t kSide = 16;
    // Width and height come first, then one ARGB word per pixel: 2 + 16 * 16 = 258 words. Zero
    // pixels have no alpha and are fully transparent.
    std::vector<uint32_t> icon(2 + kSide * kSide, 0);
    icon[0] = icon[1] = kSide;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Intern(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL,
                        32, static_cast<uint32_t>(icon.size()), icon.data());
    xcb_flush(c);
}

void RestoreNormal(QWidget* window, bool minimized) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const WindowQuery query(c, w);
    xcb_atom_t state = XCB_ATOM_NONE, fullScreen = XCB_ATOM_NONE, vertical = XCB_ATOM_NONE,
               horizontal = XCB_ATOM_NONE, active = XCB_ATOM_NONE;
    xcb::InternAll(c, {{"_NET_WM_STATE", &state},
                       {"_NET_WM_STATE_FULLSCREEN", &fullScreen},
                       {"_NET_WM_STATE_MAXIMIZED_VERT", &vertical},
                       {"_NET_WM_STATE_MAXIMIZED_HORZ", &horizontal},
                       {"_NET_ACTIVE_WINDOW", &active}});
    const WindowInfo info = query.Answer();
    // Only the root matters, not whether the window is mapped: a minimized window may be unmapped
    // and still be managed, and then the window manager has to be asked by message.
    if (info.root == XCB_WINDOW_NONE)
        return;
    // Full screen takes a message of its own, as the next one is filled by the two maximized
    // directions. Both go out before the activation, so the window is asked back to its normal
    // size first.
    SendStateMessage(c, info, w, state, fullScreen, XCB_ATOM_NONE, false);
    SendStateMessage(c, info, w, state, vertical, horizontal, false);
    // 1: from a normal application; no time, so that no focus-stealing rule holds it back
    if (minimized)
        SendToWindowManager(c, info.root, w, active, {1, XCB_CURRENT_TIME, XCB_WINDOW_NONE});
    xcb_flush(c);
}

// Returns the extents the window already has; failing that, asks the window manager for an
// estimate, which is meant for windows not yet mapped. This blocks the calling thread, for about
// 250 ms at worst when the request is announced as supported but never answered.
std::optional<QMargins> FrameExtents(QWidget* window) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return std::nullopt;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t extents = Intern(c, "_NET_FRAME_EXTENTS");
    if (auto known = ReadFrameExtents(c, w, extents))
        return known;
    const WindowInfo info = Query(c, w);
    const xcb_atom_t request = Intern(c, "_NET_REQUEST_FRAME_EXTENTS");
    // Checked before any waiting: a mapped window, a failed query or a window manager that does
    // not list the request gives no value at once.
    if (info.mapped || info.root == XCB_WINDOW_NONE || !Supported(c, info.root, request))
        return std::nullopt;
    SendToWindowManager(c, info.root, w, request, {});
    xcb_flush(c);
    // The answer is a property change, which Qt's event queue would take; ask for the
    // property itself until it is there.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(250);
    do {
        // Reads before looking at the clock, so the property is asked for at least once; the short
        // sleep keeps the loop from flooding the server with requests.
        if (auto answered = ReadFrameExtents(c, w, extents))
            return answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

} // namespace platform::qt::x11
