// The backend's one door to the X server: Qt's own connection, and the few window-manager
// requests that Qt does not offer without hiding or recreating a window. Every function does
// nothing when the application does not run on X11. The helpers over plain xcb are in Xcb.h.
#pragma once

#include <QMargins>
#include <QWidget>
#include <optional>

struct xcb_connection_t;

namespace platform::qt::x11 {

// Qt's connection to the X server; null when the application does not run on X11.
xcb_connection_t* Connection();

// Whether an X server can be reached through $DISPLAY. Works without QApplication.
bool ServerReachable();

// Whether the running application talks to an X server.
bool Active();

// Puts _NET_WM_STATE_ABOVE on a window or takes it off. A managed window asks the window
// manager (EWMH client message); a withdrawn one gets its property written, which the window
// manager reads when the window is mapped again.
void SetAbove(QWidget* window, bool above);

// Puts _NET_WM_STATE_MODAL on a window or takes it off, in the same way.
void SetModal(QWidget* window, bool modal);

// A fixed dialog frame: the window manager is offered only to move the window (not to resize,
// minimize, maximize or close it) and asked for a border and a title, with no window menu
// button, which many window managers draw as the window's icon. The title shows no icon. Call when
// the native window exists, before it is mapped.
void SetDialogFrame(QWidget* window);

// Gives a window's title a clear icon: Qt gives every window the application's icon.
void ClearIcon(QWidget* window);

// Asks the window manager to take a managed window out of the minimized, maximized and full
// screen states, and to activate it when it was minimized. The window manager puts it back where
// and as it was, as it does for its own restore; a client's unmap and map would have it placed
// anew.
void RestoreNormal(QWidget* window, bool minimized);

// How far the window manager's frame reaches beyond the window on each side. Before the window
// is first mapped the window manager is asked for it (_NET_REQUEST_FRAME_EXTENTS); nullopt when
// it cannot or does not tell within a short time.
std::optional<QMargins> FrameExtents(QWidget* window);

} // namespace platform::qt::x11
