#include "platform/qt/TrayClicks.h"

namespace platform::qt {

std::optional<TrayMouseEvent> TrayClicks::Translate(QSystemTrayIcon::ActivationReason reason,
                                                    std::int64_t nowMs,
                                                    std::int64_t doubleClickMs) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (lastPress_ && nowMs - *lastPress_ <= doubleClickMs) {
            lastPress_.reset();
            madeDouble_ = true;
            return TrayMouseEvent::LeftDoubleClick;
        }
        lastPress_ = nowMs;
        madeDouble_ = false;
        return TrayMouseEvent::LeftDown;
    case QSystemTrayIcon::DoubleClick: {
        lastPress_.reset();
        const bool reported = madeDouble_;
        madeDouble_ = false;
        if (reported)
            return std::nullopt;
        return TrayMouseEvent::LeftDoubleClick;
    }
    case QSystemTrayIcon::Context:
        lastPress_.reset();
        madeDouble_ = false;
        return TrayMouseEvent::RightDown;
    default:
        return std::nullopt; // the middle button means nothing to the layer
    }
}

} // namespace platform::qt
