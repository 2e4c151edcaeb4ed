#include "platform/qt/TrayClicks.h"

namespace platform::qt {

std::uint32_t TrayClicks::Translate(QSystemTrayIcon::ActivationReason reason, std::int64_t nowMs,
                                    std::int64_t doubleClickMs) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (lastPress_ && nowMs - *lastPress_ <= doubleClickMs) {
            lastPress_.reset();
            madeDouble_ = true;
            return WM_LBUTTONDBLCLK;
        }
        lastPress_ = nowMs;
        madeDouble_ = false;
        return WM_LBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick: {
        lastPress_.reset();
        const bool reported = madeDouble_;
        madeDouble_ = false;
        return reported ? 0 : WM_LBUTTONDBLCLK;
    }
    case QSystemTrayIcon::Context:
        lastPress_.reset();
        madeDouble_ = false;
        return WM_RBUTTONDOWN;
    default:
        return 0; // the middle button means nothing to the layer
    }
}

} // namespace platform::qt
