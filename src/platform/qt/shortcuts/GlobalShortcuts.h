// Whatever holds the program's global shortcuts on the desktop it runs on. On X11 the program
// grabs the keys itself; on a Wayland desktop no client may, and the compositor holds them on
// its behalf, through the desktop portal or KDE's shortcut daemon. XWayland's key grabs are no
// way there: they see keys only while one of the program's own windows has the focus.
#pragma once

#include "platform/Backend.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform::qt {

class ShortcutService {
public:
    virtual ~ShortcutService() = default;
    // As Backend::SetGlobalShortcuts.
    virtual std::vector<ShortcutBinding> Set(const std::vector<GlobalShortcut>& shortcuts) = 0;
    // The application is ending: a call that waits for the desktop returns at once.
    virtual void Abort() {}
};

// The service of this desktop, or nullptr when it lets no program hold keys. pressed is called
// from the event loop with a shortcut's id; parentWindow names a window of the program for a
// dialog that the desktop may show ("x11:<hex id>", or empty).
std::unique_ptr<ShortcutService> OpenShortcutService(std::function<void(int)> pressed,
                                                     std::function<QString()> parentWindow);

} // namespace platform::qt
