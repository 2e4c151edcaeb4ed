// Turns the activations that Qt reports for a notification-area icon into the mouse events
// the layer expects. Qt's XEmbed path reports a double-click as Trigger then DoubleClick; its
// StatusNotifierItem path reports two Triggers. Both become a press, then a double-click.
#pragma once

#include "platform/Backend.h"

#include <QSystemTrayIcon>
#include <cstdint>
#include <optional>

namespace platform::qt {

class TrayClicks {
public:
    // The event for an activation at nowMs (any monotonic clock), if it makes one.
    std::optional<TrayMouseEvent> Translate(QSystemTrayIcon::ActivationReason reason,
                                            std::int64_t nowMs, std::int64_t doubleClickMs);

private:
    std::optional<std::int64_t> FLastPress; // a press that may still become a double-click
    bool FMadeDouble = false;               // the last double-click came from two presses
};

} // namespace platform::qt
