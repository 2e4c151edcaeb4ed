// The few requests to the window manager that Qt does not offer without hiding or recreating a
// window, on any client's connection: the stay-on-top and modal states, a fixed dialog frame, a
// clear icon, a restore from the minimized and maximized states, the frame's extents. The
// extended hints go through libxcb-ewmh; the Motif hints, which it does not cover, and the
// state of a withdrawn window, are written as plain xcb.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

namespace platform::x11 {

// How far a frame reaches beyond its window on each side.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class WindowManager {
public:
    // Asks for the atoms; their answers are read with the first request's own, so that the
    // first window shown costs one round trip.
    explicit WindowManager(xcb_connection_t* connection);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Where a line on each state asked goes, for diagnostics; none by default.
    void SetLog(std::function<void(const std::string&)> log) { FLog = std::move(log); }

    // Puts _NET_WM_STATE_ABOVE on a window or takes it off. A managed window asks the window
    // manager (a client message); a withdrawn one gets its property written, which the window
    // manager reads when the window is mapped again.
    void SetAbove(xcb_window_t window, bool above);

    // Puts _NET_WM_STATE_MODAL on a window or takes it off, in the same way.
    void SetModal(xcb_window_t window, bool modal);

    // A fixed dialog frame: the window manager is offered only to move the window (not to
    // resize, minimize, maximize or close it) and asked for a border and a title, with no window
    // menu button, which many window managers draw as the window's icon. The title shows no
    // icon. Call before the window is mapped.
    void SetDialogFrame(xcb_window_t window);

    // Gives a window's title a clear icon.
    void ClearIcon(xcb_window_t window);

    // Asks the window manager to take a managed window out of the minimized, maximized and full
    // screen states, and to activate it when it was minimized. The window manager puts it back
    // where and as it was, as it does for its own restore; a client's unmap and map would have it
    // placed anew.
    void RestoreNormal(xcb_window_t window, bool minimized);

    // How far the window manager's frame reaches beyond the window. Before the window is first
    // mapped the window manager is asked for it (_NET_REQUEST_FRAME_EXTENTS); nullopt when it
    // cannot or does not tell within a short time.
    std::optional<FrameMargins> FrameExtents(xcb_window_t window);

private:
    enum class State { Above, Modal };

    // The atoms, once their answers are read; null when the connection failed.
    xcb_ewmh_connection_t* Atoms();
    // The screen whose root this is, as the EWMH requests name it; -1 for none.
    int ScreenOf(xcb_window_t root) const;
    void SetState(xcb_window_t window, State state, bool on);
    void WriteState(xcb_window_t window, xcb_atom_t atom, xcb_atom_t oldAtom, bool on);
    bool Supported(int screen, xcb_atom_t what);
    std::optional<FrameMargins> ReadFrameExtents(xcb_window_t window);

    xcb_connection_t* FConnection;
    xcb_ewmh_connection_t FEwmh{};
    xcb_intern_atom_cookie_t* FCookies = nullptr; // the EWMH atoms'; null when there are none
    xcb_intern_atom_cookie_t FStaysOnTopCookie{};
    xcb_intern_atom_cookie_t FMotifHintsCookie{};
    xcb_atom_t FStaysOnTop = XCB_ATOM_NONE; // the older name of _NET_WM_STATE_ABOVE
    xcb_atom_t FMotifHints = XCB_ATOM_NONE;
    bool FAsked = true; // the atoms' answers are still to be read
    bool FReady = false;
    std::function<void(const std::string&)> FLog;
};

} // namespace platform::x11
