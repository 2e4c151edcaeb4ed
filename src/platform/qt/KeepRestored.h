// A window that must not stay minimized: a modal one, whose program would otherwise wait for it
// with nothing on the screen to bring it back. Some window managers (openbox) offer to minimize
// a dialog whatever its hints say, so the window is shown again at once instead.
#pragma once

#include <QWidget>

namespace platform::qt {

void KeepRestored(QWidget* window);

} // namespace platform::qt
