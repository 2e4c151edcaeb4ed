/*
 * Holds keys by registering one action per shortcut with a D-Bus daemon and turning the daemon's
 * press signals back into the program's shortcut ids. Set drops the actions no longer wanted,
 * registers and binds the rest, and then subscribes to the component's signal through
 * ListenToComponent; Pressed looks the action up and calls the callback. FActions records what Set
 * registered, FBound the part of it whose keys were granted, so an action can be in the first
 * without being in the second. The calls in Set block until the daemon answers or the time limit
 * passes.
 */
#include "platform/qt/shortcuts/KGlobalAccelShortcuts.h"

#include "KGlobalAccelComponentProxy.h"
#include "KGlobalAccelProxy.h"
#include "platform/qt/Logging.h"
#include "platform/qt/shortcuts/ShortcutKeys.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>

namespace platform::qt {
namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kComponent = QStringLiteral("io.github.korvel.vadoduvo"); // the desktop entry
constexpr int kCallMs = 5000;
constexpr uint kSetPresent = 2;    // the action is there to be pressed now
constexpr uint kNoAutoloading = 4; // these keys, not the ones the daemon remembers

} // namespace

// Asks the bus on each call, so the answer follows the daemon's coming and going; without a bus
// connection it is false.
bool KGlobalAccelShortcuts::Running() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    return names && names->isServiceRegistered(kService).value();
}

std::unique_ptr<KGlobalAccelShortcuts>
KGlobalAccelShortcuts::Open(std::function<void(int)> pressed) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    // A daemon that is only activatable is accepted too: the bus starts it when the first call is
    // sent to it.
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
    : FBus(bus), FDaemon(std::make_unique<KGlobalAccelProxy>(kService, kPath, bus)),
      FPressed(std::move(pressed)) {
    FDaemon->setTimeout(kCallMs);
}

// Goes over FActions rather than FBound, so actions whose keys were refused or taken are made
// inactive as well.
KGlobalAccelShortcuts::~KGlobalAccelShortcuts() {
    for (const auto& [name, description] : FActions)
        FDaemon->setInactive(ActionId(name, description));
}

QStringList KGlobalAccelShortcuts::ActionId(const QString& name,
                                            const std::string& description) const {
    // component, action, and their names for the user
    return {kComponent, name, QCoreApplication::applicationName(),
            QString::fromStdString(description)};
}

void KGlobalAccelShortcuts::ListenToComponent() {
    // One subscription serves every later Set. After a failure FComponent stays null, so the next
    // Set that binds a key tries again.
    if (FComponent)
        return;
    // The component exists once it has an action.
    QDBusPendingReply<QDBusObjectPath> reply = FDaemon->getComponent(kComponent);
    reply.waitForFinished();
    const QString path = reply.isError() ? QString() : reply.value().path();
    if (path.isEmpty()) {
        qCDebug(lcKeys) << "KDE's shortcut daemon names no object of ours:"
                        << reply.error().message();
        return;
    }
    FComponent = std::make_unique<KGlobalAccelComponentProxy>(kService, path, FBus);
    connect(FComponent.get(), &KGlobalAccelComponentProxy::globalShortcutPressed, this,
            &KGlobalAccelShortcuts::Pressed);
}

std::vector<ShortcutBinding>
KGlobalAccelShortcuts::Set(const std::vector<GlobalShortcut>& shortcuts) {
    // Pressed reports only what FBound holds, so an action that does not win its key again below
    // goes silent.
    FBound.clear();
    for (auto it = FActions.begin(); it != FActions.end();) {
        const bool kept =
            std::any_of(shortcuts.begin(), shortcuts.end(),
                        [&](const GlobalShortcut& s) { return NameOf(s) == it->first; });
        if (kept) {
            ++it;
            continue;
        }
        // Unregistering comes before the new bindings, so that a key moved from a dropped shortcut
        // to a new one is given up before it is asked for again.
        FDaemon->unregister(kComponent, it->first).waitForFinished();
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
        const QString name = NameOf(shortcut);
        const QStringList action = ActionId(name, shortcut.description);
        FDaemon->doRegister(action).waitForFinished();
        // Recorded whatever setShortcut answers, so that a later Set can unregister the action and
        // the destructor can reach it.
        FActions[name] = shortcut.description;
        // Key and modifiers in one integer, as Qt encodes them: Ctrl+A is 0x04000000 | 0x41 =
        // 0x04000041. The reply is searched for this same value.
        const int wanted = key->combination.toCombined();
        QDBusPendingReply<QList<int>> reply =
            FDaemon->setShortcut(action, {wanted}, kSetPresent | kNoAutoloading);
        reply.waitForFinished();
        if (reply.isError()) {
            qCDebug(lcKeys).noquote()
                << QString::fromStdString(shortcut.keys)
                << "not set by KDE's shortcut daemon:" << reply.error().message();
            outcomes.push_back(ShortcutBinding::Refused);
            continue;
        }
        // The daemon gives no keys to an action whose keys another component holds.
        if (!reply.value().contains(wanted)) {
            qCDebug(lcKeys).noquote()
                << QString::fromStdString(shortcut.keys) << "held by another component";
            outcomes.push_back(ShortcutBinding::Taken);
            continue;
        }
        qCDebug(lcKeys).noquote() << QString::fromStdString(shortcut.keys)
                                  << "held by KDE's shortcut daemon for shortcut" << shortcut.id;
        FBound[name] = shortcut.id;
        outcomes.push_back(ShortcutBinding::Bound);
    }
    // With nothing held there is no press to hear, so the subscription waits for a Set that binds
    // something.
    if (!FBound.empty())
        ListenToComponent();
    return outcomes;
}

void KGlobalAccelShortcuts::Pressed(const QString& component, const QString& action) {
    // An action that was refused or taken is registered but missing from FBound, so a signal for
    // it ends here.
    const auto it = FBound.find(action);
    if (component != kComponent || it == FBound.end())
        return;
    qCDebug(lcKeys) << "KDE's shortcut daemon pressed shortcut" << it->second;
    FPressed(it->second);
}

} // namespace platform::qt
