// The help message and the About dialog run nested modal loops: only the latest of them takes
// input and the main window none, while the notification-area icon's messages go on being
// dispatched; ending the program from inside them ends the loops.
#include "Fixture.h"

#include <functional>
#include <string>

using namespace platform;

namespace {

enum class Loop { Help, About };

class ModalLoopsTest : public ProgramTest {
protected:
    ModalLoopsTest() {
        Form1->CamLabel1->OnClick = [this](TObject*) { ++mainClicks; };
    }

    HWND Tray() const { return Form1->TrayIcon1->NotifyWindow(); }
    void TrayDoubleClick() {
        using E = TrayMouseEvent;
        for (E e : {E::LeftDown, E::LeftUp, E::LeftDoubleClick, E::LeftUp})
            backend.TrayMouse(Tray(), 0, e);
    }
    void TrayMenu(std::string item) {
        backend.AnswerMenu(std::move(item));
        backend.TrayMouse(Tray(), 0, TrayMouseEvent::RightDown);
    }
    void ClickMain() {
        TPoint p = At(50, 22); // CamLabel1
        backend.Click(p.X, p.Y);
    }
    void ClickButton1() {
        TPoint p{Form2->Left() + 88 + 44, Form2->Top() + 144 + 12};
        backend.Click(p.X, p.Y);
    }
    std::string Visibility() {
        return std::string(Form1->Sakla1->Enabled() ? "Sakla on" : "Sakla off") +
               (backend.Window(MainWindow()).shown ? ", shown" : ", hidden");
    }

    // Opens the loop from the icon's menu, queues steps into it and ends it: the help message
    // with its OK, the dialog by its modal result unless a step has closed it.
    void Inside(Loop loop, const std::function<void()>& steps) {
        if (loop == Loop::Help) {
            backend.AnswerMessageBox(MessageButton::Ok, [this, steps] {
                steps();
                Pump();
            });
            TrayMenu("Yardım");
        } else {
            TrayMenu("Hakkında");
            steps();
            backend.Queue([] {
                if (Form2->Modal())
                    Form2->SetModalResult(mrOk);
            });
        }
        ASSERT_NO_THROW(Pump()) << "a loop waited for more input";
    }

    int mainClicks = 0;
};

} // namespace

TEST_F(ModalLoopsTest, TheIconWorksInsideEitherLoopWhileTheMainWindowTakesNoInput) {
    for (Loop loop : {Loop::Help, Loop::About}) {
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(testing::Message() << (loop == Loop::Help ? "help" : "About")
                                            << (hidden ? ", window hidden" : ", window shown"));
            (hidden ? Form1->Sakla1 : Form1->Gster1)->Click();
            const std::string before = Visibility();
            const std::size_t boxes = backend.messageBoxes.size();

            backend.clipboard = "Vado Duvo";
            Inside(loop, [&] {
                TrayDoubleClick();
                ClickMain();
            });
            EXPECT_EQ(backend.clipboard, "Vâdø Dµvø");
            EXPECT_EQ(Visibility(), before);

            backend.clipboard = "Vado Duvo";
            Inside(loop, [&] {
                TrayMenu("Vado Duvo [2]");
                ClickMain();
            });
            EXPECT_EQ(backend.clipboard, "V4d0 Duv0");
            EXPECT_EQ(Visibility(), before);

            EXPECT_EQ(mainClicks, 0);
            EXPECT_EQ(backend.messageBoxes.size(), boxes + (loop == Loop::Help ? 2u : 0u));
            EXPECT_FALSE(Form2->Modal());
        }
    }
    Form1->Gster1->Click();
    ClickMain();
    Pump();
    EXPECT_EQ(mainClicks, 1) << "the main window takes input again";
}

TEST_F(ModalLoopsTest, TheDialogOpenedInsideTheHelpMessageTakesTheInput) {
    bool closedInside = false;
    Inside(Loop::Help, [&] {
        TrayMenu("Hakkında");
        ClickMain();
        backend.Queue([] { EXPECT_TRUE(Form2->Modal()); });
        backend.KeyPress(Key::Enter); // Button1 has the focus
        backend.Queue([&] { closedInside = !Form2->Modal(); });
        // Back in the help message: no form takes input, the dialog's button as little as
        // the main window.
        ClickMain();
    });
    EXPECT_TRUE(closedInside);
    EXPECT_EQ(mainClicks, 0);
}

TEST_F(ModalLoopsTest, TheHelpMessageOpenedInsideTheDialogBlocksItUntilItCloses) {
    bool blocked = false;
    TrayMenu("Hakkında");
    backend.AnswerMessageBox(MessageButton::Ok, [&] {
        ClickButton1();
        backend.KeyPress(Key::Enter);
        ClickMain();
        Pump();
        blocked = Form2->Modal();
        backend.KeyPress(Key::Enter); // after the message: the dialog takes input again
    });
    TrayMenu("Yardım");
    ASSERT_NO_THROW(Pump()) << "the dialog took no input after the message";
    EXPECT_TRUE(blocked) << "the dialog took input under the message";
    EXPECT_FALSE(Form2->Modal());
    EXPECT_EQ(backend.messageBoxes.size(), 1u);
    EXPECT_EQ(mainClicks, 0);
}

// As a quit message ends every modal loop on the way out.
TEST_F(ModalLoopsTest, ExitFromTheIconsMenuInsideTheHelpMessageEndsIt) {
    bool toldInside = false;
    backend.AnswerMessageBox(MessageButton::Ok, [&] {
        TrayMenu("Çıkış");
        Pump();
        toldInside = backend.quit;
    });
    TrayMenu("Yardım");
    Pump();
    EXPECT_TRUE(toldInside) << "the backend's message box was not told to end";
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ModalLoopsTest, ExitFromTheIconsMenuInsideTheDialogEndsIt) {
    TrayMenu("Hakkında");
    TrayMenu("Çıkış"); // nothing more is queued: the loop must end by itself
    ASSERT_NO_THROW(Pump());
    EXPECT_FALSE(Form2->Modal());
    EXPECT_FALSE(backend.Window(Form2->Handle()).shown);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(backend.quit);
}
