// The style picker's wiring: opened by `pick`, a row's key, the arrows with Enter, and a click
// convert the clipboard as the menu's "Stiller" items do (counters, one undo), with the main
// window left as it was; Escape and a click elsewhere close it with nothing changed.
#include "Fixture.h"
#include "ProgramStyles.h"
#include "RemoteCommands.h"
#include "Unit4.h"
#include "platform/Forms.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;
using remote::Command;
using remote::Picked;

namespace {

// Two lines of 23 characters in all, the emoji and the line break counting as one each. A row
// shows the first line only, but a conversion must cover both.
const std::string Original = "Şişli çarşı 😀 Vado\nDuvo";

// The middle of the picker's row (0 for the first) on the screen.
TPoint Row(int row) {
    // Adds the form's place on the screen, the list's place in the form and the row's place in the
    // list: row 4 is clicked four and a half row heights below the list's top. It reads the form's
    // present place, so call it once the picker is open, with the list not scrolled.
    return {Form4->Left() + Form4->PickList1->Left() + 100, Form4->Top() + Form4->PickList1->Top() +
                                                                TPickList::RowHeight * row +
                                                                TPickList::RowHeight / 2};
}

// The picker's list items as a screen reader reads them (0 for the first).
AccessibleItem RowItem(std::size_t row) {
    // The header and the list itself are items too, so the rows are picked out by role before
    // counting. A row that does not exist throws from at() and fails the test. The items are read
    // anew at each call, so the selected and focused flags are those of the moment.
    std::vector<AccessibleItem> rows;
    for (const AccessibleItem& item : Form4->AccessibleItems())
        if (item.role == AccessibleRole::ListItem)
            rows.push_back(item);
    return rows.at(row);
}

class PickerTest : public ProgramTest {
protected:
    // Form4 is tested first, because its handle can be read only once the form exists.
    bool PickerShown() { return Form4 && backend.Window(Form4->Handle()).shown; }
    bool MainShown() { return backend.Window(MainWindow()).shown; }
    // The rows stand in the catalogue's order, so a row's index is also its style's index.
    std::string StyleAt(std::size_t row) const { return ProgramStyles()->Styles().at(row).name; }
    // The original converted with a style, and the counts of that conversion.
    std::pair<std::string, textconv::Counts> Styled(const std::string& name) const {
        // Runs the converter directly, without the picker, to get a result to compare with. A name
        // that does not open leaves something else in the variant, and std::get then throws.
        auto opened = ProgramStyles()->Open(name);
        std::string out;
        const textconv::Counts counts = textconv::ConvertWhole(
            *std::get<std::unique_ptr<textconv::Converter>>(opened), Original, out);
        return {out, counts};
    }
};

// Each way to choose or to close is tried with the main window shown and then hidden. A choice is
// compared with the style's direct conversion and undone; a close must leave the clipboard as it
// was.
TEST_F(PickerTest, ChoosingConvertsAsTheStyleMenuClosingLeavesAllAlone) {
    const struct {
        const char* what;
        std::function<void(headless::HeadlessBackend&)> act;
        std::optional<std::size_t> row; // the style chosen; none: nothing changes
        bool pasted = false; // the result pasted where the focus was, the clipboard given back
    } cases[] = {
        {"a row's key",
         [](headless::HeadlessBackend& b) { b.KeyPress(Key::Character, U'2', 0, "2"); }, 1},
        {"a letter key",
         [](headless::HeadlessBackend& b) { b.KeyPress(Key::Character, U'a', 0, "A"); }, 9},
        {"the arrows and Enter",
         [](headless::HeadlessBackend& b) {
             // The selection starts at row 0, so three times Down and once Up go 1, 2, 3, 2, and
             // Enter chooses row 2.
             b.KeyPress(Key::Other, 0, 0, "Down");
             b.KeyPress(Key::Other, 0, 0, "Down");
             b.KeyPress(Key::Other, 0, 0, "Down");
             b.KeyPress(Key::Other, 0, 0, "Up");
             b.KeyPress(Key::Enter, 0, 0, "Return");
         },
         2},
        {"Shift+Enter",
         [](headless::HeadlessBackend& b) {
             // One Down leads to row 1; Shift makes Enter paste the result as well.
             b.KeyPress(Key::Other, 0, 0, "Down");
             b.KeyPress(Key::Enter, 0, ssShift, "Shift+Return");
         },
         1, true},
        {"a click on a row",
         [](headless::HeadlessBackend& b) {
             // Worked out when the step runs, since the picker has its place only after it has
             // opened.
             const TPoint p = Row(4);
             b.Click(p.X, p.Y);
         },
         4},
        {"a screen reader's press on a row",
         [](headless::HeadlessBackend& b) { b.AccessibleAction(Form4->Handle(), RowItem(5).id); },
         5},
        {"Escape", [](headless::HeadlessBackend& b) { b.KeyPress(Key::Escape, 0, 0, "Esc"); }, {}},
        {"a click elsewhere",
         [](headless::HeadlessBackend& b) { b.RequestClose(Form4->Handle()); },
         {}},
    };
    // The window is hidden once for the whole second round, so a case that showed it again would
    // fail at the check of MainShown.
    for (const bool hidden : {false, true}) {
        if (hidden)
            Form1->Sakla1->Click();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (hidden ? ", the main window hidden" : ""));
            Form1->Memo1->Clear();
            backend.clipboard = Original;
            // The backend is shared by all cases, so an earlier paste must not be taken for this
            // one's.
            backend.pasted.clear();
            EXPECT_EQ(RunRemoteCommand(Command::Pick, "clipboard").picked, Picked::Opened);
            EXPECT_TRUE(PickerShown());
            c.act(backend);
            Pump();
            EXPECT_FALSE(PickerShown());
            EXPECT_EQ(MainShown(), !hidden);
            // Nothing was converted, so there are no counts to compare and no undo to run.
            if (!c.row) {
                EXPECT_EQ(backend.clipboard, Original);
                continue;
            }
            const std::string style = StyleAt(*c.row);
            // Converted from the whole of Original, so a picker that converted just the line in
            // its row would fail here.
            const auto [styled, counts] = Styled(style);
            if (c.pasted) {
                EXPECT_EQ(backend.pasted, std::vector<std::string>{styled}) << style;
                // After the paste the clipboard holds Original even before the undo below, which
                // must still report that it restored the text.
                EXPECT_EQ(backend.clipboard, Original) << "the clipboard given back";
            } else {
                EXPECT_EQ(backend.clipboard, styled) << style;
                EXPECT_TRUE(backend.pasted.empty());
            }
            EXPECT_EQ(Form1->Counters(), counts) << "the counters count the whole text";
            EXPECT_TRUE(RunRemoteCommand(Command::Undo).restored);
            EXPECT_EQ(backend.clipboard, Original);
        }
    }
}

TEST_F(PickerTest, NoTextOpensNothingAndASecondPickRaisesTheOpenOne) {
    backend.clipboard = std::nullopt;
    EXPECT_EQ(RunRemoteCommand(Command::Pick, "clipboard").picked, Picked::NoText);
    EXPECT_FALSE(PickerShown());
    EXPECT_EQ(backend.clipboard, std::nullopt);

    backend.clipboard = Original;
    EXPECT_EQ(RunRemoteCommand(Command::Pick, "clipboard").picked, Picked::Opened);
    // Taken before the second pick: an equal count afterwards shows that the window was brought
    // forward without being shown a second time.
    const int shows = backend.Window(Form4->Handle()).showCount;
    EXPECT_EQ(RunRemoteCommand(Command::Pick, "clipboard").picked, Picked::Raised);
    EXPECT_TRUE(PickerShown());
    EXPECT_EQ(backend.Window(Form4->Handle()).showCount, shows)
        << "the same window, not shown anew";
    EXPECT_EQ(backend.foreground.back(), Form4->Handle()) << "raised";
}

TEST_F(PickerTest, NothingOpensWhileADialogIsModal) {
    backend.clipboard = Original;
    std::optional<Picked> picked;
    // The step waits in the queue until the dialog's own loop, started by the click on Hakknda1
    // below, takes it. That click returns after the dialog has closed, so picked is set by the
    // time it is read.
    backend.Queue([&picked] {
        picked = RunRemoteCommand(Command::Pick, "clipboard").picked;
        // Closes the dialog from inside its loop, which has no other input here to end it.
        Form2->Button1->Click();
    });
    Form1->Hakknda1->Click();
    EXPECT_EQ(picked, Picked::DialogOpen);
    EXPECT_FALSE(PickerShown());
    EXPECT_EQ(RunRemoteCommand(Command::Pick, "clipboard").picked, Picked::Opened)
        << "once the dialog has closed";
}

TEST_F(PickerTest, TabSwitchesTheSourceAndBack) {
    backend.clipboard = Original;
    Form1->nizleme1->Click();
    ASSERT_TRUE(PickerShown());
    const std::size_t rows = ProgramStyles()->Styles().size();
    EXPECT_EQ(Form4->PickList1->Rows().size(), rows);
    // rfind with position 0 finds the text only at the very start, so this checks the beginning of
    // the caption and leaves the rest open. The 23 counts both lines of Original, not the one
    // shown in the rows.
    EXPECT_EQ(Form4->Label1->Caption().rfind("Pano · 23 karakter", 0), 0u)
        << Form4->Label1->Caption();

    backend.KeyPress(Key::Tab, 0, 0, "Tab");
    Pump();
    EXPECT_EQ(Form4->Source(), TextSource::Selection);
    EXPECT_EQ(Form4->Label1->Caption().rfind("Seçili metin", 0), 0u) << Form4->Label1->Caption();
    EXPECT_TRUE(PickerShown()) << "an empty source leaves the picker open, to switch back";
    backend.KeyPress(Key::Character, U'1', 0, "1");
    Pump();
    EXPECT_EQ(backend.clipboard, Original) << "no row to choose";

    backend.KeyPress(Key::Tab, 0, 0, "Tab");
    Pump();
    // The second Tab returns to the clipboard, and the rows emptied by the missing selection are
    // filled again.
    EXPECT_EQ(Form4->Source(), TextSource::Clipboard);
    EXPECT_EQ(Form4->PickList1->Rows().size(), rows);
}

TEST_F(PickerTest, ScreenReadersReadTheRowsAndHearTheArrows) {
    backend.clipboard = Original;
    Form1->nizleme1->Click();
    ASSERT_TRUE(PickerShown());
    const std::vector<AccessibleItem> items = Form4->AccessibleItems();
    // Stops the test before items[0] and items[1] are read from a list too short to have them.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].role, AccessibleRole::Label);
    EXPECT_EQ(items[0].text, Form4->Label1->Caption()) << "the header";
    EXPECT_EQ(items[1].role, AccessibleRole::List);
    EXPECT_EQ(items[1].name, "Stiller");
    // The header and the list make the 2; the rows follow.
    EXPECT_EQ(items.size(), 2 + ProgramStyles()->Styles().size()) << "one item for each row";
    const AccessibleItem first = RowItem(0);
    // The rows belong to the list, not straight to the window.
    EXPECT_EQ(first.parent, items[1].id);
    EXPECT_EQ(first.name, "1 Düz Metin: Şişli çarşı 😀 Vado");
    EXPECT_EQ(first.description, "ekran okuyucu okur");
    EXPECT_TRUE(first.selected && first.focused);
    // The item lies where the row shows: a click there chooses the same row.
    const TPoint p = Row(2);
    const AccessibleItem third = RowItem(2);
    // Bounds are measured from the form's corner and Row gives a point on the screen, so the
    // form's place is taken off first.
    EXPECT_TRUE(third.bounds.Contains({p.X - Form4->Left(), p.Y - Form4->Top()}));

    // Drops what was told while the picker opened; what remains comes from the Down key.
    backend.accessibleChanges.clear();
    backend.KeyPress(Key::Other, 0, 0, "Down");
    Pump();
    EXPECT_FALSE(RowItem(0).selected || RowItem(0).focused);
    EXPECT_TRUE(RowItem(1).selected && RowItem(1).focused);
    // Looks for a notice by window, item and kind of change. The ids are read after the key press,
    // so a row must keep its id when the selection moves.
    const auto told = [&](std::size_t row, AccessibleChange change) {
        for (const auto& n : backend.accessibleChanges)
            if (n.window == Form4->Handle() && n.item == RowItem(row).id && n.change == change)
                return true;
        return false;
    };
    // The row that loses the selection has to be announced as well as the one that gains it, or a
    // screen reader could go on taking both for selected.
    EXPECT_TRUE(told(0, AccessibleChange::Selection)) << "the row left";
    EXPECT_TRUE(told(1, AccessibleChange::Selection));
    EXPECT_TRUE(told(1, AccessibleChange::Focus));
}

TEST_F(PickerTest, OpensNearThePointerInsideTheScreen) {
    backend.clipboard = Original;
    // Close to the lower right corner of a 1024 by 768 screen, where the picker does not fit
    // beside the pointer and must be moved back.
    backend.MoveTo(1000, 700);
    Pump();
    Form1->nizleme1->Click();
    ASSERT_TRUE(PickerShown());
    EXPECT_LE(Form4->Left() + Form4->Width(), Screen->Width());
    EXPECT_LE(Form4->Top() + Form4->Height(), Screen->Height());
    EXPECT_GE(Form4->Top(), 0);
    // Pushed back against the right edge, the window's left is 1024 less its width, 24 more than
    // the bound here. A picker put well away from the pointer would fail.
    EXPECT_GT(Form4->Left(), 1000 - Form4->Width()) << "at the pointer's side of the screen";
}

} // namespace
