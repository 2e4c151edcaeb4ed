#include "platform/qt/QtTray.h"

#include "platform/qt/Logging.h"
#include "platform/qt/QtConvert.h"

#include <QGuiApplication>
#include <QStyleHints>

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
        entry.icon = std::make_unique<QSystemTrayIcon>();
        if (const IconData* picture = request.picture.value_or(nullptr))
            entry.icon->setIcon(ToQIcon(*picture));
        entry.icon->setToolTip(ToDisplayText(request.tip.value_or("")));
        QObject::connect(
            entry.icon.get(), &QSystemTrayIcon::activated, entry.icon.get(),
            [this, key](QSystemTrayIcon::ActivationReason reason) { Activated(key, reason); });
        entry.icon->show();
        // Qt embeds the icon by itself once a notification area appears.
        qCDebug(lcTray) << "icon" << key.second << "added; a notification area is"
                        << (Available() ? "there" : "not there (yet)");
        return Available();
    }
    case TrayCommand::Modify:
        if (it == FIcons.end())
            return false;
        if (const IconData* picture = request.picture.value_or(nullptr))
            it->second.icon->setIcon(ToQIcon(*picture));
        if (request.tip)
            it->second.icon->setToolTip(ToDisplayText(*request.tip));
        return true;
    case TrayCommand::Delete:
        if (it == FIcons.end())
            return false;
        it->second.icon->hide();
        qCDebug(lcTray) << "icon" << key.second << "deleted";
        // The request may come from within this icon's own activation signal.
        it->second.icon.release()->deleteLater();
        FIcons.erase(it);
        return true;
    }
    return false;
}

void QtTray::Clear() {
    for (auto& [key, entry] : FIcons)
        entry.icon->hide();
    FIcons.clear();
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
