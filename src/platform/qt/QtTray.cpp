#include "platform/qt/QtTray.h"

#include "platform/qt/Logging.h"
#include "platform/qt/QtConvert.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace platform::qt {

QtTray::QtTray(BackendEvents* const& sink) : FSink(sink) {
    FClock.start();
}

QtTray::~QtTray() {
    Clear();
}

bool QtTray::Available() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTray::Apply(const TrayRequest& request) {
    const Key key{request.window, request.id};
    auto it = FIcons.find(key);
    switch (request.command) {
    case TrayCommand::Add: {
        if (it != FIcons.end())
            return false;
        Entry& entry = FIcons[key];
        if (const IconData* picture = request.picture.value_or(nullptr))
            entry.picture = ToQIcon(*picture);
        entry.tip = ToDisplayText(request.tip.value_or(""));
        // Made once the event loop runs: making the first icon, and asking whether there is a
        // notification area, asks the session bus and the X server (some 2 ms), which the
        // window's first appearance need not wait for. Qt shows the icon once an area is there.
        QTimer::singleShot(0, &FPending, [this, key] { Make(key); });
        return true;
    }
    case TrayCommand::Modify: {
        if (it == FIcons.end())
            return false;
        Entry& entry = it->second;
        if (const IconData* picture = request.picture.value_or(nullptr)) {
            entry.picture = ToQIcon(*picture);
            if (entry.icon)
                entry.icon->setIcon(entry.picture);
        }
        if (request.tip) {
            entry.tip = ToDisplayText(*request.tip);
            if (entry.icon)
                entry.icon->setToolTip(entry.tip);
        }
        return true;
    }
    case TrayCommand::Delete:
        if (it == FIcons.end())
            return false;
        if (it->second.icon) {
            it->second.icon->hide();
            // The request may come from within this icon's own activation signal.
            it->second.icon.release()->deleteLater();
        }
        qCDebug(lcTray) << "icon" << key.second << "deleted";
        FIcons.erase(it);
        return true;
    }
    return false;
}

void QtTray::Clear() {
    for (auto& [key, entry] : FIcons)
        if (entry.icon)
            entry.icon->hide();
    FIcons.clear();
}

void QtTray::Make(Key key) {
    auto it = FIcons.find(key);
    if (it == FIcons.end() || it->second.icon)
        return;
    Entry& entry = it->second;
    entry.icon = std::make_unique<QSystemTrayIcon>();
    if (!entry.picture.isNull())
        entry.icon->setIcon(entry.picture);
    entry.icon->setToolTip(entry.tip);
    QObject::connect(
        entry.icon.get(), &QSystemTrayIcon::activated, entry.icon.get(),
        [this, key](QSystemTrayIcon::ActivationReason reason) { Activated(key, reason); });
    entry.icon->show();
    // Qt embeds the icon by itself once a notification area appears.
    qCDebug(lcTray) << "icon" << key.second << "added; a notification area is"
                    << (Available() ? "there" : "not there (yet)");
}

void QtTray::Activated(Key key, QSystemTrayIcon::ActivationReason reason) {
    auto it = FIcons.find(key);
    if (it == FIcons.end())
        return;
    const std::optional<TrayMouseEvent> event = it->second.clicks.Translate(
        reason, FClock.elapsed(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    qCDebug(lcTray) << "icon" << key.second << "activated:" << reason << "-> event"
                    << (event ? static_cast<int>(*event) : -1);
    // The handler may delete this very icon; nothing of the entry is used after the call.
    if (event && FSink)
        FSink->OnTrayMouse(key.first, key.second, *event);
}

} // namespace platform::qt
