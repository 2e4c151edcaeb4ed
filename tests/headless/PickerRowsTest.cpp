// The picker's rows and keys, without a window.
#include "PickerRows.h"

#include <gtest/gtest.h>
#include <string>

using platform::Key;
using platform::KeyEvent;

namespace {

// The text ends at the first line break or after the given number of characters, whichever comes
// first. The flag tells of a cut by length alone: "ilk satır\nikinci" loses its second line and
// still gives false.
TEST(FirstLineCut, KeepsTheFirstLineUpToItsLength) {
    const struct {
        std::string text;
        // Counted in characters, so a cut cannot split one: with 6, "çğışöü" is kept whole though
        // it takes twelve bytes in UTF-8.
        std::size_t most;
        LineCut cut;
    } cases[] = {
        {"Vado Duvo", 60, {"Vado Duvo", false}},
        {"ilk satır\nikinci", 60, {"ilk satır", false}},
        {"windows\r\nline", 60, {"windows", false}},
        {"\nafter an empty first line", 60, {"", false}},
        {"çğışöü ÇĞİŞÖÜ", 6, {"çğışöü", true}}, // characters, not bytes
        {"𝐕𝐚𝐝𝐨", 2, {"𝐕𝐚", true}},              // four bytes each
        {"abc", 3, {"abc", false}},             // exactly the length: nothing cut
        {std::string(200, 'x'), 60, {std::string(60, 'x'), true}},
        {"a\xff\xfe"
         "b",
         3,
         {"a\xff\xfe", true}}, // a stray byte is a character of its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstLineCut(c.text, c.most), c.cut) << c.text;
}

// Rows 0 to 8 have the digits 1 to 9 and rows 9 to 34 the letters a to z: 9 + 25 = 34 is z. Row 35
// is past the last letter and gets 0, which stands for no key.
TEST(RowKeys, DigitsThenLettersAndBack) {
    const struct {
        std::size_t row;
        char32_t key;
    } cases[] = {{0, U'1'}, {8, U'9'}, {9, U'a'}, {34, U'z'}, {35, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RowKey(c.row), c.key) << c.row;
        if (c.key) {
            // With 40 rows, more than there are keys, the row count rules out none of them, so the
            // way back must give the same row.
            EXPECT_EQ(RowOfKey(c.key, 40), c.row) << c.row;
        }
    }
    // The digits begin at 1, so 0 belongs to no row, and neither does a letter outside a to z.
    EXPECT_EQ(RowOfKey(U'0', 40), std::nullopt);
    EXPECT_EQ(RowOfKey(U'ş', 40), std::nullopt);
    // c is the key of row 11, and 11 rows end at index 10.
    EXPECT_EQ(RowOfKey(U'c', 11), std::nullopt) << "beyond the last row";
}

TEST(PickerRows, EveryStyleInMenuOrderWithTheLineInIt) {
    textconv::StyleCatalogue catalogue;
    // A style of the user's own with a single pair. It shows that such a style gets a row after
    // the built-in ones, and that letters without a pair stay as they are: only the small a of
    // "Vado Duvo" changes.
    textconv::UserStyle own;
    own.info = {"runik", "Runik", "", textconv::StyleKind::User};
    own.map = {{"a", "ᚨ"}};
    ASSERT_TRUE(catalogue.Add(own));

    // The second line must not reach the rows: the texts expected below hold the first line alone.
    const auto rows = PickerRows(catalogue, "Vado Duvo\nsecond line");
    // 10 + 60 = 70 characters, ten more than a row shows, so the line is cut in each style.
    const std::string longer = "Vado Duvo " + std::string(60, 'x');
    const auto cut = PickerRows(catalogue, longer);
    ASSERT_EQ(rows.size(), catalogue.Styles().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, catalogue.Styles()[i].name);
        EXPECT_EQ(rows[i].key, RowKey(i));
    }
    // A missing name fails the test but still returns an empty row, so the checks of the other
    // styles go on.
    const auto row = [&rows](const std::string& name) {
        for (const PickerRow& r : rows)
            if (r.name == name)
                return r;
        ADD_FAILURE() << "no row " << name;
        return PickerRow{};
    };
    EXPECT_EQ(rows.front().caption, "Düz Metin");
    EXPECT_EQ(rows.back().name, "runik");

    // The mark does not ask for plain letters in the result: bold and full-width text count as
    // readable, while "VADO DUVO", changed in case, does not.
    const struct {
        const char* name;
        const char* text;
        bool readable;
    } cases[] = {
        {"plain", "Vado Duvo", true},     {"digit", "V4d0 Duv0", false},
        {"bold", "𝐕𝐚𝐝𝐨 𝐃𝐮𝐯𝐨", true},      {"full-width", "Ｖａｄｏ Ｄｕｖｏ", true},
        {"upper-tr", "VADO DUVO", false}, {"runik", "Vᚨdo Duvo", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(row(c.name).text, c.text) << c.name;
        EXPECT_EQ(row(c.name).readable, c.readable) << c.name;
    }
    // A cut line ends with an ellipsis in every style, and is readable as it was before the cut.
    for (const PickerRow& r : cut)
        EXPECT_TRUE(r.text.ends_with("…")) << r.name;
    EXPECT_TRUE(cut.front().readable);
    // The line is plain ASCII, so its first 60 bytes are its first 60 characters.
    EXPECT_EQ(cut.front().text, longer.substr(0, 60) + "…");
}

// Builds a key press; the event's down flag keeps its default, and a release must clear it. The
// arrows, Home and End all come as Key::Other, so the name in keys is what tells them apart.
KeyEvent Pressed(Key key, char32_t character = 0, std::string keys = {},
                 platform::TShiftState shift = 0) {
    KeyEvent event;
    event.key = key;
    event.character = character;
    event.keys = std::move(keys);
    event.shift = shift;
    return event;
}

// The name is the key, the caption and the text. A row without a key (0) starts at its caption,
// with no blank before it: "Son: abc".
TEST(PickerRowWords, KeyCaptionAndTextWithTheMarkInWords) {
    const struct {
        PickerRow row;
        const char* name;
        const char* description;
    } cases[] = {
        {{"Plain", "Düz Metin", U'1', "Şişli…", true}, "1 Düz Metin: Şişli…", "ekran okuyucu okur"},
        {{"X", "Çerçeveli", U'ç', "Ⓢⓘⓢ", false}, "ç Çerçeveli: Ⓢⓘⓢ", "ekran okuyucu okuyamaz"},
        {{"Y", "Son", 0, "abc", false}, "Son: abc", "ekran okuyucu okuyamaz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PickerRowName(c.row), c.name);
        EXPECT_EQ(PickerRowDescription(c.row), c.description) << c.name;
    }
}

// A row's own key names the row whatever is selected: 2 gives row 1 even from row 7. With Ctrl
// held it does not count, though c would be row 11, the last of the 12.
TEST(PickerKeys, ChooseMoveCloseAndSwitch) {
    using A = PickerAction;
    const struct {
        const char* what;
        KeyEvent key;
        std::size_t selected;
        PickerAction action;
    } cases[] = {
        {"Enter", Pressed(Key::Enter, 0, "Return"), 3, {A::Choose, 3}},
        {"Shift+Enter",
         Pressed(Key::Enter, 0, "Shift+Return", platform::ssShift),
         3,
         {A::ChooseAndPaste, 3}},
        {"a row's digit", Pressed(Key::Character, U'2', "2"), 7, {A::Choose, 1}},
        {"a row's letter", Pressed(Key::Character, U'b', "B"), 0, {A::Choose, 10}},
        {"a letter beyond the rows", Pressed(Key::Character, U'z', "Z"), 0, {}},
        {"Ctrl with a row's key", Pressed(Key::Character, U'c', "Ctrl+C", platform::ssCtrl), 0, {}},
        {"Down", Pressed(Key::Other, 0, "Down"), 3, {A::Select, 4}},
        {"Down at the end", Pressed(Key::Other, 0, "Down"), 11, {A::Select, 0}},
        {"Up", Pressed(Key::Other, 0, "Up"), 3, {A::Select, 2}},
        {"Up at the top", Pressed(Key::Other, 0, "Up"), 0, {A::Select, 11}},
        {"Home", Pressed(Key::Other, 0, "Home"), 5, {A::Select, 0}},
        {"End", Pressed(Key::Other, 0, "End"), 5, {A::Select, 11}},
        {"Escape", Pressed(Key::Escape, 0, "Esc"), 3, {A::Close}},
        {"Tab", Pressed(Key::Tab, 0, "Tab"), 3, {A::SwitchSource}},
        {"another key", Pressed(Key::Other, 0, "F5"), 3, {}},
    };
    // Twelve rows end at index 11, so Down from 11 wraps to 0 and Up from 0 to 11. The key b is
    // row 10, while z would be row 34 and does nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ActOnKey(c.key, 12, c.selected), c.action) << c.what;

    KeyEvent released = Pressed(Key::Enter, 0, "Return");
    // A key comes as a press and a release; acting on both would do its work twice.
    released.down = false;
    EXPECT_EQ(ActOnKey(released, 12, 3), PickerAction{}) << "a key's release";
    // The selected index is 0 even in an empty list, where it names no row, so the count has to be
    // tested before Enter chooses.
    EXPECT_EQ(ActOnKey(Pressed(Key::Enter, 0, "Return"), 0, 0), PickerAction{}) << "no rows";
}

// The window goes 8 pixels right of and below the pointer, then is held within the screen: its
// left edge is at most 1024 - 300 = 724 and its top at most 768 - 400 = 368. From x = 1000 the
// 1008 becomes 724.
TEST(PlaceNearPointer, StaysInsideTheScreen) {
    const platform::TSize screen{1024, 768};
    const platform::TSize window{300, 400};
    const struct {
        platform::TPoint pointer;
        platform::TPoint place;
    } cases[] = {
        {{100, 100}, {108, 108}},  // beside the pointer
        {{1000, 100}, {724, 108}}, // at the right edge
        {{100, 700}, {108, 368}},  // at the bottom
        {{1023, 767}, {724, 368}}, // in the corner
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceNearPointer(c.pointer, window, screen), c.place)
            << c.pointer.X << "," << c.pointer.Y;
    // Here the largest left edge would be 1024 - 2000 = -976. The limit at 0 has to win over it,
    // or the window would start off the screen.
    EXPECT_EQ(PlaceNearPointer({500, 500}, {2000, 1000}, screen), (platform::TPoint{0, 0}))
        << "larger than the screen: its top-left corner shows";
}

} // namespace
