// Turns the activations that Qt reports for a notification-area icon into the mouse messages
// the layer expects. Qt's XEmbed path reports a double-click as Trigger then DoubleClick; its
// StatusNotifierItem path reports two Triggers. Both become a press, then a double-click.
#pragma once

#include <QSystemTrayIcon>
#include <cstdint>
#include <optional>

namespace platform::qt {

inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;

class TrayClicks {
public:
    // The message for an activation at nowMs (any monotonic clock), or 0 for none.
    std::uint32_t Translate(QSystemTrayIcon::ActivationReason reason, std::int64_t nowMs,
                            std::int64_t doubleClickMs);

private:
    std::optional<std::int64_t> lastPress_; // a press that may still become a double-click
    bool madeDouble_ = false;               // the last double-click came from two presses
};

} // namespace platform::qt
