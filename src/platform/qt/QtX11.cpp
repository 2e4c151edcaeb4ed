/*
 * Hands out Qt's own xcb connection and, built on it at first need, one window-manager object for
 * the whole process; both are null while no application object exists or its platform is not X11.
 */
#include "platform/qt/QtX11.h"

#include "platform/qt/Logging.h"

#include <QGuiApplication>
#include <QWidget>
#include <memory>

namespace platform::qt {

xcb_connection_t* X11Connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

bool OnX11() {
    return X11Connection() != nullptr;
}

x11::WindowManager* X11WindowManager() {
    // Stays tied to the connection of the first call that finds one. A null result is not
    // remembered, so a call made too early does no harm.
    static std::unique_ptr<x11::WindowManager> manager;
    xcb_connection_t* c = X11Connection();
    if (!c)
        return nullptr;
    if (!manager) {
        manager = std::make_unique<x11::WindowManager>(c);
        if (lcOnTop().isDebugEnabled())
            manager->SetLog(
                [](const std::string& line) { qCDebug(lcOnTop).noquote() << line.c_str(); });
    }
    return manager.get();
}

xcb_window_t X11Window(QWidget* widget) {
    return static_cast<xcb_window_t>(widget->winId());
}

} // namespace platform::qt
