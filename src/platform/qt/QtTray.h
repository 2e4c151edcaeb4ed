// Notification-area icons through QSystemTrayIcon, keyed by (window, identifier) as the layer
// asks for them. Activations come back as the mouse messages the layer expects:
// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK and WM_RBUTTONDOWN. The icons never get a Qt context
// menu; the layer opens its own on WM_RBUTTONDOWN.
//
// Qt's XEmbed path reports a double-click as Trigger then DoubleClick; its StatusNotifierItem
// path reports two Triggers. Both arrive as press, then double-click.
#pragma once

#include "platform/Backend.h"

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
        QElapsedTimer lastTrigger; // valid while a press may still become a double-click
        bool synthesized = false;  // the last double-click came from two presses
    };
    using Key = std::pair<HWND, std::uint32_t>;

    void Activated(Key key, QSystemTrayIcon::ActivationReason reason);

    BackendEvents* const& sink_;
    std::map<Key, Entry> icons_;
};

} // namespace platform::qt
