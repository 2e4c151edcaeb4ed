// Global shortcuts on a Wayland desktop through the desktop portal (GlobalShortcuts on
// org.freedesktop.portal.Desktop): the compositor holds the keys, and tells of each press with
// an Activated signal.
//
// The portal binds a session's shortcuts once only, so each new set opens a new session and
// closes the one before. Binding may wait for the user to confirm a dialog: Set() waits for the
// portal's answers as PortalRequest tells, at most 30 seconds each. The portal does not say why
// it leaves a shortcut out of its answer (Plasma 5.27's answers success and binds none), so such
// a shortcut is refused, not taken by another program; so is a set it does not bind at all
// (refused, cancelled, no answer in time); a session it does not open means that no program may
// hold keys. A call that comes in while another one waits replaces the set, as it would after
// it; the waiting call then reports its own shortcuts as refused, since none of them is held.
// Only what version 1 of the interface offers is used; the version is read to tell that the
// interface is there at all.
#pragma once

#include "platform/qt/shortcuts/GlobalShortcuts.h"

#include <QDBusConnection>
#include <QObject>
#include <map>

class PortalGlobalShortcutsProxy;

namespace platform::qt {

class PortalShortcuts final : public QObject, public ShortcutService {
public:
    // nullptr when the session bus has no portal with global shortcuts.
    static std::unique_ptr<PortalShortcuts> Open(std::function<void(int)> pressed,
                                                 std::function<QString()> parentWindow);
    ~PortalShortcuts() override;

    std::vector<ShortcutBinding> Set(const std::vector<GlobalShortcut>& shortcuts) override;
    void Abort() override;

private:
    PortalShortcuts(const QDBusConnection& bus, std::function<void(int)> pressed,
                    std::function<QString()> parentWindow);
    void Activated(const QString& session, const QString& id);
    void CloseSession(const QString& session);

    QDBusConnection FBus;
    std::unique_ptr<PortalGlobalShortcutsProxy> FPortal;
    std::function<void(int)> FPressed;
    std::function<QString()> FParentWindow;
    unsigned FCalls = 0;           // a nested call tells the one it interrupts
    QString FSession;              // the session of the set, once the portal opened it
    std::map<QString, int> FBound; // the set's shortcuts that the portal bound, by their ids
};

} // namespace platform::qt
