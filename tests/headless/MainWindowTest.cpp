// The main window: its layout, start-up, menu, wiring and help message.
#include "Fixture.h"
#include "ProgramStyles.h"
#include "Project1.h"

#include <functional>
#include <typeinfo>

using namespace platform;

namespace {

// One row of the layout table: what a control of the main form must be called, its exact class,
// where it lies and whether it shows.
struct Placed {
    const char* name;
    // A typeid object lives as long as the program, so a row can keep a reference to it.
    // std::type_info cannot be copied, which rules out holding it by value.
    const std::type_info& type;
    TRect bounds; // width and height are checked only for controls that do not size to text
    bool visible;
    // False for the TLabel rows, whose extent follows their text; for those just Left and Top are
    // compared.
    bool sized;
};

} // namespace

// Walks the form's controls and the table in step, so a control that moves in the creation order
// fails just like one that changes its place, class or visibility. The second half compares the
// names at the end of the component list. A new control or a new fixed menu item needs its row or
// name here, at the same position.
TEST_F(ProgramTest, LayoutPlacesEveryComponentInCreationOrder) {
    // Bounds takes left, top, width and height, not a right and bottom edge: SpeedButton1 at 185,
    // 85 with 84 by 17 covers x 185 to 268 and y 85 to 101.
    const Placed controls[] = {
        {"Shape1", typeid(TShape), Bounds(0, 0, 281, 137), true, true},
        {"SpeedButton1", typeid(TSpeedButton), Bounds(185, 85, 84, 17), false, true},
        {"SpeedButton2", typeid(TSpeedButton), Bounds(185, 36, 84, 17), false, true},
        {"SpeedButton3", typeid(TSpeedButton), Bounds(185, 24, 84, 12), false, true},
        {"Gauge1", typeid(TGauge), Bounds(112, 24, 153, 17), true, true},
        {"Label1", typeid(TLabel), Bounds(112, 48, 102, 13), true, false},
        {"Label2", typeid(TLabel), Bounds(112, 64, 102, 13), true, false},
        {"Label3", typeid(TLabel), Bounds(112, 80, 103, 13), true, false},
        {"Label4", typeid(TLabel), Bounds(216, 48, 3, 13), true, false},
        {"Label5", typeid(TLabel), Bounds(216, 64, 3, 13), true, false},
        {"Label6", typeid(TLabel), Bounds(216, 80, 3, 13), true, false},
        {"SpeedButton4", typeid(TSpeedButton), Bounds(185, 102, 84, 17), false, true},
        {"Label7", typeid(TLabel), Bounds(268, 118, 6, 13), true, false},
        {"SpeedButton5", typeid(TSpeedButton), Bounds(185, 52, 84, 17), false, true},
        {"SpeedButton6", typeid(TSpeedButton), Bounds(185, 68, 84, 17), false, true},
        {"CamLabel1", typeid(TCamLabel), Bounds(8, 18, 100, 13), true, true},
        {"CamLabel2", typeid(TCamLabel), Bounds(8, 34, 100, 13), true, true},
        {"CamLabel3", typeid(TCamLabel), Bounds(8, 50, 100, 13), true, true},
        {"CamLabel4", typeid(TCamLabel), Bounds(8, 66, 100, 13), true, true},
        {"CamLabel5", typeid(TCamLabel), Bounds(8, 82, 100, 13), true, true},
        {"CamLabel6", typeid(TCamLabel), Bounds(8, 98, 100, 13), true, true},
        {"Memo1", typeid(TMemo), Bounds(56, 120, 41, 17), false, true},
        {"Memo2", typeid(TMemo), Bounds(8, 120, 41, 17), false, true},
    };
    const auto& drawn = Form1->Controls();
    // A different count ends the test here, because the loop uses one index for both lists and
    // would read past the end of the table.
    ASSERT_EQ(drawn.size(), std::size(controls));
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const Placed& p = controls[i];
        SCOPED_TRACE(p.name);
        TControl* c = drawn[i];
        EXPECT_EQ(c->Name(), p.name);
        // Dereferencing gives the class of the object itself rather than TControl. The match is
        // exact: a class derived from the expected one fails.
        EXPECT_EQ(typeid(*c), p.type);
        EXPECT_EQ(c->Left(), p.bounds.Left);
        EXPECT_EQ(c->Top(), p.bounds.Top);
        if (p.sized) {
            EXPECT_EQ(c->Width(), p.bounds.Width());
            EXPECT_EQ(c->Height(), p.bounds.Height());
        }
        EXPECT_EQ(c->Visible(), p.visible);
        EXPECT_TRUE(c->Enabled());
    }
    // The non-visual components come last: the menu with its items, then the tray icon.
    // The items of "Stiller" follow the program's styles; StyleMenuListsEveryStyleInGroups
    // checks them.
    std::vector<std::string> names;
    // Drops the generated style items and the lines between them, whose number depends on the
    // catalogue. "Stiller1" passes the filter, since its fifth letter is neither "_" nor "N".
    for (TComponent* c : Form1->Components())
        if (!c->Name().starts_with("Stil_") && !c->Name().starts_with("StilN"))
            names.push_back(c->Name());
    const std::vector<std::string> tail = {
        "PopupMenu1", "N5",           "Sakla1",         "Gster1",   "N4",     "VadoDuvo11",
        "VadoDuvo21", "GeriAl1",      "Stiller1",       "nizleme1", "N1",     "Ayarlar1",
        "Daimastte1", "KsayolTular1", "OturumlaBalat1", "N3",       "Yardm1", "Hakknda1",
        "N2",         "k1",           "TrayIcon1"};
    // Compares just the last 21 names, the length of tail; the controls that come before them were
    // checked through the table.
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(tail.size()), names.end()),
              tail);
}

// Checks the property values that the layout gives the form and its controls, in groups that share
// a set of settings. Positions and visibility are left to the layout test above.
TEST_F(ProgramTest, LayoutSettingsOfTheFormAndItsControls) {
    EXPECT_EQ(Form1->Caption(), "Korvel Vado Duvo");
    EXPECT_EQ(Form1->BorderStyle(), TBorderStyle::bsNone);
    EXPECT_EQ(Form1->FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_EQ(Form1->ClientWidth(), 281);
    EXPECT_EQ(Form1->ClientHeight(), 137);
    EXPECT_EQ(Form1->PopupMenu(), Form1->PopupMenu1);

    EXPECT_EQ(Form1->Shape1->BrushColor(), clBlack);
    EXPECT_EQ(Form1->Shape1->PenColor(), clAqua);
    EXPECT_EQ(Form1->Shape1->PenWidth(), 5);
    EXPECT_EQ(Form1->Shape1->Cursor(), crHandPoint);
    EXPECT_EQ(Form1->Shape1->Hint(), "Programı buradan tutup taşıyın");
    EXPECT_TRUE(Form1->Shape1->ShowHint());

    EXPECT_EQ(Form1->Gauge1->ForeColor(), clAqua);
    EXPECT_EQ(Form1->Gauge1->BackColor(), clBlack);
    EXPECT_EQ(Form1->Gauge1->Color(), clAqua);
    EXPECT_EQ(Form1->Gauge1->Progress(), 0);
    EXPECT_EQ(Form1->Gauge1->MaxValue(), 100);

    // The settings in which the seven labels differ. What they have in common, such as the font
    // and AutoSize, is written once in the loop.
    struct LabelSetting {
        TLabel* label;
        std::string caption;
        TColor color;
        bool transparent;
    };
    const LabelSetting labels[] = {
        {Form1->Label1, "Tolplam Harf            : ", clAqua, true},
        {Form1->Label2, "Hacklenen Harf       : ", clAqua, true},
        {Form1->Label3, "Kalan Harfler            : ", clAqua, true},
        {Form1->Label4, "", clAqua, false},
        {Form1->Label5, "", clAqua, false},
        {Form1->Label6, "", clRed, false},
        {Form1->Label7, ">", clYellow, true},
    };
    for (const LabelSetting& l : labels) {
        SCOPED_TRACE(l.label->Name());
        EXPECT_EQ(l.label->Caption(), l.caption);
        EXPECT_EQ(l.label->Font().Color(), l.color);
        EXPECT_EQ(l.label->Font().Name(), "MS Sans Serif");
        EXPECT_EQ(l.label->Font().Height(), -11);
        EXPECT_FALSE(l.label->ParentFont());
        EXPECT_TRUE(l.label->AutoSize());
        EXPECT_EQ(l.label->Transparent(), l.transparent);
        // The table gives no back colour for a transparent label, so the colour is compared for
        // the opaque ones, Label4 to Label6, which must match the black face behind them.
        if (!l.transparent) {
            EXPECT_EQ(l.label->Color(), clBlack);
        }
    }

    // Paired by index with cams below: the caption at position i belongs to the label at position
    // i, so both arrays must change together.
    const char* captions[] = {"Vado Duvole (1)", "Vado Duvole (2)", "Text Büyüt",
                              "Text Küçült",     "Hakkında",        "Çıkış"};
    TCamLabel* cams[] = {Form1->CamLabel1, Form1->CamLabel2, Form1->CamLabel3,
                         Form1->CamLabel4, Form1->CamLabel5, Form1->CamLabel6};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(cams[i]->Caption(), captions[i]);
        EXPECT_EQ(cams[i]->Color(), clBlack);
        EXPECT_EQ(cams[i]->Font().Color(), clWhite);
        EXPECT_TRUE(cams[i]->Font().Bold());
        EXPECT_EQ(cams[i]->Alignment(), TAlignment::taCenter);
        EXPECT_FALSE(cams[i]->AutoSize());
        EXPECT_FALSE(cams[i]->Transparent());
        EXPECT_EQ(cams[i]->Cursor(), crHandPoint);
        // The Move colours are the resting colours swapped: white on black becomes black on white.
        EXPECT_EQ(cams[i]->MoveTextColor(), clBlack);
        EXPECT_EQ(cams[i]->MoveBackColor(), clWhite);
    }

    struct ButtonSetting {
        TSpeedButton* button;
        std::string caption, hint;
    };
    // SpeedButton2 and SpeedButton3 are missing here because their hints are set in code;
    // FormCreateSetsTheTwoHintsByteForByte checks those.
    const ButtonSetting buttons[] = {
        {Form1->SpeedButton1, "Programı Kapat", "Programdan Çıkar Ve Hafızayı Temizler"},
        {Form1->SpeedButton4, "Hakkında", "Program Hakkında"},
        {Form1->SpeedButton5, "Text Upper", ""},
        {Form1->SpeedButton6, "Text Lower", ""},
    };
    for (const ButtonSetting& b : buttons) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_EQ(b.button->Hint(), b.hint);
        EXPECT_EQ(b.button->Cursor(), crHandPoint);
        // ShowHint is on even for the two buttons whose hint is empty, so the check needs no
        // exception for them.
        EXPECT_TRUE(b.button->ShowHint());
    }
}

// Checks the hints twice: by length in the Windows-1254 code page, where each letter is one byte,
// and by content. A letter such as "ı" takes two bytes in UTF-8, so the size of Hint() itself
// would give other numbers.
TEST_F(ProgramTest, FormCreateSetsTheTwoHintsByteForByte) {
    const std::string hint3 = Cp1254(Form1->SpeedButton3->Hint());
    const std::string hint2 = Cp1254(Form1->SpeedButton2->Hint());
    // The first line has 45 letters and spaces, then come the carriage return, 23 spaces and the 9
    // characters of the sample: 45 + 1 + 23 + 9 = 78.
    EXPECT_EQ(hint3.size(), 78u);
    // In the same way 33 + 1 + 16 + 9 = 59. The spaces push the sample towards the middle of the
    // second line.
    EXPECT_EQ(hint2.size(), 59u);
    EXPECT_EQ(Form1->SpeedButton3->Hint(), "Yazıyı Degişik Karakterlere Çevirerek Hackler\r" +
                                               std::string(23, ' ') + "Tëxt Hâ©k");
    EXPECT_EQ(Form1->SpeedButton2->Hint(),
              "Yazıyı Sayılara Çevirerek Hackler\r" + std::string(16, ' ') + "T3xt H4ck");
}

// Reads the popup menu as the entries that the platform would show and compares the top level row
// by row, then the children of "&Ayarlar". The "&" stands before the access key, so moving it
// within a caption fails too.
TEST_F(ProgramTest, MenuHasItsItemsStatesAndAccessKeys) {
    // Entries needs this list as its argument; the checks here do not read it.
    std::vector<TMenuItem*> byId;
    std::vector<MenuEntry> entries = Form1->PopupMenu1->Entries(byId);
    struct Row {
        std::string caption;
        bool separator, enabled, checked;
    };
    // The position matters beyond this table: entries[10] below and at(7) in the style test reach
    // "&Ayarlar" and "&Stiller" by index. Adding a row above them shifts both.
    const Row rows[] = {
        {"-", true, true, false},
        {"Sakla", false, true, false},
        {"Göster", false, false, false},
        {"-", true, true, false},
        {"Vado Duvo [&1]", false, true, false},
        {"Vado Duvo [&2]", false, true, false},
        {"&Geri Al", false, false, false},
        {"&Stiller", false, true, false},
        {"Ö&nizleme...", false, true, false},
        {"-", true, true, false},
        {"&Ayarlar", false, true, false},
        {"-", true, true, false},
        {"&Yardım", false, true, false},
        {"&Hakkında", false, true, false},
        {"-", true, true, false},
        {"&Çıkış", false, true, false},
    };
    // Must hold before the loop and before entries[10], which do no range check of their own.
    ASSERT_EQ(entries.size(), std::size(rows));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(entries[i].caption, rows[i].caption);
        EXPECT_EQ(entries[i].separator, rows[i].separator);
        EXPECT_EQ(entries[i].enabled, rows[i].enabled);
        EXPECT_EQ(entries[i].checked, rows[i].checked);
    }
    const std::vector<MenuEntry>& settings = entries[10].children;
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0].caption, "D&aima Üstte");
    EXPECT_TRUE(settings[0].checked);
    EXPECT_EQ(settings[1].caption, "&Kısayol Tuşları...");
    EXPECT_FALSE(settings[1].checked);
    EXPECT_EQ(settings[2].caption, "&Oturumla Başlat");
    // Goes through the components rather than the entries, so submenu items, the styles among
    // them, are covered as well. The cast gives null for whatever is not a menu item. Zero means
    // that no shortcut is assigned.
    for (TComponent* c : Form1->Components())
        if (auto* item = dynamic_cast<TMenuItem*>(c)) {
            EXPECT_EQ(item->ShortCut(), 0) << item->Name();
        }
}

// "Stiller" lists every style of the program in its order, plain text first under its own key,
// a line between groups (the tables and letter forms, case, clean-up, the user's own), each
// caption with a sample of its look after a tab.
TEST_F(ProgramTest, StyleMenuListsEveryStyleInGroups) {
    // Held in a variable for the whole test, because before points at a style inside the catalogue
    // from one round to the next.
    const auto catalogue = ProgramStyles();
    // Puts letter forms in the same group as tables, so no line is expected where one kind follows
    // the other. Each other kind is a group of its own.
    const auto group = [](textconv::StyleKind kind) {
        return kind == textconv::StyleKind::LetterForm ? textconv::StyleKind::Table : kind;
    };
    std::vector<std::string> expected;
    std::vector<std::string> names;
    const textconv::StyleInfo* before = nullptr;
    for (const textconv::StyleInfo& style : catalogue->Styles()) {
        // A line is due just where the group changes from the previous style. With no previous
        // style there is none, so the menu cannot start with a line. Plain followed by a table
        // gives "&Düz Metin", "-" and then the table's entry.
        if (before && group(before->kind) != group(style.kind))
            expected.emplace_back("-");
        before = &style;
        names.push_back(style.name);
        if (style.kind == textconv::StyleKind::Plain) {
            // Nothing may have been added yet, neither an entry nor a line. This also catches a
            // second plain style later in the catalogue.
            EXPECT_TRUE(expected.empty()) << "plain text comes first";
            expected.emplace_back("&Düz Metin");
        } else {
            expected.push_back(style.caption + "\t" + catalogue->Sample(style.name));
        }
    }
    // With an empty catalogue an empty submenu would equal the empty expectation, and the test
    // would pass without having compared anything.
    ASSERT_FALSE(names.empty());

    std::vector<TMenuItem*> byId;
    const std::vector<MenuEntry> entries = Form1->PopupMenu1->Entries(byId);
    // at() throws if the menu has become too short, and the caption check that follows makes sure
    // that index 7 is still the styles' item.
    const MenuEntry& styles = entries.at(7);
    ASSERT_EQ(styles.caption, "&Stiller");
    std::vector<std::string> shown;
    for (const MenuEntry& entry : styles.children) {
        // A separator is written as "-" whatever its caption holds, to match the lines put into
        // expected.
        shown.push_back(entry.separator ? "-" : entry.caption);
        EXPECT_TRUE(entry.enabled);
    }
    EXPECT_EQ(shown, expected);
    // Each item can also be found by component name, "Stil_" and the style's name, which does not
    // depend on its caption or position.
    for (const std::string& name : names)
        EXPECT_NE(Form1->FindComponent("Stil_" + name), nullptr) << name;

    // Loaded again (the user's folder changed): the same items, made anew.
    ReloadProgramStyles();
    // The entries read earlier describe the menu before the reload, so the list is emptied and the
    // menu read again. Comparing with the same expected shows that the old items were replaced and
    // not added to.
    shown.clear();
    // Kept in a variable so that the children stay alive while the loop runs over them.
    const std::vector<MenuEntry> reloaded = Form1->PopupMenu1->Entries(byId);
    for (const MenuEntry& entry : reloaded.at(7).children)
        shown.push_back(entry.separator ? "-" : entry.caption);
    EXPECT_EQ(shown, expected);
}

// The spots lie on different things: the bare face where the hidden Memo2 is, CamLabel1, the
// counter column, the gauge and the corner by Label7. The menu must open for each, at the clicked
// point in screen coordinates, which At works out from the window's own.
TEST_F(ProgramTest, RightClickAnywhereOpensTheMenuAtThePointer) {
    const TPoint spots[] = {{30, 120}, {50, 22}, {218, 52}, {150, 30}, {270, 122}};
    for (TPoint s : spots)
        ClickAt(s.X, s.Y, TMouseButton::mbRight);
    // Checked before the loop, which reads one recorded menu for each spot.
    ASSERT_EQ(backend.menus.size(), std::size(spots));
    for (std::size_t i = 0; i < std::size(spots); ++i)
        EXPECT_EQ(backend.menus[i].at, At(spots[i].X, spots[i].Y));
}

// Runs each route on the same text and looks at the clipboard afterwards, so a label or menu item
// wired to the wrong command shows up as a wrong result. The two menu routes must give what
// CamLabel1 and CamLabel2 give.
TEST_F(ProgramTest, EveryWayToACommandReachesIt) {
    struct Route {
        const char* how;
        std::function<void()> act;
        std::string input, expected;
    };
    // Returns a click on the middle of the control. For CamLabel1 that is x 8 + 100 / 2 = 58 and y
    // 18 + 13 / 2 = 24, with the half pixel dropped. The pointer is captured by value because the
    // returned function runs after this one has ended.
    auto label = [this](TControl* c) {
        return [this, c] { ClickAt(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2); };
    };
    // The choice has to be waiting before the right click, since that click opens the menu. The
    // path is written without the "&" of the caption: "Vado Duvo [1]" picks "Vado Duvo [&1]".
    auto menu = [this](const char* path) {
        return [this, path] {
            backend.AnswerMenu(path);
            ClickAt(150, 120, TMouseButton::mbRight);
        };
    };
    const Route routes[] = {
        {"CamLabel1", label(Form1->CamLabel1), "Vado Duvo", "Vâdø Dµvø"},
        {"CamLabel2", label(Form1->CamLabel2), "Vado Duvo", "V4d0 Duv0"},
        {"CamLabel3", label(Form1->CamLabel3), "Vado Duvo", "VADO DUVO"},
        {"CamLabel4", label(Form1->CamLabel4), "Vado Duvo", "vado duvo"},
        {"menu 1", menu("Vado Duvo [1]"), "Vado Duvo", "Vâdø Dµvø"},
        {"menu 2", menu("Vado Duvo [2]"), "Vado Duvo", "V4d0 Duv0"},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.how);
        // Set anew for each route, as the one before left its converted text on the clipboard.
        backend.clipboard = r.input;
        r.act();
        EXPECT_EQ(backend.clipboard, r.expected);
    }
}

// Opens the about dialog from CamLabel5, from the menu and from SpeedButton4, and counts the
// showings. Each showing blocks its caller until a modal result is set, so the answer must already
// be in the queue by the time the dialog opens.
TEST_F(ProgramTest, AboutRoutesThroughTheMenuItemFromLabelAndMenu) {
    int shown = 0;
    // Each showing is a modal loop: answer it from inside with the OK button.
    auto answer = [&] {
        backend.Queue([&] {
            ++shown;
            EXPECT_TRUE(Form2->Modal());
            Form2->SetModalResult(mrOk);
        });
    };
    TPoint label = At(50, 88); // CamLabel5
    // The click is queued first and the answer behind it. Pump handles the click, which opens the
    // dialog, and the dialog's own loop then takes the answer. The other way round, the answer
    // would run with no dialog open.
    backend.Click(label.X, label.Y);
    answer();
    Pump();
    backend.AnswerMenu("Hakkında");
    TPoint face = At(150, 120);
    backend.Click(face.X, face.Y, TMouseButton::mbRight);
    answer();
    Pump();
    // Here the answer comes before the action, because Click() on the button runs the command
    // directly and returns once the dialog is closed.
    answer();
    Form1->SpeedButton4->Click();
    EXPECT_EQ(shown, 3);
    EXPECT_FALSE(Form2->Modal());
}

// Chooses "Yardım" and examines the recorded message box. CamLabel1's handler is replaced by a
// flag, which tells whether a click got through to the main window while the box was open and
// after it.
TEST_F(ProgramTest, HelpMessageIsTheApplicationsModalQuestion) {
    bool mainTookInput = false;
    Form1->CamLabel1->OnClick = [&](TObject*) { mainTookInput = true; };
    backend.AnswerMessageBox(MessageButton::Ok, [&] {
        // While the box is open the main window takes no clicks.
        TPoint p = At(50, 22);
        // The click lands on CamLabel1. It is pumped inside the callback so that it is handled
        // while the box is still up, not after it has closed.
        backend.Click(p.X, p.Y);
        Pump();
    });
    backend.AnswerMenu("Yardım");
    ClickAt(150, 120, TMouseButton::mbRight);

    ASSERT_EQ(backend.messageBoxes.size(), 1u);
    const auto& box = backend.messageBoxes[0];
    EXPECT_EQ(box.caption, "Yardım");
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(box.icon, MessageIcon::Question);
    EXPECT_EQ(box.text, HelpText);
    // Counted in Windows-1254, one byte for each character, for the same reason as the hints.
    EXPECT_EQ(Cp1254(box.text).size(), 277u);
    // The lines are parted by single carriage returns: three of them and no line feed.
    EXPECT_EQ(std::count(box.text.begin(), box.text.end(), '\r'), 3);
    EXPECT_EQ(box.text.find('\n'), std::string::npos);
    EXPECT_FALSE(mainTookInput);

    // Once it is closed the window works again.
    ClickAt(50, 22);
    // The same point and the same handler as before, so the closed box is the one difference.
    EXPECT_TRUE(mainTookInput);
}

// Gives all six hidden buttons a counting handler and presses where one of them lies. The press
// must pass through to Shape1 underneath.
TEST_F(ProgramTest, HiddenSpeedButtonsTakeNoClicksThePressReachesTheFace) {
    int commands = 0;
    for (TSpeedButton* b : {Form1->SpeedButton1, Form1->SpeedButton2, Form1->SpeedButton3,
                            Form1->SpeedButton4, Form1->SpeedButton5, Form1->SpeedButton6})
        b->OnClick = [&](TObject*) { ++commands; };
    std::vector<TPoint> presses;
    Form1->Shape1->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        presses.push_back({x, y});
    };
    ClickAt(200, 98); // inside SpeedButton1, below Label3
    EXPECT_EQ(commands, 0);
    // Shape1 starts at 0, 0 of the form, so the position it reports equals the clicked one.
    EXPECT_EQ(presses, (std::vector<TPoint>{{200, 98}}));
}

// Runs the whole program through Project1, which returns when the application ends. The checks are
// therefore queued beforehand and run inside its message loop; the last step there clicks the exit
// label, without which the run would not finish.
TEST_F(PlatformTest, StartUpRunsInOrderAndEndsWithStatusZero) {
    // The run: the window shows centred and topmost, then the "Çıkış" label ends it.
    backend.Queue([this] {
        HWND main = Form1->Handle();
        const auto& w = backend.Window(main);
        EXPECT_TRUE(w.shown);
        EXPECT_TRUE(w.topmost);
        EXPECT_EQ(w.params.frame, FrameStyle::None);
        // Centred on a screen of 1024 by 768, with halves dropped: (1024 - 281) / 2 = 371 and (768
        // - 137) / 2 = 315.
        EXPECT_EQ(w.origin, (TPoint{371, 315}));
        EXPECT_EQ(w.params.client.Width(), 281);
        EXPECT_EQ(w.params.client.Height(), 137);
        EXPECT_EQ(Application->MainForm(), Form1);
        EXPECT_EQ(Application->Components().size(), 2u);
        EXPECT_EQ(Application->Components()[1], Form2);
        EXPECT_EQ(Form3, nullptr); // made when the shortcut keys dialog is first opened
        EXPECT_FALSE(backend.Window(Form2->Handle()).shown);
        EXPECT_EQ(backend.title, "Korvel Vado Duvo");
        EXPECT_EQ(backend.appIcon.size(), 766u);
        EXPECT_EQ(w.icon.size(), 766u);
        // The hints were set after the layout had been loaded.
        EXPECT_FALSE(Form1->SpeedButton3->Hint().empty());
        backend.Click(371 + 50, 315 + 102); // CamLabel6
    });
    EXPECT_EQ(Project1(), 0);
    EXPECT_TRUE(Application->Terminated());
}

// Shows a new form for each screen size. On 800 by 600 the left edge is (800 - 281) / 2 = 259 and
// the top (600 - 137) / 2 = 231. On 200 by 100 both would be negative, and the form is put at 0, 0
// so that its top left corner stays on the screen.
TEST_F(PlatformTest, FirstShowingIsCentredOnTheScreen) {
    struct Case {
        int w, h, left, top;
    };
    for (Case c : {Case{800, 600, 259, 231}, Case{1024, 768, 371, 315}, Case{200, 100, 0, 0}}) {
        // Set before the form is made and shown, since the first showing is what places it.
        backend.SetScreenSize(c.w, c.h);
        TForm1* form = nullptr;
        Application->CreateForm(form);
        form->Show();
        EXPECT_EQ(form->Left(), c.left);
        EXPECT_EQ(form->Top(), c.top);
        // Deleted in each round, so the next size meets a new form and again a first showing.
        delete form;
    }
}

// The quit arrives while the dialog's modal loop runs inside the main loop, and it has to end
// both. The click that opens the dialog and the step that quits are queued in this order before
// the program starts.
TEST_F(PlatformTest, QuitRequestEndsTheRunFromWithinTheAboutDialog) {
    backend.Click(371 + 58, 315 + 88); // CamLabel5 "Hakkında"
    backend.Queue([this] {
        // A failed ASSERT leaves just this lambda. No quit is then requested, and the emptied
        // queue ends the run with an exception.
        ASSERT_TRUE(backend.Window(Form2->Handle()).shown);
        backend.RequestQuit();
    });
    // With nothing left queued, a loop that went on waiting would throw.
    EXPECT_EQ(Project1(), 0);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(backend.Window(Form2->Handle()).shown);
}

// Clicks the label; the menu's way out has its own test below, because one application can be
// terminated just once.
TEST_F(ProgramTest, ExitFromLabelAndMenuTerminates) {
    ClickAt(50, 102); // CamLabel6
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ProgramTest, ExitFromTheMenuTerminates) {
    backend.AnswerMenu("Çıkış");
    ClickAt(150, 120, TMouseButton::mbRight);
    EXPECT_TRUE(Application->Terminated());
}

// Converts a text, paints the window and samples pixels on both sides of the frame's edges, then
// looks for the texts that were drawn. The texts are searched by content, not by position.
TEST_F(ProgramTest, FaceDrawsBlackWithAnAquaFrameAndTheCounters) {
    backend.clipboard = "Vado Duvo";
    // Called directly because the button is hidden and a mouse click would not reach it.
    Form1->SpeedButton3->Click();
    HWND w = MainWindow();
    backend.PaintWindow(w);
    const std::uint32_t black = 0x000000, aqua = 0xFFFF00; // 0x00BBGGRR
    EXPECT_EQ(backend.Pixel(w, 0, 0), aqua);
    // The pen is 5 wide and lies wholly inside the form: x 0 to 4 on the left, from 281 - 5 = 276
    // on the right, and from y 137 - 5 = 132 at the bottom. The pixels at 5 and 131 are the first
    // black ones inside it.
    EXPECT_EQ(backend.Pixel(w, 4, 70), aqua);
    EXPECT_EQ(backend.Pixel(w, 5, 70), black);
    EXPECT_EQ(backend.Pixel(w, 276, 70), aqua);
    EXPECT_EQ(backend.Pixel(w, 150, 132), aqua);
    EXPECT_EQ(backend.Pixel(w, 150, 131), black);
    EXPECT_EQ(backend.Pixel(w, 150, 110), black);
    EXPECT_EQ(backend.Pixel(w, 113, 30), aqua); // a full gauge
    std::vector<std::string> texts;
    for (const auto& t : backend.Window(w).texts)
        texts.push_back(t.text);
    // "Vado Duvo" has 9 characters with the space. Four of them change, a, o, u and o, which
    // leaves 9 - 4 = 5. With the conversion done the gauge reads 100%.
    for (const char* t : {"Vado Duvole (1)", "Çıkış", "9", "4", "5", ">", "100%"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
}
