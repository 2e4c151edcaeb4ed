/*
 * Picks one holder of global keys for the running desktop by trying the candidates in order and
 * returning the first that opens. The callbacks go to the one that is opened, and a null result
 * tells the caller that no keys can be held here.
 */
#include "platform/qt/shortcuts/GlobalShortcuts.h"

#include "platform/qt/Logging.h"
#include "platform/qt/shortcuts/KGlobalAccelShortcuts.h"
#include "platform/qt/shortcuts/PortalShortcuts.h"
#include "platform/qt/shortcuts/X11KeyGrabs.h"

#include <cstdlib>

namespace platform::qt {

std::unique_ptr<ShortcutService> OpenShortcutService(std::function<void(int)> pressed,
                                                     std::function<QString()> parentWindow) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no Wayland.
    if (!wayland || !*wayland) {
        auto grabs = X11KeyGrabs::Open(std::move(pressed));
        if (!grabs)
            qCDebug(lcKeys) << "no X server to grab keys on";
        return grabs;
    }
    // Where KDE's shortcut daemon runs (inside KWin on Plasma), it holds keys; Plasma 5.27's
    // portal answers a bind with success and binds nothing.
    if (KGlobalAccelShortcuts::Running())
        if (auto daemon = KGlobalAccelShortcuts::Open(pressed))
            return daemon;
    // pressed is copied here because KDE's daemon may still be tried below, this time also when it
    // would first have to be started.
    if (auto portal = PortalShortcuts::Open(pressed, std::move(parentWindow)))
        return portal;
    if (auto daemon = KGlobalAccelShortcuts::Open(std::move(pressed)))
        return daemon;
    qCDebug(lcKeys) << "a Wayland desktop with neither the portal's global shortcuts nor KDE's "
                       "shortcut daemon: no program may hold keys";
    return nullptr;
}

} // namespace platform::qt
