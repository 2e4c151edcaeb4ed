// Drawn controls for assistive technologies (AT-SPI on Linux, through Qt's accessibility).
//
// A window that paints its controls itself has no child widgets for Qt to describe. It derives
// from AccessibleSource as well as from QWidget and tells what it shows; the factory that
// InstallAccessibleFactory puts in place then gives the window an interface with one child per
// item (an item's own items, such as a list's, its children), and NotifyAccessible turns the
// window's changes into the events that screen readers announce. Nothing here knows what the items
// are for.
#pragma once

#include "platform/Backend.h"

#include <cstdint>
#include <vector>

class QWidget;

namespace platform::qt {

class AccessibleSource {
public:
    virtual ~AccessibleSource() = default;
    // The items as they are now, in reading order.
    virtual std::vector<AccessibleItem> AccessibleItems() const = 0;
    // An item's default action (a press), asked by an assistive technology. It runs from the
    // event loop, after the request has been answered.
    virtual void AccessibleAction(std::uintptr_t item) = 0;
};

// Once per program, before the first window shows.
void InstallAccessibleFactory();

// widget derives from AccessibleSource. Costs nothing while no assistive technology listens.
void NotifyAccessible(QWidget* widget, std::uintptr_t item, AccessibleChange change);

} // namespace platform::qt
