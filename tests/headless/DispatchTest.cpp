// The layer's dispatch of input to handlers: double-clicks, and errors that escape a handler.
#include "Fixture.h"

#include <new>
#include <stdexcept>

using namespace platform;

namespace {

// Counts what a double-click does to one control of each kind on a plain form.
class DoubleClickTest : public PlatformTest {
protected:
    DoubleClickTest() {
        Application->CreateForm(form);
        form->SetBounds(100, 100, 400, 100);
        form->Show();
    }

    struct Seen {
        int clicks = 0, doubleClicks = 0, presses = 0, doublePresses = 0, releases = 0;
    };

    template <class T> T* Add(const char* name, Seen& seen) {
        T* c = Make<T>(form, name);
        c->SetParent(form);
        c->SetBounds(10, 10, 60, 30);
        c->OnClick = [&seen](TObject*) { ++seen.clicks; };
        c->OnDblClick = [&seen](TObject*) { ++seen.doubleClicks; };
        c->OnMouseDown = [&seen](TObject*, TMouseButton, TShiftState shift, int, int) {
            ++((shift & ssDouble) ? seen.doublePresses : seen.presses);
        };
        c->OnMouseUp = [&seen](TObject*, TMouseButton, TShiftState, int, int) { ++seen.releases; };
        return c;
    }

    TForm* form = nullptr;
};

struct ErrorCase {
    const char* name;
    std::function<void()> raise;
    std::string text; // as the message box shows it
};

const ErrorCase ErrorCases[] = {
    {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
    {"a standard error", [] { throw std::runtime_error("Disk full"); }, "Disk full."},
    {"a sentence already", [] { throw std::runtime_error("Disk full."); }, "Disk full."},
    {"an error of another kind", [] { throw 42; }, "Unknown error."},
};

class ErrorTest : public ProgramTest {
protected:
    // The message box that the last error showed, answered with OK.
    void ExpectErrorShown(const std::string& text) {
        ASSERT_FALSE(backend.messageBoxes.empty()) << "no message box";
        const headless::MessageBoxShown& box = backend.messageBoxes.back();
        EXPECT_EQ(box.caption, "Korvel Vado Duvo");
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
        EXPECT_EQ(box.icon, MessageIcon::Error);
        EXPECT_EQ(box.owner, MainWindow());
    }

    // The program still converts: the next command runs as if nothing had happened.
    void ExpectStillConverts() {
        backend.clipboard = "Vado Duvo";
        ClickAt(58, 24);
        EXPECT_EQ(backend.clipboard, "Vâdø Dµvø");
        EXPECT_EQ(Form1->Label4->Caption() + "/" + Form1->Label5->Caption() + "/" +
                      Form1->Label6->Caption(),
                  "9/4/5");
        EXPECT_EQ(Form1->Memo1->Text(), "");
        EXPECT_EQ(Form1->Memo2->Text(), "");
        EXPECT_FALSE(Application->Terminated());
    }
};

} // namespace

TEST_F(DoubleClickTest, ClicksOnceExceptOnButtonsWhichTakeEveryPressAsAPress) {
    struct Kind {
        const char* name;
        std::function<TControl*(Seen&)> make;
        int clicks;
    };
    const Kind kinds[] = {
        {"label", [this](Seen& s) { return Add<TLabel>("label", s); }, 1},
        {"hover label", [this](Seen& s) { return Add<TCamLabel>("hover", s); }, 1},
        {"shape", [this](Seen& s) { return Add<TShape>("shape", s); }, 1},
        {"gauge", [this](Seen& s) { return Add<TGauge>("gauge", s); }, 1},
        {"image", [this](Seen& s) { return Add<TImage>("image", s); }, 1},
        {"bevel", [this](Seen& s) { return Add<TBevel>("bevel", s); }, 1},
        {"panel", [this](Seen& s) { return Add<TPanel>("panel", s); }, 1},
        {"memo", [this](Seen& s) { return Add<TMemo>("memo", s); }, 1},
        {"speed button", [this](Seen& s) { return Add<TSpeedButton>("speed", s); }, 2},
        {"button", [this](Seen& s) { return Add<TButton>("button", s); }, 2},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Seen seen;
        TControl* c = kind.make(seen);
        backend.DoubleClick(100 + 30, 100 + 20);
        Pump();
        EXPECT_EQ(seen.clicks, kind.clicks);
        EXPECT_EQ(seen.doubleClicks, 1);
        EXPECT_EQ(seen.presses, 1);
        EXPECT_EQ(seen.doublePresses, 1) << "the second press carries ssDouble";
        EXPECT_EQ(seen.releases, 2);
        EXPECT_EQ(Application->CaptureControl(), nullptr);

        // A single click afterwards clicks again: nothing of the double-click is left armed.
        backend.Click(100 + 30, 100 + 20);
        Pump();
        EXPECT_EQ(seen.clicks, kind.clicks + 1);
        c->SetVisible(false); // out of the way of the next kind
    }
}

TEST_F(DoubleClickTest, ARightDoubleClickIsAPressWithSsDoubleOnly) {
    Seen seen;
    Add<TLabel>("label", seen);
    backend.DoubleClick(130, 120, TMouseButton::mbRight);
    Pump();
    EXPECT_EQ(seen.clicks, 0);
    EXPECT_EQ(seen.doubleClicks, 0);
    EXPECT_EQ(seen.presses, 1);
    EXPECT_EQ(seen.doublePresses, 1);
}

TEST_F(ProgramTest, ADoubleClickOnACommandLabelRunsItsCommandOnce) {
    struct Case {
        const char* label;
        int top;
        std::string result, counts;
    };
    const Case cases[] = {
        {"Vado Duvole (1)", 18, "Vâdø Dµvø", "9/4/5"},
        {"Vado Duvole (2)", 34, "V4d0 Duv0", "9/3/6"},
        {"Text Büyüt", 50, "VADO DUVO", "9/3/6"},
        {"Text Küçült", 66, "vado duvo", "9/3/6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        backend.clipboard = "Vado Duvo";
        const int writes = backend.clipboardWrites;
        TPoint p = At(58, c.top + 6);
        backend.DoubleClick(p.X, p.Y);
        Pump();
        EXPECT_EQ(backend.clipboard, c.result);
        EXPECT_EQ(backend.clipboardWrites, writes + 1);
        EXPECT_EQ(Form1->Label4->Caption() + "/" + Form1->Label5->Caption() + "/" +
                      Form1->Label6->Caption(),
                  c.counts);
    }
}

// The window system pairs two presses at one place into a double-click whoever took the first:
// one refused while the About dialog was open leaves the second a plain press, which clicks.
TEST_F(ProgramTest, ASecondPressAfterARefusedFirstOneClicks) {
    backend.clipboard = "Vado Duvo";
    const int writes = backend.clipboardWrites;
    const TPoint about = At(58, 82 + 6), upper = At(58, 50 + 6);
    backend.Click(about.X, about.Y);
    backend.Click(upper.X, upper.Y); // refused: the dialog is modal
    backend.Queue([&] { EXPECT_EQ(backend.clipboardWrites, writes); });
    backend.KeyPress(Key::Enter); // closes the dialog
    backend.SecondPress();
    backend.Release();
    Pump();
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(backend.clipboard, "VADO DUVO");
    EXPECT_EQ(backend.clipboardWrites, writes + 1);
}

TEST_F(ProgramTest, ADoubleClickOnHakkindaOpensTheDialogOnceAndOnHideHidesOnce) {
    int showings = 0;
    TPoint about = At(58, 82 + 6);
    backend.DoubleClick(about.X, about.Y);
    // Behind the double-click, inside the dialog's loop: close it with its button.
    backend.Queue([&] {
        ++showings;
        EXPECT_TRUE(Form2->Modal());
        Form2->Button1->Click();
    });
    Pump();
    EXPECT_EQ(showings, 1);
    EXPECT_FALSE(Form2->Modal());
    EXPECT_EQ(backend.Window(Form2->Handle()).showCount, 1);

    const int shows = backend.Window(MainWindow()).showCount;
    TPoint hide = At(271, 124);
    backend.DoubleClick(hide.X, hide.Y);
    Pump();
    EXPECT_FALSE(backend.Window(MainWindow()).shown);
    EXPECT_FALSE(Form1->Sakla1->Enabled());
    EXPECT_TRUE(Form1->Gster1->Enabled());
    Form1->Gster1->Click();
    EXPECT_TRUE(backend.Window(MainWindow()).shown);
    EXPECT_EQ(backend.Window(MainWindow()).showCount, shows + 1);
}

TEST_F(ErrorTest, AnErrorFromAClickHandlerIsShownAndTheProgramGoesOn) {
    for (const ErrorCase& c : ErrorCases) {
        SCOPED_TRACE(c.name);
        Form1->SpeedButton6->OnClick = [&c](TObject*) { c.raise(); };
        backend.AnswerMessageBox(MessageButton::Ok);
        backend.clipboard = "Vado Duvo";
        ClickAt(58, 66 + 6); // "Text Küçült"
        ExpectErrorShown(c.text);
        EXPECT_EQ(backend.clipboard, "Vado Duvo");
        ExpectStillConverts();
    }
}

TEST_F(ErrorTest, EveryWayIntoAHandlerCatchesItsError) {
    Form1->VadoDuvo11->OnClick = [](TObject*) { throw std::runtime_error("from the menu"); };
    backend.AnswerMenu("Vado Duvo [1]");
    backend.AnswerMessageBox(MessageButton::Ok);
    ClickAt(150, 125, TMouseButton::mbRight);
    ExpectErrorShown("from the menu.");

    Form1->TrayIcon1->OnLeftBtnDblClick = [](TObject*) { throw std::bad_alloc(); };
    backend.AnswerMessageBox(MessageButton::Ok);
    backend.TrayMouse(Form1->TrayIcon1->NotifyWindow(), 0, TrayMouseEvent::LeftDoubleClick);
    Pump();
    ExpectErrorShown("Out of memory.");

    // Inside the About dialog's loop: a step of the loop itself fails, and the dialog stays
    // open; then Enter on its button, whose handler fails after the modal result is set, so
    // the dialog closes as a click would close it.
    Form2->Button1->OnClick = [](TObject*) { throw std::runtime_error("from a key"); };
    backend.AnswerMessageBox(MessageButton::Ok);
    backend.AnswerMessageBox(MessageButton::Ok);
    TPoint about = At(58, 82 + 6);
    backend.Click(about.X, about.Y);
    backend.Queue([] { throw std::runtime_error("from the dialog's loop"); });
    backend.Queue([this] {
        EXPECT_TRUE(Form2->Modal()) << "the dialog stays open after an error in its loop";
        ExpectErrorShown("from the dialog's loop.");
    });
    backend.KeyPress(Key::Enter);
    Pump();
    ExpectErrorShown("from a key.");
    EXPECT_FALSE(Form2->Modal());
    EXPECT_FALSE(backend.Window(Form2->Handle()).shown);
    ExpectStillConverts();
}

TEST_F(ErrorTest, AnErrorThatLeavesTheDialogsLoopClosesItCleanly) {
    // The error box of the dialog's loop fails in its turn: the error leaves ShowModal and
    // reaches the dispatch of the click that opened the dialog.
    backend.AnswerMessageBox(MessageButton::Ok,
                             [] { throw std::runtime_error("while the box is open"); });
    backend.AnswerMessageBox(MessageButton::Ok);
    TPoint about = At(58, 82 + 6);
    backend.Click(about.X, about.Y);
    backend.Queue([] { throw std::runtime_error("from the dialog's loop"); });
    Pump();
    ASSERT_EQ(backend.messageBoxes.size(), 2u);
    EXPECT_EQ(backend.messageBoxes[0].text, "from the dialog's loop.");
    ExpectErrorShown("while the box is open.");
    EXPECT_FALSE(Form2->Modal());
    EXPECT_FALSE(backend.Window(Form2->Handle()).shown);
    EXPECT_FALSE(backend.Window(Form2->Handle()).modal);
    ExpectStillConverts(); // the main window takes input again
}

TEST_F(ErrorTest, AFailedClipboardLeavesTheEditBoxesEmptyAndTheClipboardAsItWas) {
    struct Case {
        const char* name;
        int top; // of the command's label
        bool failRead;
    };
    const Case cases[] = {
        {"hack, paste fails", 18, true},       {"hack, copy fails", 18, false},
        {"digit hack, copy fails", 34, false}, {"upper, paste fails", 50, true},
        {"upper, copy fails", 50, false},      {"lower, copy fails", 66, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fail = [] { throw std::bad_alloc(); };
        (c.failRead ? backend.beforeClipboardRead : backend.beforeClipboardWrite) = fail;
        backend.clipboard = "Vado Duvo";
        backend.AnswerMessageBox(MessageButton::Ok);
        ClickAt(58, c.top + 6);
        ExpectErrorShown("Out of memory.");
        EXPECT_EQ(backend.clipboard, "Vado Duvo");
        EXPECT_EQ(Form1->Memo1->Text(), "") << "the next paste would add to a stale text";
        EXPECT_EQ(Form1->Memo2->Text(), "");
        backend.beforeClipboardRead = backend.beforeClipboardWrite = nullptr;
        ExpectStillConverts();
    }
}
