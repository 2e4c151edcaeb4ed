#include "platform/qt/shortcuts/KGlobalAccelShortcuts.h"

#include "platform/qt/Logging.h"
#include "platform/qt/shortcuts/ShortcutKeys.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace platform::qt {
namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponent = QStringLiteral("io.github.korvel.vadoduvo"); // the desktop entry
constexpr int kCallMs = 5000;
constexpr uint kSetPresent = 2;    // the action is there to be pressed now
constexpr uint kNoAutoloading = 4; // these keys, not the ones the daemon remembers

QDBusMessage DaemonCall(const QString& method, const QList<QVariant>& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(args);
    return call;
}

} // namespace

bool KGlobalAccelShortcuts::Running() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    return names && names->isServiceRegistered(kService).value();
}

std::unique_ptr<KGlobalAccelShortcuts>
KGlobalAccelShortcuts::Open(std::function<void(int)> pressed) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || (!names->isServiceRegistered(kService).value() &&
                   !names->activatableServiceNames().value().contains(kService))) {
        qCDebug(lcKeys) << "no KDE shortcut daemon on the session bus";
        return nullptr;
    }
    qCDebug(lcKeys) << "global shortcuts through KDE's shortcut daemon";
    return std::unique_ptr<KGlobalAccelShortcuts>(
        new KGlobalAccelShortcuts(bus, std::move(pressed)));
}

KGlobalAccelShortcuts::KGlobalAccelShortcuts(const QDBusConnection& bus,
                                             std::function<void(int)> pressed)
    : FBus(bus), FPressed(std::move(pressed)) {}

KGlobalAccelShortcuts::~KGlobalAccelShortcuts() {
    for (const auto& [id, description] : FActions)
        FBus.send(DaemonCall(QStringLiteral("setInactive"), {ActionId(id, description)}));
}

QStringList KGlobalAccelShortcuts::ActionId(int id, const std::string& description) const {
    // component, action, and their names for the user
    return {kComponent, QString::number(id), QCoreApplication::applicationName(),
            QString::fromStdString(description)};
}

void KGlobalAccelShortcuts::ListenToComponent() {
    if (FListening)
        return;
    // The component exists once it has an action.
    const QDBusMessage reply =
        FBus.call(DaemonCall(QStringLiteral("getComponent"), {kComponent}), QDBus::Block, kCallMs);
    const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
    if (reply.type() != QDBusMessage::ReplyMessage || path.isEmpty()) {
        qCDebug(lcKeys) << "KDE's shortcut daemon names no object of ours:" << reply.errorMessage();
        return;
    }
    FListening = FBus.connect(kService, path, QStringLiteral("org.kde.kglobalaccel.Component"),
                              QStringLiteral("globalShortcutPressed"), this,
                              SLOT(Pressed(QString, QString, qlonglong)));
}

std::vector<ShortcutBinding>
KGlobalAccelShortcuts::Set(const std::vector<GlobalShortcut>& shortcuts) {
    FBound.clear();
    for (auto it = FActions.begin(); it != FActions.end();) {
        const bool kept = std::any_of(shortcuts.begin(), shortcuts.end(),
                                      [&](const GlobalShortcut& s) { return s.id == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        FBus.call(
            DaemonCall(QStringLiteral("unregister"), {kComponent, QString::number(it->first)}),
            QDBus::Block, kCallMs);
        it = FActions.erase(it);
    }

    std::vector<ShortcutBinding> outcomes;
    for (const GlobalShortcut& shortcut : shortcuts) {
        const std::optional<ShortcutKey> key = ParseShortcutKey(shortcut.keys);
        if (!key) {
            qCDebug(lcKeys).noquote() << QString::fromStdString(shortcut.keys)
                                      << "cannot be held: not a key with modifiers";
            outcomes.push_back(ShortcutBinding::Refused);
            continue;
        }
        const QStringList action = ActionId(shortcut.id, shortcut.description);
        FBus.call(DaemonCall(QStringLiteral("doRegister"), {action}), QDBus::Block, kCallMs);
        FActions[shortcut.id] = shortcut.description;
        const int wanted = key->combination.toCombined();
        const QDBusMessage reply =
            FBus.call(DaemonCall(QStringLiteral("setShortcut"),
                                 {action, QVariant::fromValue(QList<int>{wanted}),
                                  kSetPresent | kNoAutoloading}),
                      QDBus::Block, kCallMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCDebug(lcKeys).noquote()
                << QString::fromStdString(shortcut.keys)
                << "not set by KDE's shortcut daemon:" << reply.errorMessage();
            outcomes.push_back(ShortcutBinding::Refused);
            continue;
        }
        // The daemon gives no keys to an action whose keys another component holds.
        if (!qdbus_cast<QList<int>>(reply.arguments().value(0)).contains(wanted)) {
            qCDebug(lcKeys).noquote()
                << QString::fromStdString(shortcut.keys) << "held by another component";
            outcomes.push_back(ShortcutBinding::Taken);
            continue;
        }
        qCDebug(lcKeys).noquote() << QString::fromStdString(shortcut.keys)
                                  << "held by KDE's shortcut daemon for shortcut" << shortcut.id;
        FBound[QString::number(shortcut.id)] = shortcut.id;
        outcomes.push_back(ShortcutBinding::Bound);
    }
    if (!FBound.empty())
        ListenToComponent();
    return outcomes;
}

void KGlobalAccelShortcuts::Pressed(const QString& component, const QString& action, qlonglong) {
    const auto it = FBound.find(action);
    if (component != kComponent || it == FBound.end())
        return;
    qCDebug(lcKeys) << "KDE's shortcut daemon pressed shortcut" << it->second;
    FPressed(it->second);
}

} // namespace platform::qt
