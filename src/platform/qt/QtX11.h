// Qt's side of the X server: its connection, and the window-manager requests made on it. Every
// function gives null or nothing when the application does not run on X11.
#pragma once

#include "platform/x11/WindowManager.h"

#include <xcb/xcb.h>

class QWidget;

namespace platform::qt {

// Qt's connection to the X server.
xcb_connection_t* X11Connection();

// Whether the running application talks to an X server.
bool OnX11();

// The window manager's requests on Qt's connection.
x11::WindowManager* X11WindowManager();

// The widget's native window, made when it has none yet.
xcb_window_t X11Window(QWidget* widget);

} // namespace platform::qt
