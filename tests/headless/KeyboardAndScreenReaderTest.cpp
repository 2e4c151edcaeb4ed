// The main window without a mouse: the focus that Tab moves over the commands, the keys that
// run them and open the menu, and what a screen reader is told of the controls.
#include "Fixture.h"

#include <algorithm>
#include <optional>

using namespace platform;

namespace {

// Gives the accessible name rather than the caption, so the button that shows ">" is reported as
// "Sakla". "(none)" stands for no focused control.
std::string FocusedName() {
    const TControl* c = Form1->ActiveControl();
    return c ? c->AccessibleName() : std::string("(none)");
}

} // namespace

TEST_F(ProgramTest, TabMovesAMarkDownTheCommandsThenToTheArrowAndRound) {
    // The picture before any key, against which the test checks first that no mark is drawn and
    // later that one is.
    const std::vector<std::uint32_t> untouched = backend.PaintWindow(MainWindow()).pixels;
    // Keys that are no way through the controls mark nothing.
    backend.KeyPress(Key::Character, U'a');
    // Ctrl+Tab arrives with the same Key::Tab as a plain Tab; only the shift state tells them
    // apart, and it must not move the focus.
    backend.KeyPress(Key::Tab, 0, ssCtrl, "Ctrl+Tab");
    Pump();
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_EQ(backend.PaintWindow(MainWindow()).pixels, untouched);

    struct Step {
        TShiftState shift;
        const char* focused;
    };
    // Seven stops in a ring: the eighth Tab is back at "Vado Duvole (1)", and two Shift+Tabs from
    // there go round backwards to "Sakla" and then "Çıkış", where the checks below expect the
    // focus.
    const Step steps[] = {
        {0, "Vado Duvole (1)"}, {0, "Vado Duvole (2)"}, {0, "Text Büyüt"}, {0, "Text Küçült"},
        {0, "Hakkında"},        {0, "Çıkış"},           {0, "Sakla"},      {0, "Vado Duvole (1)"},
        {ssShift, "Sakla"},     {ssShift, "Çıkış"},
    };
    for (const Step& step : steps) {
        backend.KeyPress(Key::Tab, 0, step.shift);
        Pump();
        EXPECT_EQ(FocusedName(), step.focused);
    }
    // The mark is drawn in the label's text colour on its edge; a click leaves the focus alone.
    EXPECT_NE(backend.PaintWindow(MainWindow()).pixels, untouched);
    // The command labels lie 16 pixels apart from 18 down, so the sixth, "Çıkış", starts at 18 + 5
    // * 16 = 98; (8, 98) is its top left corner.
    EXPECT_EQ(backend.Pixel(MainWindow(), 8, 98), Form1->CamLabel6->Font().Color());
    // This click lands on "Vado Duvole (1)", whose row covers 18 to 30, so a focus that followed
    // the mouse would show up as another name.
    ClickAt(58, 24);
    EXPECT_EQ(FocusedName(), "Çıkış");
}

TEST_F(ProgramTest, EnterAndSpaceRunTheFocusedCommandAsAClickDoes) {
    struct Case {
        int tabs;
        Key key;
        const char* input;
        const char* expected;
    };
    // The same input gives a different result for each command, so the clipboard alone tells which
    // one ran.
    const Case cases[] = {
        {1, Key::Enter, "Vado Duvo", "Vâdø Dµvø"},
        {2, Key::Space, "Vado Duvo", "V4d0 Duv0"},
        {3, Key::Enter, "Vado Duvo", "VADO DUVO"},
        {4, Key::Space, "Vado Duvo", "vado duvo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Without a focus the first Tab goes to the first command, so the number of tabs is the
        // command's place in the order; a focus left by the previous case would shift it.
        Form1->SetActiveControl(nullptr);
        for (int i = 0; i < c.tabs; ++i)
            backend.KeyPress(Key::Tab);
        backend.clipboard = c.input;
        backend.KeyPress(c.key);
        Pump();
        EXPECT_EQ(backend.clipboard, c.expected);
    }
    // ">" hides the window as its click does: Shift+Tab from none reaches it.
    Form1->SetActiveControl(nullptr);
    backend.KeyPress(Key::Tab, 0, ssShift);
    backend.KeyPress(Key::Enter);
    Pump();
    EXPECT_EQ(FocusedName(), "Sakla");
    EXPECT_FALSE(backend.Window(MainWindow()).shown);
}

TEST_F(ProgramTest, MenuKeysOpenTheMenuUnderTheFocusedControl) {
    struct Case {
        int tabs;
        const char* keys;
        TPoint at; // client coordinates
    };
    // The menu opens at the control's lower left corner: "Text Büyüt" has its top at 50 and is 13
    // high, which gives (8, 63).
    const Case cases[] = {
        {0, "Menu", {0, 0}},       // nothing focused: at the window's corner
        {3, "Menu", {8, 50 + 13}}, // under Text Büyüt
        {3, "Shift+F10", {8, 50 + 13}},
        {7, "Shift+F10", {268, 118 + 13}}, // under ">"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Form1->SetActiveControl(nullptr);
        for (int i = 0; i < c.tabs; ++i)
            backend.KeyPress(Key::Tab);
        const std::size_t before = backend.menus.size();
        // Both keys come as Key::Other with no shift flags, even Shift+F10, so the name in the
        // last argument is all that identifies them.
        backend.KeyPress(Key::Other, 0, 0, c.keys);
        Pump();
        ASSERT_EQ(backend.menus.size(), before + 1);
        EXPECT_EQ(backend.menus.back().at, At(c.at.X, c.at.Y));
    }
}

TEST_F(ProgramTest, ScreenReadersSeeTheCommandsTheCountersAndTheGauge) {
    struct Seen {
        AccessibleRole role;
        const char* name;
        const char* text;
        // Empty for an item that has no value at all, which differs from the gauge's 0 before the
        // first conversion.
        std::optional<int> value;
        bool focusable;
    };
    const auto B = AccessibleRole::Button;
    const auto L = AccessibleRole::Label;
    // The order counts, since items are compared by index: the gauge is item 0, the counters
    // follow, and the first command is item 5. The counters' texts are empty until a conversion
    // has run.
    const Seen expected[] = {
        {AccessibleRole::ProgressBar, "İlerleme", "", 0, false},
        {L, "Tolplam Harf", "", {}, false},
        {L, "Hacklenen Harf", "", {}, false},
        {L, "Kalan Harfler", "", {}, false},
        {B, "Sakla", ">", {}, true},
        {B, "Vado Duvole (1)", "Vado Duvole (1)", {}, true},
        {B, "Vado Duvole (2)", "Vado Duvole (2)", {}, true},
        {B, "Text Büyüt", "Text Büyüt", {}, true},
        {B, "Text Küçült", "Text Küçült", {}, true},
        {B, "Hakkında", "Hakkında", {}, true},
        {B, "Çıkış", "Çıkış", {}, true},
    };
    const std::vector<AccessibleItem> items = Application->AccessibleItems(MainWindow());
    // Must stop the test on a mismatch, because the loop below indexes the expected array by the
    // number of items found.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(items[i].role, expected[i].role);
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].value, expected[i].value);
        EXPECT_EQ(items[i].focusable, expected[i].focusable);
        EXPECT_TRUE(items[i].enabled);
    }
    EXPECT_EQ(items[5].bounds, Bounds(8, 18, 100, 13));
}

TEST_F(ProgramTest, PressRunsTheCommandAndTheNewCountsAreAnnounced) {
    // An item is identified to the backend by its control's address, both in the actions sent and
    // in the changes announced.
    const auto id = [](const TControl* c) { return reinterpret_cast<std::uintptr_t>(c); };
    backend.clipboard = "Vado Duvo Şiş";
    // Drops what was announced before, so that only changes caused by this press are found below.
    backend.accessibleChanges.clear();
    backend.AccessibleAction(MainWindow(), id(Form1->CamLabel1));
    Pump();
    EXPECT_EQ(backend.clipboard, "Vâdø Dµvø $ì$");

    // Asks for at least one matching announcement, whatever its place among the others or the
    // number of repeats.
    const auto told = [&](const TControl* c, AccessibleChange change) {
        return std::any_of(
            backend.accessibleChanges.begin(), backend.accessibleChanges.end(), [&](const auto& n) {
                return n.window == MainWindow() && n.item == id(c) && n.change == change;
            });
    };
    for (const TControl* counter : {Form1->Label4, Form1->Label5, Form1->Label6})
        EXPECT_TRUE(told(counter, AccessibleChange::Text)) << counter->Name();
    EXPECT_TRUE(told(Form1->Gauge1, AccessibleChange::Value));
    const std::vector<AccessibleItem> items = Application->AccessibleItems(MainWindow());
    // Characters are counted, not bytes, and spaces are included: 4 + 1 + 4 + 1 + 3 = 13, although
    // the two letters Ş and ş take two bytes each in UTF-8.
    EXPECT_EQ(items[1].text, "13");
    EXPECT_EQ(items[0].value, 100);

    // Nothing runs for a control that the window does not show, or while a modal loop runs.
    backend.clipboard = "Vado Duvo";
    // Each of the four conversions would change this mixed-case text, so finding it unaltered
    // shows that none of them ran.
    backend.AccessibleAction(MainWindow(), id(Form1->SpeedButton2));
    backend.AccessibleAction(MainWindow(), id(Form1->Label1));
    Pump();
    EXPECT_EQ(backend.clipboard, "Vado Duvo");
}
