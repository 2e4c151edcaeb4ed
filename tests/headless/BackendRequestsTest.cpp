// The window-system calls of the program as the backend gets them: MessageBoxA's flags and
// answers, and the mouse activity over a notification-area icon as its callback message.
#include "Fixture.h"
#include "platform/ShellApi.h"
#include "platform/WinApi.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Adds nothing to PlatformTest; it gives these tests a suite name of their own.
class BackendRequestsTest : public PlatformTest {};

// One row of the table test: flags is what goes into MessageBoxA, and the fields after it are what
// the recorded request must hold.
struct BoxCase {
    const char* name;
    unsigned flags;
    MessageButtons buttons;
    MessageIcon icon;
    // Counted from zero, so MB_DEFBUTTON3 gives 2. It is not cut down to the size of the set:
    // MB_DEFBUTTON4 on a box of three buttons still arrives as 3.
    int defaultButton;
    bool topmost;
};

} // namespace

TEST_F(BackendRequestsTest, MessageBoxFlagsBecomeTheRequest) {
    // Button set and icon are decoded apart from each other. In 0x06 | 0x50 the set 6 lies past
    // MB_RETRYCANCEL (5) and the icon 0x50 past MB_ICONINFORMATION (0x40), so the request falls
    // back to a lone OK and no icon.
    const BoxCase cases[] = {
        {"plain", MB_OK, MessageButtons::Ok, MessageIcon::None, 0, false},
        {"an error", 0x10, MessageButtons::Ok, MessageIcon::Error, 0, false},
        {"the help message", 0x20, MessageButtons::Ok, MessageIcon::Question, 0, false},
        {"OK and Cancel, a warning", MB_OKCANCEL | MB_ICONEXCLAMATION, MessageButtons::OkCancel,
         MessageIcon::Warning, 0, false},
        {"abort, retry, ignore; the third by default",
         MB_ABORTRETRYIGNORE | MB_ICONINFORMATION | MB_DEFBUTTON3, MessageButtons::AbortRetryIgnore,
         MessageIcon::Information, 2, false},
        {"yes, no, cancel; the fourth, which the set lacks", MB_YESNOCANCEL | MB_DEFBUTTON4,
         MessageButtons::YesNoCancel, MessageIcon::None, 3, false},
        {"yes and no, a question, the second", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
         MessageButtons::YesNo, MessageIcon::Question, 1, false},
        {"retry and cancel, above all", MB_RETRYCANCEL | MB_TOPMOST, MessageButtons::RetryCancel,
         MessageIcon::None, 0, true},
        {"a set and an icon it does not know", 0x06 | 0x50, MessageButtons::Ok, MessageIcon::None,
         0, false},
        {"modality and foreground bits change nothing", MB_ICONSTOP | 0x1000 | 0x10000,
         MessageButtons::Ok, MessageIcon::Error, 0, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be laid down before the call, since MessageBoxA returns it as its own
        // result.
        backend.AnswerMessageBox(MessageButton::Ok);
        EXPECT_EQ(MessageBoxA(0, "text", "caption", c.flags), IDOK);
        // An assertion that ends the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(backend.messageBoxes.empty());
        // The boxes of earlier rows stay in the list, so the newest is the one this row has shown.
        const headless::MessageBoxShown& box = backend.messageBoxes.back();
        EXPECT_EQ(box.text, "text");
        EXPECT_EQ(box.caption, "caption");
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
        EXPECT_EQ(box.topmost, c.topmost);
    }
}

TEST_F(BackendRequestsTest, MessageBoxAnswersAreTheButtonsIdentifiers) {
    // The identifiers are plain numbers here, so a wrong value behind a name such as IDYES could
    // not hide by being used on both sides.
    const std::pair<MessageButton, int> cases[] = {
        {MessageButton::Ok, 1},    {MessageButton::Cancel, 2}, {MessageButton::Abort, 3},
        {MessageButton::Retry, 4}, {MessageButton::Ignore, 5}, {MessageButton::Yes, 6},
        {MessageButton::No, 7},
    };
    for (const auto& [button, id] : cases) {
        backend.AnswerMessageBox(button);
        // The box offers Yes, No and Cancel in every round, yet Ok, Abort, Retry and Ignore come
        // back as well: the prepared answer is not checked against the buttons shown.
        EXPECT_EQ(MessageBoxA(0, "text", "caption", MB_YESNOCANCEL), id) << id;
    }
}

namespace {

// A hidden window that keeps every message it gets, and an icon of it in the notification
// area with the given callback message (none without NIF_MESSAGE).
struct CallbackWindow {
    // The window's handler captures this, so the object must stay where it was built: a copy or a
    // move would leave the handler writing into the old one. With setCallback false the message
    // number is still filled in, and the missing NIF_MESSAGE flag alone makes the difference.
    CallbackWindow(std::uint32_t id, std::uint32_t callback, bool setCallback = true)
        : window(AllocateHWnd([this](TMessage& m) { messages.push_back(m); })) {
        NOTIFYICONDATAA data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = id;
        data.uFlags = NIF_TIP | (setCallback ? NIF_MESSAGE : 0u);
        data.uCallbackMessage = callback;
        std::strcpy(data.szTip, "tip");
        Shell_NotifyIconA(NIM_ADD, &data);
    }
    // The destructor's body runs before the members go, so the window is gone by the time messages
    // is destroyed and its handler cannot touch a dead vector.
    ~CallbackWindow() { DeallocateHWnd(window); }

    HWND window;
    std::vector<TMessage> messages;
};

} // namespace

TEST_F(BackendRequestsTest, TrayMouseEventsReachTheCallbackAsMouseMessages) {
    using E = TrayMouseEvent;
    const std::pair<E, unsigned> cases[] = {
        {E::Move, WM_MOUSEMOVE},        {E::LeftDown, WM_LBUTTONDOWN},
        {E::LeftUp, WM_LBUTTONUP},      {E::LeftDoubleClick, WM_LBUTTONDBLCLK},
        {E::RightDown, WM_RBUTTONDOWN}, {E::RightUp, WM_RBUTTONUP},
    };
    CallbackWindow icon(9, WM_USER + 7);
    for (const auto& [event, message] : cases)
        backend.TrayMouse(icon.window, 9, event);
    // Runs the message loop, so that the callbacks have arrived before they are counted.
    Pump();
    // Checked before the loop, which indexes messages by row; an equal count also shows that
    // nothing else reached the window.
    ASSERT_EQ(icon.messages.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The layout of a classic tray callback: the message number the icon asked for, its
        // identifier in WParam, and the mouse message itself in LParam.
        EXPECT_EQ(icon.messages[i].Msg, WM_USER + 7);
        EXPECT_EQ(icon.messages[i].WParam, 9u);
        EXPECT_EQ(icon.messages[i].LParam, static_cast<LPARAM>(cases[i].second));
    }
}

TEST_F(BackendRequestsTest, TrayMouseEventsGoOnlyWhereACallbackWasSet) {
    // Both icons carry identifier 1, so it takes the window and the identifier together to tell
    // them apart.
    CallbackWindow with(1, WM_USER + 7), without(1, WM_USER + 7, false);
    backend.TrayMouse(without.window, 1, TrayMouseEvent::LeftDown);
    backend.TrayMouse(with.window, 2, TrayMouseEvent::LeftDown); // another icon's identifier
    backend.TrayMouse(with.window, 1, TrayMouseEvent::RightDown);
    Pump();
    EXPECT_TRUE(without.messages.empty());
    // The event under identifier 2 was a left press and the matching one a right press, so the
    // single LParam shows which of the two came through.
    ASSERT_EQ(with.messages.size(), 1u);
    EXPECT_EQ(with.messages[0].LParam, static_cast<LPARAM>(WM_RBUTTONDOWN));
}
