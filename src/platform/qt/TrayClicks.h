// Turns the activations that Qt reports for a notification-area icon into the mouse events
// the layer expects. Qt's XEmbed path reports a double-click as Trigger then DoubleClick; its
// StatusNotifierItem path reports two Triggers. Both become a press, then a double-click.
// Some StatusNotifierItem hosts activate an icon once per double-click and never for a single
// click: there each Trigger is a double-click.
#pragma once

#include "platform/Backend.h"

#include <QSystemTrayIcon>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::qt {

// Whether the notification-area host whose watcher runs in the named process (its short
// name, as /proc/PID/comm has it) activates an icon once per double-click rather than once
// per click. GNOME Shell's AppIndicator extension keeps the watcher inside the shell and
// activates on a double-click only; Plasma (kded5, plasmashell) and Xfce's panel activate on
// every click.
bool ActivatesOncePerDoubleClick(std::string_view watcherProcess);

class TrayClicks {
public:
    void SetOncePerDoubleClick(bool value) { FOncePerDoubleClick = value; }

    // The event for an activation at nowMs (any monotonic clock), if it makes one.
    std::optional<TrayMouseEvent> Translate(QSystemTrayIcon::ActivationReason reason,
                                            std::int64_t nowMs, std::int64_t doubleClickMs);

private:
    std::optional<std::int64_t> FLastPress; // a press that may still become a double-click
    bool FMadeDouble = false;               // the last double-click came from two presses
    bool FOncePerDoubleClick = false;
};

} // namespace platform::qt
