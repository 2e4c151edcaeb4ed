#include "platform/qt/X11Wm.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace platform::qt::x11 {
namespace {

xcb_connection_t* Connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

struct WindowInfo {
    xcb_window_t root = XCB_WINDOW_NONE;
    bool mapped = false;
};

WindowInfo Query(xcb_connection_t* c, xcb_window_t w) {
    WindowInfo info;
    auto geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (geometry)
        info.root = geometry->root;
    std::free(geometry);
    auto attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (attributes)
        info.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(attributes);
    return info;
}

void SendStateMessage(xcb_connection_t* c, const WindowInfo& info, xcb_window_t w, xcb_atom_t state,
                      xcb_atom_t above, xcb_atom_t staysOnTop, bool on) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = state;
    event.data.data32[0] = on ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE, never a toggle
    event.data.data32[1] = above;
    event.data.data32[2] = staysOnTop;
    event.data.data32[3] = 1; // from a normal application
    xcb_send_event(c, 0, info.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
}

void WriteStateProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t state, xcb_atom_t above,
                        xcb_atom_t staysOnTop, bool on) {
    std::vector<xcb_atom_t> atoms;
    auto reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 1024),
                                        nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    std::erase_if(atoms, [&](xcb_atom_t a) { return a == above || a == staysOnTop; });
    if (on) {
        atoms.push_back(above);
        if (staysOnTop != XCB_ATOM_NONE)
            atoms.push_back(staysOnTop);
    }
    if (atoms.empty())
        xcb_delete_property(c, w, state);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
}

} // namespace

bool ServerReachable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return ok;
}

bool Active() {
    return Connection() != nullptr;
}

void SetAbove(QWidget* window, bool above) {
    xcb_connection_t* c = Connection();
    if (!c || !window)
        return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = Atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t staysOnTop = Atom(c, "_NET_WM_STATE_STAYS_ON_TOP");
    const WindowInfo info = Query(c, w);
    if (info.mapped) {
        SendStateMessage(c, info, w, state, aboveAtom, staysOnTop, above);
    } else {
        // Not managed (yet): the window manager reads the property when it maps the window.
        // A message as well covers a map request that is already on its way.
        WriteStateProperty(c, w, state, aboveAtom, staysOnTop, above);
        if (info.root != XCB_WINDOW_NONE)
            SendStateMessage(c, info, w, state, aboveAtom, staysOnTop, above);
    }
    xcb_flush(c);
}

} // namespace platform::qt::x11
