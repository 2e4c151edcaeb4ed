/*
 * Folds Qt's activation reasons into the layer's mouse events, using the time of the last unpaired
 * press and a note of whether the last double-click was built here from two Triggers.
 */
#include "platform/qt/TrayClicks.h"

namespace platform::qt {

bool ActivatesOncePerDoubleClick(std::string_view watcherProcess) {
    return watcherProcess == "gnome-shell";
}

std::optional<TrayMouseEvent> TrayClicks::Translate(QSystemTrayIcon::ActivationReason reason,
                                                    std::int64_t nowMs,
                                                    std::int64_t doubleClickMs) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (FOncePerDoubleClick)
            return TrayMouseEvent::LeftDoubleClick;
        // With a limit of 400 ms, Triggers at 1000 and 1300 give a press, then a double-click; the
        // reset makes one at 1500 a new press.
        if (FLastPress && nowMs - *FLastPress <= doubleClickMs) {
            FLastPress.reset();
            FMadeDouble = true;
            return TrayMouseEvent::LeftDoubleClick;
        }
        FLastPress = nowMs;
        FMadeDouble = false;
        return TrayMouseEvent::LeftDown;
    case QSystemTrayIcon::DoubleClick: {
        FLastPress.reset();
        // After two paired Triggers, a DoubleClick is the same gesture reported again and is
        // dropped once.
        const bool reported = FMadeDouble;
        FMadeDouble = false;
        if (reported)
            return std::nullopt;
        return TrayMouseEvent::LeftDoubleClick;
    }
    case QSystemTrayIcon::Context:
        FLastPress.reset();
        FMadeDouble = false;
        return TrayMouseEvent::RightDown;
    default:
        return std::nullopt; // the middle button means nothing to the layer
    }
}

} // namespace platform::qt
