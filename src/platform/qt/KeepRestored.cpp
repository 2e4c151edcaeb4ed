#include "platform/qt/KeepRestored.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace platform::qt {
namespace {

class Restorer final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!(window->windowState() & Qt::WindowMinimized))
            return false;
        // Not from within the window system's own notice of the change.
        QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
            if (!window || !window->isVisible() || !(window->windowState() & Qt::WindowMinimized))
                return;
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->activateWindow();
        });
        return false;
    }
};

} // namespace

void KeepRestored(QWidget* window) {
    window->installEventFilter(new Restorer(window));
}

} // namespace platform::qt
