// The component layer on its own: ownership, hit testing and capture, hover messages,
// menus, the gauge and the edit box's clipboard operations.
#include "Fixture.h"
#include "platform/Buttons.h"
#include "platform/ExtCtrls.h"
#include "platform/Gauges.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

#include <vector>

using namespace platform;

namespace {

// Reached from destructors, which take no argument. It must point to a live vector whenever a
// Logged is freed, so the test sets it first and clears it at the end.
std::vector<std::string>* FreedLog = nullptr;

struct Logged : TComponent {
    using TComponent::TComponent;
    // The base part still exists while this body runs, so Name() can be read here.
    ~Logged() override { FreedLog->push_back(Name()); }
};

// A form with a few controls, shown at (100, 100).
class LayerTest : public PlatformTest {
protected:
    LayerTest() {
        Application->CreateForm(form);
        form->SetBounds(100, 100, 200, 100);
        form->Show();
    }

    // The form owns the control through Make and shows it through SetParent, so the pointer
    // returned is not the caller's to free. Positions are client coordinates: with the form at
    // (100, 100), a control at (10, 10) is met by the pointer at (110, 110).
    template <class T> T* Add(const char* name, int l, int t, int w, int h) {
        T* c = Make<T>(form, name);
        c->SetParent(form);
        c->SetBounds(l, t, w, h);
        return c;
    }

    // Records every mouse event a control gets, with client coordinates.
    void Record(TControl* c, std::vector<std::string>& log) {
        // The handlers hold the log by reference, so it must live as long as events can reach the
        // control. Buttons are logged as numbers, 0 for the left and 1 for the right.
        c->OnMouseDown = [&log, c](TObject*, TMouseButton b, TShiftState, int x, int y) {
            log.push_back(c->Name() + " down" + std::to_string(int(b)) + " " + std::to_string(x) +
                          "," + std::to_string(y));
        };
        c->OnMouseMove = [&log, c](TObject*, TShiftState, int x, int y) {
            log.push_back(c->Name() + " move " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnMouseUp = [&log, c](TObject*, TMouseButton b, TShiftState, int x, int y) {
            log.push_back(c->Name() + " up" + std::to_string(int(b)) + " " + std::to_string(x) +
                          "," + std::to_string(y));
        };
        c->OnClick = [&log, c](TObject*) { log.push_back(c->Name() + " click"); };
    }

    TForm* form = nullptr;
};

} // namespace

TEST_F(PlatformTest, ComponentsAreFreedLastCreatedFirst) {
    std::vector<std::string> freed;
    FreedLog = &freed;
    {
        // Has no owner itself and lives on the stack; the end of the block frees what is left in
        // it.
        TComponent owner(nullptr);
        for (const char* n : {"a", "b", "c"})
            Make<Logged>(&owner, n);
        delete owner.FindComponent("b"); // leaves its owner's list on its own
        EXPECT_EQ(owner.ComponentCount(), 2);
    }
    // b went first, by hand; then the owner freed the rest from the newest back, c before a.
    EXPECT_EQ(freed, (std::vector<std::string>{"b", "c", "a"}));
    FreedLog = nullptr;
}

TEST_F(LayerTest, PointerGoesToTopmostVisibleEnabledControl) {
    std::vector<std::string> log;
    // Later controls lie above earlier ones. The shape fills the whole form, so it catches what
    // the hidden button and the disabled label let through.
    auto* below = Add<TShape>("below", 0, 0, 200, 100);
    auto* over = Add<TLabel>("over", 10, 10, 50, 20);
    over->SetAutoSize(false);
    auto* hidden = Add<TSpeedButton>("hidden", 10, 10, 50, 20);
    hidden->SetVisible(false);
    auto* disabled = Add<TLabel>("disabled", 100, 10, 50, 20);
    disabled->SetAutoSize(false);
    disabled->SetEnabled(false);
    for (TControl* c : std::initializer_list<TControl*>{below, over, hidden, disabled})
        Record(c, log);

    backend.Click(115, 115); // over the label, under the hidden button
    backend.Click(205, 115); // over the disabled label: the shape below takes it
    Pump();
    // The coordinates are those of the control that gets the event: the pointer at 115 is 15 on
    // the form and 5 in the label at 10. The click comes before the mouse-up, because the release
    // runs it first.
    EXPECT_EQ(log,
              (std::vector<std::string>{"over move 5,5", "over down0 5,5", "over click",
                                        "over up0 5,5", "below move 105,15", "below down0 105,15",
                                        "below click", "below up0 105,15"}));
}

TEST_F(LayerTest, LeftPressCapturesUntilReleaseAndClickNeedsReleaseInside) {
    std::vector<std::string> log;
    auto* a = Add<TLabel>("a", 0, 0, 50, 20);
    a->SetAutoSize(false);
    auto* b = Add<TLabel>("b", 60, 0, 50, 20);
    b->SetAutoSize(false);
    Record(a, log);
    Record(b, log);

    // Presses a at its client position (10, 10). From then on the coordinates stay relative to a,
    // even outside it: 170 on the screen is logged as 70, where b would have got 10.
    backend.MoveTo(110, 110);
    backend.Press();
    backend.MoveTo(170, 110); // over b, but a holds the capture
    backend.MoveTo(500, 500); // off the window
    backend.Release();        // outside a: no click
    backend.MoveTo(170, 110); // capture is over
    backend.Press(TMouseButton::mbRight);
    backend.MoveTo(110, 110); // the right button captures nothing
    backend.Release(TMouseButton::mbRight);
    Pump();
    // No click in the whole list: the left release came outside a, and a right press makes none.
    // The last release goes to a, where the pointer is, though b was pressed.
    EXPECT_EQ(log, (std::vector<std::string>{"a move 10,10", "a down0 10,10", "a move 70,10",
                                             "a move 400,400", "a up0 400,400", "b move 10,10",
                                             "b down1 10,10", "a move 10,10", "a up1 10,10"}));
}

// Keys go to the focused control; once it is freed or moved to another form, nothing of the
// form refers to it.
TEST_F(LayerTest, AControlThatLeavesTheFormLosesTheFocus) {
    TForm* other = nullptr;
    Application->CreateForm(other);
    // Two ways off the form: the control is deleted, or it lives on under another parent.
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "freed" : "moved");
        auto* button = Add<TButton>("button", 0, 0, 50, 20);
        int clicks = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        form->SetActiveControl(button);
        backend.KeyPress(Key::Enter);
        Pump();
        EXPECT_EQ(clicks, 1);
        if (freed)
            delete button;
        else
            button->SetParent(other);
        // The form must have dropped its pointer. In the freed round it would otherwise refer to a
        // deleted button, and the next Enter would go there.
        EXPECT_EQ(form->ActiveControl(), nullptr);
        backend.KeyPress(Key::Enter);
        Pump();
        EXPECT_EQ(clicks, 1);
        // The moved button still exists, and its handler refers to clicks, which ends with this
        // round. In the other round it has already been deleted.
        if (!freed)
            delete button;
    }
}

TEST_F(LayerTest, HoverLeavesTheOldControlBeforeEnteringTheNew) {
    std::vector<std::string> log;
    struct Hover : TLabel {
        using TLabel::TLabel;
        std::vector<std::string>* log = nullptr;
        // Logs first and then passes the message on, so the label's own hover handling still runs.
        void CMMouseEnter(TMessage& m) override {
            log->push_back("enter " + Name());
            TLabel::CMMouseEnter(m);
        }
        void CMMouseLeave(TMessage& m) override {
            log->push_back("leave " + Name());
            TLabel::CMMouseLeave(m);
        }
    };
    // The two share the edge at x 50, so a move from one to the other meets no bare form in
    // between.
    auto* a = Add<Hover>("a", 0, 0, 50, 20);
    auto* b = Add<Hover>("b", 50, 0, 50, 20);
    for (Hover* h : {a, b}) {
        h->SetAutoSize(false);
        h->log = &log;
    }
    backend.MoveTo(110, 110);
    backend.MoveTo(120, 110); // still a: nothing new
    backend.MoveTo(160, 110);
    backend.MoveTo(50, 50); // off the window
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b", "leave b"}));

    // While a holds the capture only a hears of entering and leaving.
    log.clear();
    // The press at a takes the capture. Moving over b then gives "leave a" but no "enter b", and
    // coming back gives "enter a". After the release, the last move is an ordinary change from a
    // to b.
    backend.MoveTo(110, 110);
    backend.Press();
    backend.MoveTo(160, 110);
    backend.MoveTo(110, 110);
    backend.Release();
    backend.MoveTo(160, 110);
    Pump();
    EXPECT_EQ(log,
              (std::vector<std::string>{"enter a", "leave a", "enter a", "leave a", "enter b"}));
}

TEST_F(LayerTest, SpeedButtonClickRunsWhateverItsStateMenuItemOnlyWhileEnabled) {
    int buttonRuns = 0, itemRuns = 0;
    // Calling Click() directly goes past hit testing, so a hidden and disabled speed button runs
    // its handler too. The menu item below checks its state itself: of two calls, the one made
    // while enabled counts.
    auto* button = Add<TSpeedButton>("button", 0, 0, 10, 10);
    button->OnClick = [&](TObject*) { ++buttonRuns; };
    button->SetVisible(false);
    button->SetEnabled(false);
    button->Click();
    EXPECT_EQ(buttonRuns, 1);

    auto* item = Make<TMenuItem>(form, "item");
    item->OnClick = [&](TObject*) { ++itemRuns; };
    item->Click();
    item->SetEnabled(false);
    item->Click();
    EXPECT_EQ(itemRuns, 1);
}

TEST_F(LayerTest, RightReleaseOpensTheFormMenuAfterTheControlsMouseUp) {
    std::vector<std::string> log;
    auto* label = Add<TLabel>("label", 0, 0, 50, 20);
    Record(label, log);
    auto* menu = Make<TPopupMenu>(form, "menu");
    auto* greyed = Make<TMenuItem>(form, "greyed");
    greyed->SetCaption("&Greyed");
    greyed->SetEnabled(false);
    greyed->OnClick = [&](TObject*) { log.push_back("greyed chosen"); };
    auto* item = Make<TMenuItem>(form, "item");
    item->SetCaption("&Item");
    item->OnClick = [&](TObject*) { log.push_back("item chosen"); };
    menu->Items()->Add(greyed);
    menu->Items()->Add(item);
    // The menu belongs to the form and not to the label; a right release over the label still
    // opens it.
    form->SetPopupMenu(menu);

    // Answers are used up in order, one for each menu opened, and name an entry by its caption
    // without the ampersand. The first menu therefore closes with nothing chosen.
    backend.AnswerMenu("Greyed"); // cannot be chosen
    backend.AnswerMenu("Item");
    backend.Click(105, 105, TMouseButton::mbRight);
    backend.Click(105, 105, TMouseButton::mbRight);
    Pump();
    // Checked first, since the lines below index into the list.
    ASSERT_EQ(backend.menus.size(), 2u);
    // Menus open at screen coordinates, while the label's log has the same point as 5,5.
    EXPECT_EQ(backend.menus[0].at, (TPoint{105, 105}));
    EXPECT_FALSE(backend.menus[0].entries[0].enabled);
    EXPECT_EQ(log, (std::vector<std::string>{"label move 5,5", "label down1 5,5", "label up1 5,5",
                                             "label move 5,5", "label down1 5,5", "label up1 5,5",
                                             "item chosen"}));
}

TEST_F(LayerTest, GaugeHoldsItsScaleAndRepaintsOnlyOnWholePercentChanges) {
    auto* gauge = Add<TGauge>("gauge", 0, 0, 100, 20);
    // Looks the count up afresh at each call, so a later reading includes the repaints since.
    auto repaints = [&] { return backend.Window(form->Handle()).repaints.size(); };

    // The scale runs from 0 to 100 at the start, and values past either end are held at that end.
    gauge->SetProgress(250);
    EXPECT_EQ(gauge->Progress(), 100);
    gauge->SetProgress(-5);
    EXPECT_EQ(gauge->Progress(), 0);
    gauge->SetProgress(40);
    gauge->SetMaxValue(30); // pulls the progress down
    EXPECT_EQ(gauge->Progress(), 30);
    EXPECT_EQ(gauge->PercentDone(), 100);
    // An empty scale has nothing to divide by, so its percentage is defined as 0.
    gauge->SetMaxValue(0);
    EXPECT_EQ(gauge->Progress(), 0);
    EXPECT_EQ(gauge->PercentDone(), 0);

    // Not a multiple of 100, so the percent borders fall between whole values of the progress.
    const std::int64_t n = 1'000'003;
    gauge->SetMaxValue(n);
    // Read after the new scale is set, so a repaint for that is left out. The progress is still 0
    // from before, which makes the walk pass through 100 changes of percent.
    std::size_t before = repaints();
    for (std::int64_t p = 1; p <= n; ++p)
        gauge->SetProgress(p);
    EXPECT_EQ(repaints() - before, 100u); // 1% .. 100%, each once
    EXPECT_EQ(gauge->PercentDone(), 100);
    // The texts are recorded as the window paints, so it has to be painted once before the
    // percentage can be read.
    backend.PaintWindow(form->Handle());
    EXPECT_EQ(backend.Window(form->Handle()).texts.back().text, "100%");
}

TEST_F(LayerTest, MemoPastesAtTheCaretAndCutsOnlyASelection) {
    // Never given a parent: the clipboard operations work on a memo that stands on no form.
    auto* memo = Make<TMemo>(form, "memo");
    backend.clipboard = "çalış\r\n";
    // The first paste leaves the caret behind the inserted text, so the second one is appended.
    memo->PasteFromClipboard();
    memo->PasteFromClipboard();
    EXPECT_EQ(memo->Text(), "çalış\r\nçalış\r\n");
    // Characters and not bytes: five letters, CR and LF make 7, twice. In UTF-8 the same text
    // takes 20 bytes.
    EXPECT_EQ(memo->GetTextLen(), 14u);

    backend.clipboard.reset(); // a picture: no text to paste
    memo->Clear();
    memo->PasteFromClipboard();
    EXPECT_EQ(memo->Text(), "");

    backend.clipboard = "kept";
    memo->SelectAll();
    memo->CutToClipboard(); // empty selection: the clipboard stays as it was
    EXPECT_EQ(backend.clipboard, "kept");
    // The test sets the clipboard field directly, which is not counted, so zero means that the cut
    // has not even written the same text back.
    EXPECT_EQ(backend.clipboardWrites, 0);
    memo->SetText("new");
    // The selection made on the empty memo covered nothing, so the new text has to be selected
    // before it can be cut.
    memo->SelectAll();
    memo->CutToClipboard();
    EXPECT_EQ(backend.clipboard, "new");
    EXPECT_EQ(memo->Text(), "");
}
