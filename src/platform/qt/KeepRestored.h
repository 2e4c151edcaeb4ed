// A window that keeps its normal state where it was: a modal one, whose program would otherwise
// wait for it with nothing on the screen to bring it back, and a fixed dialog, which is never
// maximized nor full screen. Some window managers (openbox) offer these whatever the window's
// hints say, so the window is put back at once, at the place it had before.
#pragma once

#include <QWidget>

namespace platform::qt {

void KeepRestored(QWidget* window);

} // namespace platform::qt
