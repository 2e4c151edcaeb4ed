// Small helpers over plain xcb, free of Qt: the backend, the clipboard keeper (a process in
// which no Qt may run) and the test tools share them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace platform::xcb {

// xcb's replies and events are malloc'ed; these free them at the end of their scope.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> Take(T* p) {
    return Reply<T>(p, &std::free);
}

inline xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    auto r = Take(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Several atoms in one round trip: each request goes out before the first answer is read.
inline void InternAll(xcb_connection_t* c,
                      std::initializer_list<std::pair<const char*, xcb_atom_t*>> atoms) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const auto& [name, atom] : atoms)
        cookies.push_back(
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    std::size_t i = 0;
    for (const auto& [name, atom] : atoms) {
        auto r = Take(xcb_intern_atom_reply(c, cookies[i++], nullptr));
        *atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

// Whether an X server can be reached through $DISPLAY.
inline bool ServerReachable() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return ok;
}

// Screen `number` of the connection (as xcb_connect gives it); null when there is none such.
inline const xcb_screen_t* ScreenOf(xcb_connection_t* c, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < number && it.rem > 0; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data : nullptr;
}

// An input-only window of ours on the connection's screen `number`, never mapped, that takes
// PropertyNotify events for itself; none when there is no such screen.
inline xcb_window_t PropertyWindow(xcb_connection_t* c, int number) {
    const xcb_screen_t* screen = ScreenOf(c, number);
    if (!screen)
        return XCB_WINDOW_NONE;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

// The atom's name, or its number when the server does not know it.
inline std::string AtomName(xcb_connection_t* c, xcb_atom_t atom) {
    auto r = Take(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
    if (!r)
        return std::to_string(atom);
    return std::string(xcb_get_atom_name_name(r.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
}

inline xcb_window_t SelectionOwner(xcb_connection_t* c, xcb_atom_t selection) {
    auto r = Take(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return r ? r->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// The whole of a property (up to 4 GB), or null when it cannot be read.
inline Reply<xcb_get_property_reply_t> GetProperty(xcb_connection_t* c, xcb_window_t window,
                                                   xcb_atom_t property, bool remove = false,
                                                   xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY) {
    return Take(xcb_get_property_reply(
        c, xcb_get_property(c, remove ? 1 : 0, window, property, type, 0, UINT32_MAX / 4),
        nullptr));
}

// The atoms of an ATOM property; none when it has another type.
inline std::vector<xcb_atom_t> PropertyAtoms(const xcb_get_property_reply_t* r) {
    if (!r || r->format != 32 || r->type != XCB_ATOM_ATOM)
        return {};
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    return {data, data + xcb_get_property_value_length(r) / 4};
}

inline std::string PropertyBytes(const xcb_get_property_reply_t* r) {
    if (!r)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r)),
                       static_cast<std::size_t>(xcb_get_property_value_length(r)));
}

// A real server time, which owning a selection needs: a property change of our own window
// (which must select PropertyChange events) is stamped with it. Other events that come first
// are dropped.
inline xcb_timestamp_t ServerTime(xcb_connection_t* c, xcb_window_t window) {
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        "");
    xcb_flush(c);
    while (auto e = Take(xcb_wait_for_event(c))) {
        if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
        if (p->window == window)
            return p->time;
    }
    return XCB_CURRENT_TIME;
}

} // namespace platform::xcb
