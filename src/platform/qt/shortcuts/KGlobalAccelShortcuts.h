// Global shortcuts through KDE's shortcut daemon (org.kde.kglobalaccel), which KWin runs in a
// Plasma Wayland session. The daemon holds the keys for a component named after the program's
// desktop entry, one action per shortcut, and signals each press on the component's object.
//
// The program decides its keys itself (they are its own settings), so they are set without the
// daemon's memory of earlier keys; the daemon answers with the keys it gave the action, none
// when another component holds them. A set that drops a shortcut unregisters its action; at the
// end the actions are left inactive, their keys free, as KDE's own programs leave theirs.
#pragma once

#include "platform/qt/shortcuts/GlobalShortcuts.h"

#include <QDBusConnection>
#include <QObject>
#include <map>

class KGlobalAccelComponentProxy;
class KGlobalAccelProxy;

namespace platform::qt {

class KGlobalAccelShortcuts final : public QObject, public ShortcutService {
public:
    // Whether the daemon is on the session bus now, not only to be started.
    static bool Running();
    // nullptr when the session bus has no such daemon, running or to be started.
    static std::unique_ptr<KGlobalAccelShortcuts> Open(std::function<void(int)> pressed);
    ~KGlobalAccelShortcuts() override;

    std::vector<ShortcutBinding> Set(const std::vector<GlobalShortcut>& shortcuts) override;

private:
    KGlobalAccelShortcuts(const QDBusConnection& bus, std::function<void(int)> pressed);
    QStringList ActionId(const QString& name, const std::string& description) const;
    void ListenToComponent();
    void Pressed(const QString& component, const QString& action);

    QDBusConnection FBus;
    std::unique_ptr<KGlobalAccelProxy> FDaemon;
    std::unique_ptr<KGlobalAccelComponentProxy> FComponent; // once the daemon named it
    std::function<void(int)> FPressed;
    std::map<QString, std::string> FActions; // registered, by name, with their descriptions
    std::map<QString, int> FBound;           // held, by action name
};

} // namespace platform::qt
