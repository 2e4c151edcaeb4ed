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

    BackendEvents* const& FSink;
    std::map<Key, Entry> FIcons;
    QObject FPending; // the context of icons still to be made: none are made after the end
    std::unique_ptr<ExposureWait> FAwaited;
    QElapsedTimer FClock;
};

} // namespace platform::qt
