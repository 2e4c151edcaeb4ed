// Notification-area icons through QSystemTrayIcon, keyed by (window, identifier) as the layer
// asks for them. Activations come back as a left press, a left double-click and a right
// press. The icons never get a Qt context menu; the layer opens its own on the right press.
//
// Qt's XEmbed path reports a double-click as Trigger then DoubleClick; its StatusNotifierItem
// path reports two Triggers. Both arrive as press, then double-click.
#pragma once

#include "platform/Backend.h"
#include "platform/qt/TrayClicks.h"

#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <map>
#include <memory>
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
        std::unique_ptr<QSystemTrayIcon> icon;
        TrayClicks clicks;
    };
    using Key = std::pair<HWND, std::uint32_t>;

    void Activated(Key key, QSystemTrayIcon::ActivationReason reason);

    BackendEvents* const& FSink;
    std::map<Key, Entry> FIcons;
    QElapsedTimer FClock;
};

} // namespace platform::qt
