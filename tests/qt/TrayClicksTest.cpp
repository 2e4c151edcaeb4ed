// The notification-area icon's activations, as each of Qt's two tray paths reports them.
#include "platform/qt/TrayClicks.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using platform::TrayMouseEvent;
using platform::qt::TrayClicks;
using Reason = QSystemTrayIcon::ActivationReason;
// The longest gap that still makes a double-click, in milliseconds and inclusive: presses at 0 and
// 400 pair up, at 0 and 401 they do not.
constexpr std::int64_t kInterval = 400;
// Typed as optionals so that the tables can mix them freely and compare them directly with what
// Translate returns.
constexpr std::optional<TrayMouseEvent> kDown = TrayMouseEvent::LeftDown,
                                        kDouble = TrayMouseEvent::LeftDoubleClick,
                                        kRight = TrayMouseEvent::RightDown, kNone = std::nullopt;

// The time is part of the data and handed to Translate, so the tests neither sleep nor depend on a
// clock.
struct Activation {
    Reason reason;
    std::int64_t atMs;
};

// `events` has one entry for each activation, in order; kNone holds the place of an activation
// that reports nothing.
struct Case {
    const char* name;
    std::vector<Activation> activations;
    std::vector<std::optional<TrayMouseEvent>> events;
};

// A double-click uses up its presses: with triggers at 0, 100 and 200 the third is a plain press
// again, though it comes only 100 ms after the second.
const std::vector<Case> kCases = {
    {"XEmbed double-click", {{Reason::Trigger, 0}, {Reason::DoubleClick, 150}}, {kDown, kDouble}},
    {"D-Bus double-click: two presses in time",
     {{Reason::Trigger, 0}, {Reason::Trigger, 400}},
     {kDown, kDouble}},
    {"two presses too far apart", {{Reason::Trigger, 0}, {Reason::Trigger, 401}}, {kDown, kDown}},
    {"D-Bus triple click",
     {{Reason::Trigger, 0}, {Reason::Trigger, 100}, {Reason::Trigger, 200}},
     {kDown, kDouble, kDown}},
    {"XEmbed triple click",
     {{Reason::Trigger, 0}, {Reason::DoubleClick, 100}, {Reason::Trigger, 200}},
     {kDown, kDouble, kDown}},
    {"both paths' reports of one double-click count once",
     {{Reason::Trigger, 0}, {Reason::Trigger, 100}, {Reason::DoubleClick, 100}},
     {kDown, kDouble, kNone}},
    {"a right click in between breaks a double-click",
     {{Reason::Trigger, 0}, {Reason::Context, 50}, {Reason::Trigger, 100}},
     {kDown, kRight, kDown}},
    {"the middle button reports nothing",
     {{Reason::MiddleClick, 0}, {Reason::Unknown, 10}},
     {kNone, kNone}},
};

TEST(TrayClicks, TurnsActivationsIntoMouseEvents) {
    for (const Case& c : kCases) {
        // Made anew for each row because it remembers earlier activations; a shared one could pair
        // a row's first press with the last of the row before.
        TrayClicks clicks;
        std::vector<std::optional<TrayMouseEvent>> got;
        for (const Activation& a : c.activations)
            got.push_back(clicks.Translate(a.reason, a.atMs, kInterval));
        EXPECT_EQ(got, c.events) << c.name;
    }
}

} // namespace

TEST(TrayClicks, AHostThatActivatesOncePerDoubleClickDoubleClicksOnEachActivation) {
    TrayClicks clicks;
    // With this set the pairing by time no longer applies: triggers at 0 and 100 give two
    // double-clicks, where the table above expects a press and then a double-click. A right click
    // is reported as before.
    clicks.SetOncePerDoubleClick(true);
    std::vector<std::optional<TrayMouseEvent>> got;
    for (const Activation& a : std::vector<Activation>{
             {Reason::Trigger, 0}, {Reason::Trigger, 100}, {Reason::Context, 5000}})
        got.push_back(clicks.Translate(a.reason, a.atMs, kInterval));
    EXPECT_EQ(got, (std::vector<std::optional<TrayMouseEvent>>{kDouble, kDouble, kRight}));
}

TEST(TrayClicks, OnlyGnomeShellsWatcherActivatesOncePerDoubleClick) {
    using platform::qt::ActivatesOncePerDoubleClick;
    // The watcher's process as each host runs it: GNOME Shell's extension, Plasma's kded
    // module or the shell itself, Xfce's panel and its plugin wrapper, none at all.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"gnome-shell", true},  {"kded5", false},           {"plasmashell", false},
        {"xfce4-panel", false}, {"panel-6-systray", false}, {"", false},
    };
    // Of these names just "gnome-shell" answers true. The name is printed on a failure, since the
    // loop has no other trace of its row.
    for (const auto& [process, once] : cases)
        EXPECT_EQ(ActivatesOncePerDoubleClick(process), once) << process;
}
