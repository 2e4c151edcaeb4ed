// Global shortcuts on an X server: the keys grabbed on the root window (x11::KeyGrabs) on Qt's
// own connection, their presses read from Qt's event stream. A key pressed while one of the
// program's own menus holds the keyboard reaches that menu instead of the grab, and is taken as
// the shortcut there too, so that the shortcut works while a menu is open. When the keyboard
// mapping changes, the keys are grabbed again where they now are.
#pragma once

#include "platform/qt/shortcuts/GlobalShortcuts.h"
#include "platform/x11/KeyGrabs.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <string>
#include <vector>

namespace platform::qt {

class X11KeyGrabs final : public ShortcutService, public QAbstractNativeEventFilter {
public:
    // nullptr when the application does not run on X11.
    static std::unique_ptr<X11KeyGrabs> Open(std::function<void(int)> pressed);
    ~X11KeyGrabs() override;
    X11KeyGrabs(const X11KeyGrabs&) = delete;
    X11KeyGrabs& operator=(const X11KeyGrabs&) = delete;

    std::vector<ShortcutBinding> Set(const std::vector<GlobalShortcut>& shortcuts) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, std::function<void(int)> pressed);

    bool Pressed(const xcb_key_press_event_t& event);
    void MappingChanged();
    // The key text of the shortcut with this id.
    std::string KeyText(int id) const;
    QString Keys(int id) const;

    xcb_connection_t* FConnection;
    x11::KeyGrabs FGrabs;
    std::function<void(int)> FPressed;
    QObject FContext; // calls queued from the filter die with the grabs
    std::vector<GlobalShortcut> FShortcuts;
    bool FRegrabQueued = false;
};

} // namespace platform::qt
