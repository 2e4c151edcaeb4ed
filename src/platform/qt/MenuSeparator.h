// A separator line at the top of a menu. QMenu lays a separator that begins a menu out
// against the menu's frame, where its line merges with the frame and no separator shows; this
// one is a widget of the menu, drawn by the style as the menu's other separators are, with
// room above its line. It takes no input and cannot be chosen.
#pragma once

#include <QMenu>
#include <QWidgetAction>

namespace platform::qt {

class LeadingSeparator final : public QWidgetAction {
public:
    explicit LeadingSeparator(QMenu* menu);

protected:
    QWidget* createWidget(QWidget* parent) override;
};

} // namespace platform::qt
