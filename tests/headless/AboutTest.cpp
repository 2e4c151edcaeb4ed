// The About dialog: its layout, its etched text, the memory figures of start-up and its
// modal showing, on the headless program.
#include "Fixture.h"
#include "platform/MemoryStatus.h"
#include "platform/Resources.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;
using platform::headless::WindowRecord;

namespace {

// What the machine reports: in place before the program starts, so that Form2's creation
// reads it. A 24 GiB machine with 15 GiB available: 9/24 in use.
class Machine {
protected:
    // Saves the separator in the initializer, before the body overwrites it, and fixes it to a
    // comma so that TotalText matches whatever the locale gives. The source captures this object
    // and returns meminfo as it stands at the time of the call, so a test can change the machine
    // by assigning to the string.
    Machine() : FSavedThousands(ThousandSeparator) {
        ThousandSeparator = ",";
        SetMeminfoSource([this] {
            ++reads;
            return meminfo;
        });
    }
    // Bases are destroyed in reverse order, so this runs after ProgramTest is gone. Both settings
    // outlive the test: the source must go because it holds a pointer to this object, and the
    // separator would otherwise carry over into later tests.
    ~Machine() {
        SetMeminfoSource({});
        ThousandSeparator = FSavedThousands;
    }

    // In use are 25165824 - 15728640 = 9437184 kB, which is 37.5 % of the total. MemFree is set
    // much lower on purpose of contrast: counting from it would give 96 %.
    std::string meminfo = "MemTotal:       25165824 kB\n"
                          "MemFree:         1048576 kB\n"
                          "MemAvailable:   15728640 kB\n";
    // Grows by one with each call of the source, which lets a test tell a kept figure from one
    // read again.
    int reads = 0;
    // MemTotal in kB, grouped by the separator set in the constructor.
    static constexpr const char* TotalText = "25,165,824 KB";
    // The 37.5 % in use, with the half rounded up.
    static constexpr const char* LoadText = "38 %";

private:
    std::string FSavedThousands;
};

// Machine has to stay the first base: bases are built in the order listed, so its source is in
// place before ProgramTest is constructed.
class AboutTest : protected Machine, public ProgramTest {
protected:
    // Gives null both when no component has the name and when it is of another class. The
    // expectation records the failure but does not stop the test, so the caller still receives
    // that null.
    template <class T> T* Part(const std::string& name) {
        auto* c = dynamic_cast<T*>(Form2->FindComponent(name));
        EXPECT_NE(c, nullptr) << "no component " << name << " of that class";
        return c;
    }

    // Asks Form2 at each call instead of keeping the handle, since a test may delete the form and
    // create it anew.
    HWND Dialog() const { return Form2->Handle(); }
    const WindowRecord& DialogWindow() const { return backend.Windows().at(Dialog()); }
    // A control's client point (x, y) on the screen.
    TPoint OnScreen(TControl* c, int x, int y) const {
        TForm* form = c->ParentForm();
        // A form has no origin inside itself, so its own points start from zero; any other control
        // adds its offset within the form.
        TPoint o = c == form ? TPoint{} : c->OriginInForm();
        // With the dialog at (0, 0), point (5, 5) of Panel1, which sits at (8, 8), becomes (13,
        // 13). The result holds for where the form is now and does not follow a later move.
        return {form->Left() + o.X + x, form->Top() + o.Y + y};
    }
    void ClickOn(TControl* c, TMouseButton button = TMouseButton::mbLeft) {
        // The centre is worked out at the call, while the click itself is only queued. If a step
        // queued earlier moves the form, the click still goes to the old place.
        TPoint p = OnScreen(c, c->Width() / 2, c->Height() / 2);
        backend.Click(p.X, p.Y, button);
    }

    // Queues the About command from the "Hakkında" label or from the context menu; the steps
    // queued after it run inside the dialog's modal loop.
    void OpenFromLabel() { ClickOn(Form1->CamLabel5); }
    void OpenFromMenu() {
        // The answer is laid down before the right click that opens the menu, so that it is there
        // when the menu asks.
        backend.AnswerMenu("Hakkında");
        TPoint face = At(150, 120);
        backend.Click(face.X, face.Y, TMouseButton::mbRight);
    }
    // The check shares the queue with keys and clicks and so runs in its turn among them. What it
    // captures by reference must live until Pump() has run it.
    void WhileOpen(std::function<void()> check) { backend.Queue(std::move(check)); }
    // The user drags the dialog by its caption: the window system moves it and tells.
    void UserMoves(TPoint to) {
        // The window's record changes first and the program is told second, so the form's Left and
        // Top and the record's origin agree afterwards.
        backend.Window(Dialog()).origin = to;
        Application->OnMoved(Dialog(), to);
    }
    void ExpectOpen(const std::string& after) {
        // Captures the text by value, because the check runs after this method has returned.
        WhileOpen([this, after] {
            EXPECT_TRUE(Form2->Modal()) << "closed by " << after;
            EXPECT_TRUE(DialogWindow().shown) << "hidden by " << after;
            EXPECT_FALSE(Application->Terminated()) << after;
        });
    }
    // Looks at once rather than through the queue, so it belongs after Pump(). It asks both the
    // form and the window's record, as one could change without the other.
    void ExpectClosed() {
        EXPECT_FALSE(Form2->Modal());
        EXPECT_FALSE(Form2->Visible());
        EXPECT_FALSE(DialogWindow().shown);
        EXPECT_FALSE(DialogWindow().modal);
    }
};

TEST_F(AboutTest, IsAHiddenFixedDialogCreatedAfterTheMainWindow) {
    const auto& forms = Application->Components();
    ASSERT_EQ(forms.size(), 2u); // the shortcut dialog is made when it is first opened
    EXPECT_EQ(forms[0], Form1);
    EXPECT_EQ(forms[1], Form2);
    EXPECT_EQ(Application->MainForm(), Form1);

    EXPECT_EQ(Form2->Caption(), "Hakkında");
    EXPECT_EQ(Form2->BorderStyle(), TBorderStyle::bsDialog);
    EXPECT_EQ(Form2->Position(), TPosition::poScreenCenter);
    EXPECT_EQ(Form2->FormStyle(), TFormStyle::fsNormal);
    EXPECT_EQ(Form2->ClientWidth(), 281);
    EXPECT_EQ(Form2->ClientHeight(), 175);
    EXPECT_EQ(Form2->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(Form2->Font().Height(), -11);
    EXPECT_EQ(Form2->Font().Color(), clWindowText);
    EXPECT_FALSE(Form2->Font().Bold());
    EXPECT_FALSE(Form2->Visible());

    // The window exists from creation on, hidden, with a dialog frame and no Close command.
    ASSERT_TRUE(Form2->HandleAllocated());
    const WindowRecord& w = DialogWindow();
    EXPECT_FALSE(w.shown);
    // Zero showings rules out a window that was shown for a moment and hidden again, which the
    // flag above would not reveal.
    EXPECT_EQ(w.showCount, 0);
    EXPECT_EQ(w.params.frame, FrameStyle::Dialog);
    EXPECT_EQ(w.params.title, "Hakkında");
    EXPECT_EQ(w.params.client.Width(), 281);
    EXPECT_EQ(w.params.client.Height(), 175);
    EXPECT_EQ(w.params.owner, MainWindow()) << "a dialog of the main window";
    EXPECT_EQ(backend.Window(MainWindow()).params.owner, 0u);
    EXPECT_FALSE(w.topmost);
    EXPECT_FALSE(w.closeEnabled);
    EXPECT_FALSE(Form2->CloseEnabled());
}

TEST_F(AboutTest, ComponentsInCreationOrder) {
    std::vector<std::string> owned;
    for (TComponent* c : Form2->Components())
        owned.push_back(c->Name());
    const std::vector<std::string> inPanel = {"Image1",  "Label1",  "Label2",  "Label3", "Label4",
                                              "Label5",  "Label6",  "Label7",  "Label8", "Label9",
                                              "Label10", "Label11", "Label12", "Image2", "Label13",
                                              "Label14", "Label15", "Label16", "Bevel1", "Panel2"};
    // Form2 owns the controls inside Panel1 as well, so the owned list is Panel1, then its twenty
    // controls, then Button1. Ownership and parentage differ here: the form has just two child
    // controls.
    std::vector<std::string> expected = {"Panel1"};
    expected.insert(expected.end(), inPanel.begin(), inPanel.end());
    expected.push_back("Button1");
    EXPECT_EQ(owned, expected);

    std::vector<std::string> children;
    for (TControl* c : Form2->Panel1->Controls())
        children.push_back(c->Name());
    EXPECT_EQ(children, inPanel);
    ASSERT_EQ(Form2->Controls().size(), 2u);
    EXPECT_EQ(Form2->Controls()[0], Form2->Panel1);
    EXPECT_EQ(Form2->Controls()[1], Form2->Button1);

    // The members name the components of those names.
    EXPECT_EQ(Form2->Image2, Form2->FindComponent("Image2"));
    EXPECT_EQ(Form2->Label16, Form2->FindComponent("Label16"));
    EXPECT_EQ(Form2->Panel2, Form2->FindComponent("Panel2"));
}

// Bounds are relative to the parent and given as left, top, width and height. Bevel1 at (48, 32)
// in Panel1 at (8, 8) is thus at (56, 40) in the dialog, which the painting test counts on.
TEST_F(AboutTest, ControlsSitAtTheirPlaces) {
    struct {
        const char* name;
        TWinControl* parent;
        TRect bounds;
    } const cases[] = {
        {"Panel1", Form2, Bounds(8, 8, 265, 129)},
        {"Image1", Form2->Panel1, Bounds(7, 9, 32, 32)},
        {"Image2", Form2->Panel1, Bounds(216, 56, 32, 32)},
        {"Bevel1", Form2->Panel1, Bounds(48, 32, 206, 2)},
        {"Panel2", Form2->Panel1, Bounds(8, 91, 247, 2)},
        {"Button1", Form2, Bounds(88, 144, 89, 25)},
    };
    for (const auto& c : cases) {
        auto* control = Part<TControl>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Parent(), c.parent) << c.name;
        EXPECT_EQ(control->BoundsRect(), c.bounds) << c.name;
        EXPECT_TRUE(control->Visible()) << c.name;
        EXPECT_TRUE(control->Enabled()) << c.name;
        EXPECT_TRUE(control->ParentFont()) << c.name;
    }

    auto* panel1 = Part<TPanel>("Panel1");
    auto* panel2 = Part<TPanel>("Panel2");
    for (TPanel* p : {panel1, panel2}) {
        EXPECT_EQ(p->BevelOuter(), TBevelCut::bvLowered) << p->Name();
        EXPECT_EQ(p->Caption(), "") << p->Name();
        EXPECT_EQ(p->Color(), clBtnFace) << p->Name();
    }
    EXPECT_EQ(panel1->TabOrder(), 0);
    EXPECT_EQ(Part<TBevel>("Bevel1")->Shape(), TBevelShape::bsBox);
    EXPECT_EQ(Part<TBevel>("Bevel1")->Style(), TBevelStyle::bsLowered);

    auto* image1 = Part<TImage>("Image1");
    auto* image2 = Part<TImage>("Image2");
    const IconData* icon = FindResource("ABOUTICON");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(image1->Picture().Data(), *icon);
    // Keeps the comparison above meaningful: the dialog has an icon of its own, not the program's
    // main one.
    EXPECT_NE(*icon, *FindResource("MAINICON"));
    EXPECT_TRUE(image1->AutoSize());
    // Although it sizes itself to its picture, the empty image keeps the 32 by 32 bounds checked
    // above.
    EXPECT_TRUE(image2->Picture().Empty());
    EXPECT_TRUE(image2->AutoSize());

    auto* button = Part<TButton>("Button1");
    EXPECT_EQ(button->Caption(), "&Tamam");
    EXPECT_EQ(button->ModalResult(), mrOk);
    EXPECT_EQ(button->Cursor(), crHandPoint);
    EXPECT_EQ(button->TabOrder(), 1);
    EXPECT_FALSE(button->Default());
    EXPECT_FALSE(button->Cancel());
}

// Two labels with the same place and caption, one drawn over the other. Their own difference in
// the table is whether the lower one is transparent; the upper one is expected to be so in each
// pair.
struct LabelPair {
    const char* lower;
    const char* upper;
    int left;
    int top;
    std::string caption;
    bool lowerTransparent;
};

// Positions are relative to Panel1. The two figures are parameters because they depend on the
// machine reported, while the other captions are fixed.
std::vector<LabelPair> Pairs(const std::string& total, const std::string& load) {
    return {
        {"Label9", "Label10", 48, 10, "Programmer : Korvel DARNUP", true},
        {"Label11", "Label12", 48, 42, "Platform : win95,98,NT", true},
        {"Label13", "Label14", 48, 58, "Program adı : Korvel Vado Duvo", true},
        {"Label15", "Label16", 48, 74, "Programın Değeri : Bedava", true},
        {"Label1", "Label5", 47, 96, "Hafıza Toplam Alanı : ", false},
        {"Label2", "Label6", 47, 112, "Hafızadaki Kullanılan Alan :  ", false},
        {"Label3", "Label7", 183, 96, total, false},
        {"Label4", "Label8", 184, 112, load, false},
    };
}

TEST_F(AboutTest, EightCongruentLabelPairs) {
    for (const LabelPair& p : Pairs(TotalText, LoadText)) {
        auto* lower = Part<TLabel>(p.lower);
        auto* upper = Part<TLabel>(p.upper);
        ASSERT_TRUE(lower && upper);
        // The lower label comes first, so the upper one is drawn over it.
        const auto& order = Form2->Panel1->Controls();
        EXPECT_LT(std::find(order.begin(), order.end(), lower),
                  std::find(order.begin(), order.end(), upper))
            << p.lower;
        // The labels size themselves, so the expected width is measured from the caption in the
        // form's font, trailing spaces included. The height is 13 for each of them.
        TSize text = backend.TextExtent(p.caption, Form2->Font().Params());
        for (TLabel* l : {lower, upper}) {
            EXPECT_EQ(l->Parent(), Form2->Panel1) << l->Name();
            EXPECT_EQ(l->Caption(), p.caption) << l->Name();
            EXPECT_EQ(l->BoundsRect(), Bounds(p.left, p.top, text.cx, 13)) << l->Name();
            EXPECT_TRUE(l->AutoSize()) << l->Name();
            EXPECT_TRUE(l->ParentFont()) << l->Name();
            EXPECT_EQ(l->Font(), Form2->Font()) << l->Name();
            EXPECT_TRUE(l->Visible()) << l->Name();
        }
        // The disabled state is what gives the etched look: a disabled label is painted as a
        // highlight copy and a shadow copy, as the painting test shows.
        EXPECT_FALSE(lower->Enabled()) << p.lower;
        EXPECT_EQ(lower->Transparent(), p.lowerTransparent) << p.lower;
        EXPECT_TRUE(upper->Enabled()) << p.upper;
        EXPECT_TRUE(upper->Transparent()) << p.upper;
    }
}

// Each line is its text in the font colour over a highlight copy one pixel right and below.
TEST_F(AboutTest, TextIsEtchedOnThePanel) {
    WindowRecord& w = backend.PaintWindow(Dialog());
    for (const LabelPair& p : Pairs(TotalText, LoadText)) {
        std::vector<headless::TextOp> ops;
        for (const headless::TextOp& op : w.texts)
            if (op.text == p.caption)
                ops.push_back(op);
        // Adds Panel1's offset of 8 to get dialog coordinates. Label9 at (48, 10) gives (56, 18),
        // with its highlight copy at (57, 19).
        const int x = 8 + p.left, y = 8 + p.top;
        // Two drawings come from the disabled lower label and one from the upper label. This must
        // be an assertion that stops the test, since the lines below index the three.
        ASSERT_EQ(ops.size(), 3u) << p.caption;
        EXPECT_EQ(ops[0].color, clBtnHighlight) << p.caption;
        EXPECT_EQ(ops[0].at, (TPoint{x + 1, y + 1})) << p.caption;
        EXPECT_EQ(ops[1].color, clBtnShadow) << p.caption;
        EXPECT_EQ(ops[1].at, (TPoint{x, y})) << p.caption;
        EXPECT_EQ(ops[2].color, clWindowText) << p.caption;
        EXPECT_EQ(ops[2].at, (TPoint{x, y})) << p.caption;
        EXPECT_EQ(ops[2].font, Form2->Font().Params()) << p.caption;
    }

    // The rules are two-pixel etched lines: shadow above, highlight below; the panel is a
    // lowered face with its shadow edge at the top left.
    const std::uint32_t shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight),
                        face = ColorToRGB(clBtnFace);
    struct {
        const char* name;
        int left, top, width;
    } const rules[] = {{"Bevel1", 8 + 48, 8 + 32, 206}, {"Panel2", 8 + 8, 8 + 91, 247}};
    for (const auto& r : rules) {
        // Stops short of the last column, where the right edge of the box meets the line. For
        // Bevel1 x runs from 56 to 260.
        for (int x = r.left; x < r.left + r.width - 1; ++x) {
            EXPECT_EQ(backend.Pixel(Dialog(), x, r.top), shadow) << r.name << " x " << x;
            EXPECT_EQ(backend.Pixel(Dialog(), x, r.top + 1), light) << r.name << " x " << x;
        }
        // Plain face directly above and below proves that the rule is exactly two pixels high.
        EXPECT_EQ(backend.Pixel(Dialog(), r.left, r.top - 1), face) << r.name;
        EXPECT_EQ(backend.Pixel(Dialog(), r.left, r.top + 2), face) << r.name;
    }
    // Panel1 is 265 by 129 at (8, 8), so its edges are columns 8 and 272 and rows 8 and 136. The
    // last point, (4, 4), lies outside it on the dialog's own face.
    EXPECT_EQ(backend.Pixel(Dialog(), 8, 50), shadow);
    EXPECT_EQ(backend.Pixel(Dialog(), 100, 8), shadow);
    EXPECT_EQ(backend.Pixel(Dialog(), 8 + 264, 50), light);
    EXPECT_EQ(backend.Pixel(Dialog(), 100, 8 + 128), light);
    EXPECT_EQ(backend.Pixel(Dialog(), 4, 4), face);
}

TEST_F(AboutTest, FiguresAreReadOnceAtStartUp) {
    // Already one before the dialog has been opened, so the reading belongs to start-up and not to
    // the first showing.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(Form2->Label3->Caption(), TotalText);
    EXPECT_EQ(Form2->Label4->Caption(), LoadText);

    // The machine changes; every showing still shows the start-up figures.
    meminfo = "MemTotal: 8388608 kB\nMemAvailable: 838860 kB\n";
    int showings = 0;
    // Queues a look from inside the loop and then the Enter that ends it. The order matters: with
    // Enter first, the look would run after the dialog had closed.
    auto check = [&] {
        WhileOpen([&] {
            ++showings;
            EXPECT_TRUE(Form2->Modal());
            WindowRecord& w = backend.PaintWindow(Dialog());
            int total = 0, load = 0;
            for (const headless::TextOp& op : w.texts) {
                total += op.text == TotalText;
                load += op.text == LoadText;
            }
            // Three drawings for each figure, two by the disabled label and one by the label over
            // it. Figures read again would show 8,388,608 and 90 % instead, and these counts would
            // be zero.
            EXPECT_EQ(total, 3);
            EXPECT_EQ(load, 3);
        });
        backend.KeyPress(Key::Enter);
    };
    OpenFromLabel();
    check();
    OpenFromMenu();
    check();
    Pump();
    // Proves that both queued looks really ran; without this, expectations inside them could be
    // skipped unnoticed.
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(reads, 1);
    for (TLabel* l : {Form2->Label3, Form2->Label7})
        EXPECT_EQ(l->Caption(), TotalText) << l->Name();
    for (TLabel* l : {Form2->Label4, Form2->Label8})
        EXPECT_EQ(l->Caption(), LoadText) << l->Name();
}

TEST_F(AboutTest, OpensModallyFromLabelAndMenuWithTheButtonFocused) {
    for (bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "from the menu" : "from the label");
        fromMenu ? OpenFromMenu() : OpenFromLabel();
        WhileOpen([this, fromMenu] {
            EXPECT_TRUE(Form2->Modal());
            EXPECT_TRUE(DialogWindow().shown);
            EXPECT_TRUE(DialogWindow().modal);
            // The count goes from 1 to 2 because the second showing uses the same window again and
            // does not create another.
            EXPECT_EQ(DialogWindow().showCount, 1 + (fromMenu ? 1 : 0));
            // Enter closes the dialog through this focus, as Button1 is not a default button.
            EXPECT_EQ(Form2->ActiveControl(), Form2->Button1);
            EXPECT_TRUE(backend.Windows().at(MainWindow()).shown);
        });
        backend.KeyPress(Key::Enter);
        Pump();
        ExpectClosed();
        EXPECT_EQ(Form2->ModalResult(), mrOk);
    }
}

TEST_F(AboutTest, OnlyButton1EndsTheModalLoop) {
    // Out of the main window's way first, so that clicks there reach the main window.
    OpenFromLabel();
    // The dialog first opens centred, partly over the main window. The move is done in a showing
    // of its own because the inputs below compute their points when queued and need the dialog to
    // be at (0, 0) by then.
    WhileOpen([this] { UserMoves({0, 0}); });
    backend.KeyPress(Key::Enter);
    Pump();
    ASSERT_EQ((TPoint{Form2->Left(), Form2->Top()}), (TPoint{0, 0}));

    bool mainTookInput = false;
    // Replaces the handlers of two labels only; CamLabel5 keeps its own, since it opens the
    // dialog.
    for (TControl* c : std::initializer_list<TControl*>{Form1->CamLabel1, Form1->CamLabel6})
        c->OnClick = [&](TObject*) { mainTookInput = true; };

    // Inputs that leave the dialog open, each followed by a look from inside the loop.
    struct Input {
        const char* what;
        std::function<void()> queue;
    };
    const std::vector<Input> ignored = {
        {"Esc", [&] { backend.KeyPress(Key::Escape); }},
        {"close request", [&] { backend.RequestClose(Dialog()); }},
        {"close request to the main window", [&] { backend.RequestClose(MainWindow()); }},
        {"another accelerator", [&] { backend.KeyPress(Key::Character, U'x', ssAlt); }},
        {"Tab", [&] { backend.KeyPress(Key::Tab); }},
        {"click on the main window's labels",
         [&] {
             ClickOn(Form1->CamLabel1);
             ClickOn(Form1->CamLabel6);
         }},
        {"right click on the main window",
         [&] {
             TPoint face = At(150, 120);
             backend.Click(face.X, face.Y, TMouseButton::mbRight);
         }},
        {"click on the dialog's panel", [&] { ClickOn(Form2->Panel1); }},
        {"right click on the dialog", [&] { ClickOn(Form2->Label10, TMouseButton::mbRight); }},
        {"press on Button1, release outside",
         [&] {
             // Both points are fixed here, before the loop runs: (98, 154) on Button1 and (13, 13)
             // on Panel1. A press counts as a click only if it is released over the button.
             TPoint in = OnScreen(Form2->Button1, 10, 10), out = OnScreen(Form2->Panel1, 5, 5);
             backend.MoveTo(in.X, in.Y);
             backend.Press();
             backend.MoveTo(out.X, out.Y);
             backend.Release();
         }},
    };
    // Alt+T comes from the ampersand in "&Tamam"; the Alt+X among the ignored inputs matches no
    // caption in the dialog.
    const std::vector<Input> exits = {
        {"Enter", [&] { backend.KeyPress(Key::Enter); }},
        {"Alt+T", [&] { backend.KeyPress(Key::Character, U't', ssAlt); }},
        {"Space", [&] { backend.KeyPress(Key::Space); }},
        {"click on Button1", [&] { ClickOn(Form2->Button1); }},
    };
    std::size_t menusBefore = backend.menus.size();
    for (const Input& exit : exits) {
        SCOPED_TRACE(exit.what);
        OpenFromLabel();
        // Each input gets its own look right behind it, so a failure names the input that caused
        // it. The whole list is repeated for each exit, which also shows that the ignored inputs
        // leave every exit working.
        for (const Input& i : ignored) {
            i.queue();
            ExpectOpen(i.what);
        }
        exit.queue();
        // Pump() throws when the queue runs dry while the dialog still waits, which is how an exit
        // that does not work shows up.
        ASSERT_NO_THROW(Pump()) << "the loop waited for more input";
        ExpectClosed();
        EXPECT_EQ(Form2->ModalResult(), mrOk);
        EXPECT_FALSE(Application->Terminated());
    }
    EXPECT_FALSE(mainTookInput);
    EXPECT_EQ(backend.menus.size(), menusBefore) << "a menu opened";
    EXPECT_TRUE(backend.Windows().at(MainWindow()).shown);
}

// Where the main window stands, the dialog opens over it, although the main window stays on
// top of other windows.
TEST_F(AboutTest, OpensAboveTheStayOnTopMainWindow) {
    // The top of Button1 lies over the main window as both first stand.
    TPoint p = {371 + 88 + 44, 296 + 144 + 5};
    // The point is (503, 445). If the main window did not cover it, the click would reach Button1
    // whatever the stacking, and the test would prove nothing.
    ASSERT_TRUE(Form1->BoundsRect().Contains(p));
    OpenFromLabel();
    WhileOpen([this] { EXPECT_TRUE(DialogWindow().topmost); });
    backend.Click(p.X, p.Y);
    ASSERT_NO_THROW(Pump()) << "the click did not reach Button1";
    ExpectClosed();
    // The dialog is on top only for the time it is open; the main window keeps its place on top
    // throughout.
    EXPECT_FALSE(DialogWindow().topmost);
    EXPECT_TRUE(backend.Windows().at(MainWindow()).topmost);
}

// Centred is the whole window, frame and all, as the window system reports the frame.
TEST_F(AboutTest, FirstShowingIsCentredLaterOnesWhereItWasClosed) {
    // The extents are left, top, right and bottom. With the frame the window measures 281 + 3 + 4
    // = 288 by 175 + 22 + 5 = 202, the sizes used below. Without one, (1024 - 281) / 2 and (768 -
    // 175) / 2 round down to 371 and 296.
    const FrameExtents none, framed{3, 22, 4, 5};
    struct {
        TSize screen;
        FrameExtents frame;
        TPoint centred; // the client area's origin
    } const cases[] = {
        {{1024, 768}, none, {371, 296}},
        {{1024, 768}, framed, {(1024 - 288) / 2 + 3, (768 - 202) / 2 + 22}},
        {{800, 600}, framed, {(800 - 288) / 2 + 3, (600 - 202) / 2 + 22}},
        {{200, 100}, framed, {3, 22}}, // the frame never beyond the top or left edge
        {{200, 100}, none, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.cx << "x" << c.screen.cy << ", frame "
                                        << c.frame.left << " " << c.frame.top);
        // A fresh dialog, so that its next showing is its first.
        delete Form2;
        Application->CreateForm(Form2);
        // Screen and frame change after the form is created and before it is shown, so a place
        // computed at creation would be wrong here.
        backend.SetScreenSize(c.screen.cx, c.screen.cy);
        backend.dialogFrame = c.frame;

        OpenFromLabel();
        WhileOpen([&] {
            EXPECT_EQ(DialogWindow().origin, c.centred);
            // Moved after the look at the centred place and within the same showing, so the later
            // showings have a different place to return to.
            UserMoves({30, 40});
        });
        backend.KeyPress(Key::Enter);
        Pump();
        EXPECT_EQ((TPoint{Form2->Left(), Form2->Top()}), (TPoint{30, 40}));

        for (int again = 0; again < 2; ++again) {
            OpenFromMenu();
            WhileOpen([&] {
                EXPECT_EQ(DialogWindow().origin, (TPoint{30, 40}));
                EXPECT_EQ((TPoint{Form2->Left(), Form2->Top()}), (TPoint{30, 40}));
            });
            backend.KeyPress(Key::Enter);
            Pump();
        }
    }
}

// As the component library does: a form that is showing cannot be shown modally once more,
// whoever asks (the "Hakkında" of the icon's menu while the dialog is open).
TEST_F(AboutTest, ShowModalOnAShowingFormThrows) {
    OpenFromLabel();
    WhileOpen([this] {
        // Both forms are showing at this point, Form2 modally and Form1 as the main window, so
        // both must refuse.
        for (TForm* form : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form1)}) {
            SCOPED_TRACE(form->Caption());
            try {
                form->ShowModal();
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Cannot make a visible window modal");
            }
        }
        // The refused call must leave the running showing untouched. The look queued below then
        // confirms it once this step has returned to the loop.
        EXPECT_TRUE(Form2->Modal());
        EXPECT_TRUE(DialogWindow().shown);
        EXPECT_TRUE(DialogWindow().modal);
    });
    ExpectOpen("the refused showings");
    backend.KeyPress(Key::Enter);
    ASSERT_NO_THROW(Pump());
    ExpectClosed();
}

// The report counts in kB, while total and avail are in bytes: 1000 kB is 1024000. The load is a
// whole percentage.
struct MeminfoCase {
    const char* what;
    const char* meminfo;
    std::uint64_t total;
    std::uint64_t avail;
    std::uint32_t load;
};

// The load is the used share with halves rounded up: 375 of 1000 kB available is 62.5 %, hence 63.
// Names must match whole, so MemTotalSwap is not MemTotal. Without MemAvailable the sum 100 + 50 +
// 250 = 400 kB stands in for it. More available than total is cut to the total, and an empty
// report gives zeros.
TEST(AboutMemoryStatus, FiguresFromTheKernelsReport) {
    const MeminfoCase cases[] = {
        {"24 GiB, 15 available",
         "MemTotal: 25165824 kB\nMemFree: 1 kB\nMemAvailable: 15728640 kB\n", 25769803776,
         16106127360, 38},
        {"all available", "MemTotal: 4194304 kB\nMemAvailable: 4194304 kB\n", 4294967296,
         4294967296, 0},
        {"none available", "MemTotal: 131072 kB\nMemAvailable: 0 kB\n", 134217728, 0, 100},
        {"62.6 % rounds up", "MemTotal: 1000 kB\nMemAvailable: 374 kB\n", 1024000, 382976, 63},
        {"62.5 % rounds up", "MemTotal: 1000 kB\nMemAvailable: 375 kB\n", 1024000, 384000, 63},
        {"62.4 % rounds down", "MemTotal: 1000 kB\nMemAvailable: 376 kB\n", 1024000, 385024, 62},
        {"any order, similar names",
         "MemAvailableX: 1 kB\nMemAvailable: 500 kB\nMemTotalSwap: 7 kB\nMemTotal: 1000 kB\n",
         1024000, 512000, 50},
        {"older kernels: free, buffers and cache",
         "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n", 1024000, 409600,
         60},
        {"more available than total", "MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 1024000,
         1024000, 0},
        {"nothing readable", "", 0, 0, 0},
    };
    for (const MeminfoCase& c : cases) {
        MEMORYSTATUS s = MemoryStatusFromMeminfo(c.meminfo);
        EXPECT_EQ(s.dwTotalPhys, c.total) << c.what;
        EXPECT_EQ(s.dwAvailPhys, c.avail) << c.what;
        EXPECT_EQ(s.dwMemoryLoad, c.load) << c.what;
        EXPECT_EQ(s.dwLength, sizeof(MEMORYSTATUS)) << c.what;
    }
}

TEST(AboutMemoryStatus, ReadsThisMachineByDefault) {
    MEMORYSTATUS s;
    // No Machine is in place here, so the figures are those of the computer running the test. Only
    // relations that hold on any computer can be checked. It also depends on ~Machine having
    // removed its source after earlier tests in the same process.
    GlobalMemoryStatus(&s);
    EXPECT_GT(s.dwTotalPhys, 0u);
    EXPECT_LE(s.dwAvailPhys, s.dwTotalPhys);
    EXPECT_LE(s.dwMemoryLoad, 100u);
}

} // namespace
