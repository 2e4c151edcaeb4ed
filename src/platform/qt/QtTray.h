// Notification-area icons through QSystemTrayIcon, keyed by (window, identifier) as the layer
// asks for them. Activations come back as a left press, a left double-click and a right
// press.
//
// Qt takes one of two paths to the notification area. On the XEmbed path the icons get no Qt
// context menu: the layer opens its own on the right press. On the StatusNotifierItem path
// the host shows the menu itself, at the icon, from what Qt exports of the icon's QMenu: that
// QMenu mirrors the layer's entries, refreshed whenever the host opens it, and a chosen
// entry goes back to the layer by its id.
//
// Qt's XEmbed path reports a double-click as Trigger then DoubleClick; its StatusNotifierItem
// path reports two Triggers, or one where the host activates once per double-click. Each
// arrives as a double-click.
#pragma once

#include "platform/Backend.h"
#include "platform/qt/TrayClicks.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace platform::qt {

class QtTray {
public:
    explicit QtTray(BackendEvents* const& sink);
    ~QtTray();

    bool Available() const;
    bool Apply(const TrayRequest& request);
    void Clear();

private:
    struct Entry {
        std::unique_ptr<QMenu> menu;           // on the StatusNotifierItem path only
        std::map<QAction*, int> ids;           // the menu's entries that can be chosen
        std::unique_ptr<QSystemTrayIcon> icon; // none until made
        QIcon picture;
        QString tip;
        TrayClicks clicks;
    };
    using Key = std::pair<HWND, std::uint32_t>;

    class ExposureWait;

    // Makes the icons still to be made, once a window shown is on the screen (or has had a
    // while to get there), at once when none is on its way.
    void MakeWhenShown();
    void MakePending();
    void Make(Key key, Entry& entry);

    void Activated(Key key, QSystemTrayIcon::ActivationReason reason);
    void RefreshMenu(Key key);
    void Chosen(Key key, QAction* action);

    // How the notification area is reached, asked once, as Qt asks it, before the first icon.
    struct Host {
        bool showsMenus = false; // a StatusNotifierItem host: the path Qt takes then
        bool activatesOncePerDoubleClick = false;
    };
    static Host LookUpHost();

    BackendEvents* const& FSink;
    std::optional<Host> FHost;
    std::map<Key, Entry> FIcons;
    QObject FPending; // the context of icons still to be made: none are made after the end
    std::unique_ptr<ExposureWait> FAwaited;
    QElapsedTimer FClock;
};

} // namespace platform::qt
