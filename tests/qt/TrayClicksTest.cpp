// The notification-area icon's activations, as each of Qt's two tray paths reports them.
#include "platform/qt/TrayClicks.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::qt::TrayClicks;
using Reason = QSystemTrayIcon::ActivationReason;
constexpr std::int64_t kInterval = 400;

struct Activation {
    Reason reason;
    std::int64_t atMs;
};

struct Case {
    const char* name;
    std::vector<Activation> activations;
    std::vector<std::uint32_t> messages; // 0: nothing reported
};

const std::vector<Case> kCases = {
    {"XEmbed double-click", {{Reason::Trigger, 0}, {Reason::DoubleClick, 150}}, {0x201, 0x203}},
    {"D-Bus double-click: two presses in time",
     {{Reason::Trigger, 0}, {Reason::Trigger, 400}},
     {0x201, 0x203}},
    {"two presses too far apart", {{Reason::Trigger, 0}, {Reason::Trigger, 401}}, {0x201, 0x201}},
    {"D-Bus triple click",
     {{Reason::Trigger, 0}, {Reason::Trigger, 100}, {Reason::Trigger, 200}},
     {0x201, 0x203, 0x201}},
    {"XEmbed triple click",
     {{Reason::Trigger, 0}, {Reason::DoubleClick, 100}, {Reason::Trigger, 200}},
     {0x201, 0x203, 0x201}},
    {"both paths' reports of one double-click count once",
     {{Reason::Trigger, 0}, {Reason::Trigger, 100}, {Reason::DoubleClick, 100}},
     {0x201, 0x203, 0}},
    {"a right click in between breaks a double-click",
     {{Reason::Trigger, 0}, {Reason::Context, 50}, {Reason::Trigger, 100}},
     {0x201, 0x204, 0x201}},
    {"the middle button reports nothing",
     {{Reason::MiddleClick, 0}, {Reason::Unknown, 10}},
     {0, 0}},
};

TEST(TrayClicks, TurnsActivationsIntoMouseMessages) {
    for (const Case& c : kCases) {
        TrayClicks clicks;
        std::vector<std::uint32_t> got;
        for (const Activation& a : c.activations)
            got.push_back(clicks.Translate(a.reason, a.atMs, kInterval));
        EXPECT_EQ(got, c.messages) << c.name;
    }
}

} // namespace
