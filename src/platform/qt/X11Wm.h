// The few X11 window-manager requests that Qt does not offer without hiding or recreating a
// window. Every function does nothing when the application does not run on X11.
#pragma once

#include <QWidget>

namespace platform::qt::x11 {

// Whether an X server can be reached through $DISPLAY. Works before QApplication exists.
bool ServerReachable();

// Whether the running application talks to an X server.
bool Active();

// Puts _NET_WM_STATE_ABOVE on a window or takes it off. A managed window asks the window
// manager (EWMH client message); a withdrawn one gets its property written, which the window
// manager reads when the window is mapped again.
void SetAbove(QWidget* window, bool above);

} // namespace platform::qt::x11
