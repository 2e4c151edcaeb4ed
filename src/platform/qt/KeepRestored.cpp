/*
 * An event filter, owned by the window it watches, answers a change to a minimized, maximized or
 * full-screen state by queuing a restore, through the X11 window manager where there is one, else
 * through Qt.
 */
#include "platform/qt/KeepRestored.h"

#include "platform/qt/QtX11.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace platform::qt {
namespace {

constexpr Qt::WindowStates kRefused =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

class Restorer final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!(window->windowState() & kRefused))
            return false;
        // Not from within the window system's own notice of the change.
        QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
            // By now the window may be deleted, hidden or already back to normal.
            if (!window || !window->isVisible() || !(window->windowState() & kRefused))
                return;
            // Read before the restore, which clears the bit that the activation below depends on.
            const bool minimized = window->windowState() & Qt::WindowMinimized;
            if (x11::WindowManager* wm = X11WindowManager()) {
                wm->RestoreNormal(X11Window(window), minimized);
                return;
            }
            window->setWindowState(window->windowState() & ~kRefused);
            if (minimized)
                window->activateWindow();
        });
        // The event is only observed: the window still handles it itself.
        return false;
    }
};

} // namespace

void KeepRestored(QWidget* window) {
    window->installEventFilter(new Restorer(window));
}

} // namespace platform::qt
