#include "platform/qt/MenuSeparator.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace platform::qt {
namespace {

class SeparatorLine final : public QWidget {
public:
    explicit SeparatorLine(QWidget* menu) : QWidget(menu), FMenu(menu) {
        // Presses and moves go to the menu, which finds nothing to choose here.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override {
        const QSize line = LineSize();
        return {line.width(), Gap(line) + line.height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionMenuItem option = Option();
        const int gap = Gap(LineSize());
        option.rect = rect().adjusted(0, gap, 0, 0);
        style()->drawControl(QStyle::CE_MenuItem, &option, &painter, FMenu);
    }

private:
    // The room that a separator between two items has from the text around it.
    static int Gap(QSize line) { return std::max(4, 2 * line.height()); }

    QSize LineSize() const {
        const QStyleOptionMenuItem option = Option();
        return style()->sizeFromContents(QStyle::CT_MenuItem, &option, QSize(2, 2), FMenu);
    }

    // As the menu describes its own separators: enabled, in the active colours.
    QStyleOptionMenuItem Option() const {
        QStyleOptionMenuItem option;
        option.initFrom(FMenu);
        option.rect = rect();
        option.menuRect = FMenu->rect();
        option.menuItemType = QStyleOptionMenuItem::Separator;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.state = QStyle::State_Enabled;
        if (FMenu->isActiveWindow())
            option.state |= QStyle::State_Active;
        option.palette.setCurrentColorGroup(QPalette::Active);
        option.font = FMenu->font();
        option.fontMetrics = QFontMetrics(option.font);
        return option;
    }

    QWidget* FMenu;
};

} // namespace

LeadingSeparator::LeadingSeparator(QMenu* menu) : QWidgetAction(menu) {
    // Disabled, so that neither the pointer nor the arrow keys can make it current.
    setEnabled(false);
}

QWidget* LeadingSeparator::createWidget(QWidget* parent) {
    return new SeparatorLine(parent);
}

} // namespace platform::qt
