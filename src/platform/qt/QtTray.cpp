#include "platform/qt/QtTray.h"

#include "platform/qt/Logging.h"
#include "platform/qt/MenuEntries.h"
#include "platform/qt/QtConvert.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

namespace platform::qt {
namespace {

// A window that the window manager does not map in this time is not waited for any longer.
constexpr int kExposureWaitMs = 1000;
// How long a panel that starts with the session may take before its absence is told.
constexpr int kTrayAwaitedMs = 10000;

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The short name of the process that owns a name on the bus; empty when unknown (a process
// in another PID namespace, a bus that does not tell).
QString OwnerProcess(const QDBusConnection& bus, const QString& name) {
    const QDBusReply<uint> pid = bus.interface()->servicePid(name);
    if (!pid.isValid())
        return {};
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

} // namespace

// Calls `then` once, when the window is first exposed (true) or when the time is up (false).
class QtTray::ExposureWait : public QObject {
public:
    ExposureWait(QWindow* window, int limitMs, std::function<void(bool)> then)
        : FWindow(window), FThen(std::move(then)) {
        window->installEventFilter(this);
        FLimit.setSingleShot(true);
        QObject::connect(&FLimit, &QTimer::timeout, this, [this] { Done(false); });
        FLimit.start(limitMs);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWindow && event->type() == QEvent::Expose && FWindow->isExposed())
            Done(true);
        return false;
    }

private:
    void Done(bool exposed) {
        if (!FThen)
            return;
        FLimit.stop();
        if (FWindow)
            FWindow->removeEventFilter(this);
        std::exchange(FThen, nullptr)(exposed);
    }

    QPointer<QWindow> FWindow;
    std::function<void(bool)> FThen;
    QTimer FLimit;
};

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
        // Made once the event loop runs and a window shown meanwhile is on the screen: making
        // the first icon, and asking whether there is a notification area, asks the session
        // bus and the X server (2 ms and more), which would compete with the window manager
        // and the X server while they map that window. Qt shows the icon once an area is there.
        QTimer::singleShot(0, &FPending, [this] { MakeWhenShown(); });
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
            // The request may come from within this icon's own activation signal, or from a
            // choice in its menu.
            it->second.icon.release()->deleteLater();
        }
        if (it->second.menu)
            it->second.menu.release()->deleteLater();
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

void QtTray::MakeWhenShown() {
    if (FAwaited)
        return; // the icons are made when the wait ends
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && !window->isExposed()) {
            qCDebug(lcTray) << "icons wait for a window on its way to the screen";
            FAwaited =
                std::make_unique<ExposureWait>(window, kExposureWaitMs, [this](bool exposed) {
                    qCDebug(lcTray)
                        << "the window"
                        << (exposed ? "is on the screen" : "is not on the screen in time");
                    // The window paints first.
                    QTimer::singleShot(0, &FPending, [this] {
                        FAwaited.reset();
                        MakePending();
                    });
                });
            return;
        }
    MakePending();
}

void QtTray::MakePending() {
    for (auto& [key, entry] : FIcons)
        if (!entry.icon)
            Make(key, entry);
}

QtTray::Host QtTray::LookUpHost() {
    Host host;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcher))
        return host;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kWatcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage answer = bus.call(ask);
    host.showsMenus = answer.type() == QDBusMessage::ReplyMessage &&
                      !answer.arguments().isEmpty() &&
                      answer.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    if (host.showsMenus) {
        const QString process = OwnerProcess(bus, kWatcher);
        host.activatesOncePerDoubleClick = ActivatesOncePerDoubleClick(process.toStdString());
        qCDebug(lcTray) << "a StatusNotifierItem host is there; its watcher runs in" << process
                        << (host.activatesOncePerDoubleClick ? "(one activation per double-click)"
                                                             : "(one activation per click)");
    }
    return host;
}

void QtTray::Make(Key key, Entry& entry) {
    if (!FHost)
        FHost = LookUpHost();
    entry.icon = std::make_unique<QSystemTrayIcon>();
    if (!entry.picture.isNull())
        entry.icon->setIcon(entry.picture);
    entry.icon->setToolTip(entry.tip);
    entry.clicks.SetOncePerDoubleClick(FHost->activatesOncePerDoubleClick);
    QObject::connect(
        entry.icon.get(), &QSystemTrayIcon::activated, entry.icon.get(),
        [this, key](QSystemTrayIcon::ActivationReason reason) { Activated(key, reason); });
    if (FHost->showsMenus) {
        entry.menu = std::make_unique<QMenu>();
        entry.menu->setSeparatorsCollapsible(false);
        QObject::connect(entry.menu.get(), &QMenu::aboutToShow, entry.menu.get(), [this, key] {
            qCDebug(lcTray) << "icon" << key.second << "menu opens";
            RefreshMenu(key);
        });
        QObject::connect(entry.menu.get(), &QMenu::triggered, entry.menu.get(),
                         [this, key](QAction* action) { Chosen(key, action); });
        RefreshMenu(key);
        entry.icon->setContextMenu(entry.menu.get());
    }
    entry.icon->show();
    // Qt embeds the icon by itself once a notification area appears.
    qCDebug(lcTray) << "icon" << key.second << "added; a notification area is"
                    << (Available() ? "there" : "not there (yet)");
    // At the start of a session the panel may come after the program.
    if (!Available())
        QTimer::singleShot(kTrayAwaitedMs, &FPending, [this] {
            if (!Available())
                TellUnavailable("no notification area (system tray) on this desktop: the tray "
                                "icon is not shown");
        });
}

void QtTray::RefreshMenu(Key key) {
    auto it = FIcons.find(key);
    if (it == FIcons.end() || !it->second.menu || !FSink)
        return;
    UpdateMenu(*it->second.menu, FSink->TrayMenu(key.first, key.second), it->second.ids,
               MenuShownBy::Desktop);
}

void QtTray::Chosen(Key key, QAction* action) {
    auto it = FIcons.find(key);
    if (it == FIcons.end())
        return;
    auto chosen = it->second.ids.find(action);
    if (chosen == it->second.ids.end())
        return;
    qCDebug(lcTray) << "icon" << key.second << "menu entry" << chosen->second << "chosen";
    // The host waits for its call to return: the handler, which may open a dialog of its own
    // loop, runs after it.
    QTimer::singleShot(0, &FPending, [this, key, entry = chosen->second] {
        if (FSink)
            FSink->OnTrayMenuChosen(key.first, key.second, entry);
    });
}

void QtTray::Activated(Key key, QSystemTrayIcon::ActivationReason reason) {
    auto it = FIcons.find(key);
    if (it == FIcons.end())
        return;
    if (reason == QSystemTrayIcon::Context && it->second.menu) {
        // The host shows the menu at the icon; a menu of our own would open at the pointer.
        qCDebug(lcTray) << "icon" << key.second << "context request left to the host's menu";
        return;
    }
    const std::optional<TrayMouseEvent> event = it->second.clicks.Translate(
        reason, FClock.elapsed(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    qCDebug(lcTray) << "icon" << key.second << "activated:" << reason << "-> event"
                    << (event ? static_cast<int>(*event) : -1);
    // The handler may delete this very icon; nothing of the entry is used after the call.
    if (event && FSink)
        FSink->OnTrayMouse(key.first, key.second, *event);
}

} // namespace platform::qt
