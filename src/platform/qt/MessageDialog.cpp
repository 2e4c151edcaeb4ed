#include "platform/qt/MessageDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace platform::qt {

// QMessageBox sizes itself anew, word wrap included, on each of these.

bool MessageDialog::event(QEvent* e) {
    const bool result = QMessageBox::event(e);
    if (e->type() == QEvent::LayoutRequest)
        KeepLines();
    return result;
}

void MessageDialog::showEvent(QShowEvent* e) {
    QMessageBox::showEvent(e);
    const QRect placed = geometry();
    KeepLines();
    // Shown again after a minimize, it stays where it is.
    if (std::exchange(FPlaced, true) || size() == placed.size())
        return;
    // Not yet mapped: around the same centre, on the screen.
    QRect moved(QPoint(), size());
    moved.moveCenter(placed.center());
    if (const QScreen* where = screen()) {
        const QRect area = where->availableGeometry();
        moved.moveLeft(std::max(area.left(), std::min(moved.left(), area.right() + 1 - width())));
        moved.moveTop(std::max(area.top(), std::min(moved.top(), area.bottom() + 1 - height())));
    }
    move(moved.topLeft());
}

void MessageDialog::changeEvent(QEvent* e) {
    QMessageBox::changeEvent(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange)
        KeepLines();
}

void MessageDialog::KeepLines() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !label->wordWrap() || !layout() || !isVisible())
        return;
    label->setWordWrap(false);
    layout()->activate();
    const int width = std::max(this->width(), layout()->totalMinimumSize().width());
    const QScreen* where = screen();
    if (where && width > where->availableGeometry().width()) {
        label->setWordWrap(true); // wider than the screen: wrapped after all
    } else {
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, height);
    }
    // The change of word wrap asks for a new layout, which would size the box once more.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

} // namespace platform::qt
