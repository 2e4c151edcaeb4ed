#include "platform/x11/WindowManager.h"

#include "platform/x11/Xcb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace platform::x11 {
namespace {

using xcb::Take;

constexpr auto kNormalSource = XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL; // a normal application

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* c, const char* name) {
    return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t AtomOf(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    auto r = Take(xcb_intern_atom_reply(c, cookie, nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct WindowInfo {
    xcb_window_t root = XCB_WINDOW_NONE;
    bool mapped = false;
};

// Where and whether a window is, asked in two requests whose answers are read later: what the
// caller asks in between shares their round trip.
class WindowQuery {
public:
    WindowQuery(xcb_connection_t* c, xcb_window_t w)
        : FConnection(c), FGeometry(xcb_get_geometry(c, w)),
          FAttributes(xcb_get_window_attributes(c, w)) {}

    WindowInfo Answer() const {
        WindowInfo info;
        if (auto geometry = Take(xcb_get_geometry_reply(FConnection, FGeometry, nullptr)))
            info.root = geometry->root;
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

} // namespace

WindowManager::WindowManager(xcb_connection_t* connection)
    : FConnection(connection), FCookies(xcb_ewmh_init_atoms(connection, &FEwmh)),
      FStaysOnTopCookie(AskAtom(connection, "_NET_WM_STATE_STAYS_ON_TOP")),
      FMotifHintsCookie(AskAtom(connection, "_MOTIF_WM_HINTS")) {}

WindowManager::~WindowManager() {
    // Answers never read stay in the connection's queue: the connection may be gone by now.
    if (FAsked && FCookies) {
        std::free(FCookies);
        xcb_ewmh_connection_wipe(&FEwmh);
    } else if (FReady) {
        xcb_ewmh_connection_wipe(&FEwmh);
    }
}

xcb_ewmh_connection_t* WindowManager::Atoms() {
    if (FAsked) {
        FAsked = false;
        // The call frees the cookies, and on failure what the atoms' request allocated.
        FReady = FCookies && xcb_ewmh_init_atoms_replies(&FEwmh, FCookies, nullptr);
        FCookies = nullptr;
        FStaysOnTop = AtomOf(FConnection, FStaysOnTopCookie);
        FMotifHints = AtomOf(FConnection, FMotifHintsCookie);
    }
    return FReady ? &FEwmh : nullptr;
}

int WindowManager::ScreenOf(xcb_window_t root) const {
    for (int i = 0; root != XCB_WINDOW_NONE && i < FEwmh.nb_screens; ++i)
        if (FEwmh.screens[i]->root == root)
            return i;
    return -1;
}

void WindowManager::SetAbove(xcb_window_t window, bool above) {
    SetState(window, State::Above, above);
}

void WindowManager::SetModal(xcb_window_t window, bool modal) {
    SetState(window, State::Modal, modal);
}

void WindowManager::SetState(xcb_window_t window, State state, bool on) {
    // The first window is shown after this: one round trip for the window and the atoms.
    const WindowQuery query(FConnection, window);
    xcb_ewmh_connection_t* ewmh = Atoms();
    const WindowInfo info = query.Answer();
    if (!ewmh)
        return;
    const bool above = state == State::Above;
    const xcb_atom_t atom = above ? ewmh->_NET_WM_STATE_ABOVE : ewmh->_NET_WM_STATE_MODAL;
    const xcb_atom_t oldAtom = above ? FStaysOnTop : xcb_atom_t{XCB_ATOM_NONE};
    if (FLog) {
        char id[16];
        std::snprintf(id, sizeof id, "%x", window);
        FLog(std::string(above ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_MODAL") +
             (on ? " on" : " off") + " for window 0x" + id +
             (info.mapped ? ", asked of the window manager" : ", written for the next map"));
    }
    const int screen = ScreenOf(info.root);
    // Never a toggle: the state is set as the window should have it.
    const auto action = on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE;
    if (!info.mapped) {
        // Not managed (yet): the window manager reads the property when it maps the window.
        // A message as well covers a map request that is already on its way.
        WriteState(window, atom, oldAtom, on);
    }
    if (screen >= 0)
        xcb_ewmh_request_change_wm_state(ewmh, screen, window, action, atom, oldAtom,
                                         kNormalSource);
    xcb_flush(FConnection);
}

void WindowManager::WriteState(xcb_window_t window, xcb_atom_t atom, xcb_atom_t oldAtom, bool on) {
    const xcb_atom_t state = FEwmh._NET_WM_STATE;
    std::vector<xcb_atom_t> atoms =
        xcb::PropertyAtoms(xcb::GetProperty(FConnection, window, state).get());
    std::erase_if(atoms, [&](xcb_atom_t a) { return a == atom || a == oldAtom; });
    if (on) {
        atoms.push_back(atom);
        if (oldAtom != XCB_ATOM_NONE)
            atoms.push_back(oldAtom);
    }
    if (atoms.empty())
        xcb_delete_property(FConnection, window, state);
    else
        xcb_ewmh_set_wm_state(&FEwmh, window, static_cast<uint32_t>(atoms.size()), atoms.data());
}

void WindowManager::SetDialogFrame(xcb_window_t window) {
    if (!Atoms())
        return;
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
    xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, FMotifHints, FMotifHints, 32, 5,
                        hints);
    ClearIcon(window);
}

void WindowManager::ClearIcon(xcb_window_t window) {
    xcb_ewmh_connection_t* ewmh = Atoms();
    if (!ewmh)
        return;
    // Without an icon of its own a window gets its group's or its owner's from many window
    // managers (openbox, KWin); a clear one shows nothing.
    constexpr uint32_t kSide = 16;
    std::vector<uint32_t> icon(2 + kSide * kSide, 0);
    icon[0] = icon[1] = kSide;
    xcb_ewmh_set_wm_icon(ewmh, XCB_PROP_MODE_REPLACE, window, static_cast<uint32_t>(icon.size()),
                         icon.data());
    xcb_flush(FConnection);
}

void WindowManager::RestoreNormal(xcb_window_t window, bool minimized) {
    const WindowQuery query(FConnection, window);
    xcb_ewmh_connection_t* ewmh = Atoms();
    const int screen = ScreenOf(query.Answer().root);
    if (!ewmh || screen < 0)
        return;
    xcb_ewmh_request_change_wm_state(ewmh, screen, window, XCB_EWMH_WM_STATE_REMOVE,
                                     ewmh->_NET_WM_STATE_FULLSCREEN, XCB_ATOM_NONE, kNormalSource);
    xcb_ewmh_request_change_wm_state(ewmh, screen, window, XCB_EWMH_WM_STATE_REMOVE,
                                     ewmh->_NET_WM_STATE_MAXIMIZED_VERT,
                                     ewmh->_NET_WM_STATE_MAXIMIZED_HORZ, kNormalSource);
    // No time, so that no focus-stealing rule holds it back.
    if (minimized)
        xcb_ewmh_request_change_active_window(ewmh, screen, window, kNormalSource, XCB_CURRENT_TIME,
                                              XCB_WINDOW_NONE);
    xcb_flush(FConnection);
}

bool WindowManager::Supported(int screen, xcb_atom_t what) {
    // Plain xcb: libxcb-ewmh's list of atoms would have to be freed by hand.
    const std::vector<xcb_atom_t> supported = xcb::PropertyAtoms(
        xcb::GetProperty(FConnection, FEwmh.screens[screen]->root, FEwmh._NET_SUPPORTED).get());
    return std::find(supported.begin(), supported.end(), what) != supported.end();
}

std::optional<FrameMargins> WindowManager::ReadFrameExtents(xcb_window_t window) {
    xcb_ewmh_get_extents_reply_t extents{};
    if (!xcb_ewmh_get_frame_extents_reply(&FEwmh, xcb_ewmh_get_frame_extents(&FEwmh, window),
                                          &extents, nullptr))
        return std::nullopt;
    return FrameMargins{static_cast<int>(extents.left), static_cast<int>(extents.top),
                        static_cast<int>(extents.right), static_cast<int>(extents.bottom)};
}

std::optional<FrameMargins> WindowManager::FrameExtents(xcb_window_t window) {
    xcb_ewmh_connection_t* ewmh = Atoms();
    if (!ewmh)
        return std::nullopt;
    if (auto known = ReadFrameExtents(window))
        return known;
    const WindowInfo info = WindowQuery(FConnection, window).Answer();
    const int screen = ScreenOf(info.root);
    if (info.mapped || screen < 0 || !Supported(screen, ewmh->_NET_REQUEST_FRAME_EXTENTS))
        return std::nullopt;
    xcb_ewmh_request_frame_extents(ewmh, screen, window);
    xcb_flush(FConnection);
    // The answer is a property change, which the connection's owner may take from the event
    // queue; ask for the property itself until it is there.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(250);
    do {
        if (auto answered = ReadFrameExtents(window))
            return answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (Clock::now() < deadline);
    return std::nullopt;
}

} // namespace platform::x11
