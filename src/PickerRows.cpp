/*
 * Turns a source text into the picker's rows and key events into actions, and holds no state: each
 * result comes from the arguments alone. PickerRows cuts the first line once, converts that cut in
 * each style and labels each row with RowKey of its index. RowOfKey is the inverse, through which
 * ActOnKey finds the row of a typed character. The caller passes in the highlighted row and
 * carries out the PickerAction it gets back.
 */
#include "PickerRows.h"

#include "textconv/Converter.h"
#include "textconv/Readable.h"
#include "textconv/Utf8.h"

#include <algorithm>
#include <memory>
#include <variant>

TextSource OtherSource(TextSource source) {
    return source == TextSource::Clipboard ? TextSource::Selection : TextSource::Clipboard;
}

std::string SourceCaption(TextSource source) {
    return source == TextSource::Clipboard ? "Pano" : "Seçili metin";
}

LineCut FirstLineCut(std::string_view text, std::size_t most) {
    // Without a line break this is npos, and substr takes the whole text. A text that starts with
    // a break gives an empty line that does not count as cut.
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    std::size_t at = 0;
    std::size_t characters = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    while (at < line.size() && characters < most) {
        char32_t c = 0;
        const int length = textconv::utf8::Decode(bytes + at, line.size() - at, c);
        // Where Decode gives no positive length, one byte is stepped over and counted as a
        // character, so that the loop still ends.
        at += length > 0 ? static_cast<std::size_t>(length) : 1;
        ++characters;
    }
    // With most at 60, a line of 60 characters is whole and one of 61 is cut; further lines of the
    // text do not count.
    return {std::string(line.substr(0, at)), at < line.size()};
}

char32_t RowKey(std::size_t row) {
    if (row < 9)
        return static_cast<char32_t>(U'1' + row);
    // Row 9 gets a and row 34 gets z; row 35 is the first without a key.
    if (row < 9 + 26)
        return static_cast<char32_t>(U'a' + (row - 9));
    return 0;
}

std::optional<std::size_t> RowOfKey(char32_t key, std::size_t rows) {
    std::optional<std::size_t> row;
    if (key >= U'1' && key <= U'9')
        row = key - U'1';
    else if (key >= U'a' && key <= U'z')
        row = 9 + (key - U'a');
    // A key past the last row gives none: with 12 rows, c is row 11 and d is no row.
    if (row && *row < rows)
        return row;
    return std::nullopt;
}

std::vector<PickerRow> PickerRows(const textconv::StyleCatalogue& catalogue,
                                  std::string_view source) {
    const LineCut first = FirstLineCut(source);
    std::vector<PickerRow> rows;
    for (const textconv::StyleInfo& style : catalogue.Styles()) {
        PickerRow row;
        row.name = style.name;
        row.caption = style.kind == textconv::StyleKind::Plain ? "Düz Metin" : style.caption;
        // The row is pushed only at the end of the loop, so the size is still this row's own
        // index.
        row.key = RowKey(rows.size());
        auto opened = catalogue.Open(style.name);
        // A style that does not open still gets its row, without converted text, so that the rows
        // stay in step with the catalogue's order.
        if (auto* converter = std::get_if<std::unique_ptr<textconv::Converter>>(&opened))
            textconv::ConvertWhole(**converter, first.line, row.text);
        // Before the ellipsis, which screen readers read as three dots.
        row.readable = textconv::ReadsAsPlain(row.text, first.line);
        if (first.cut)
            row.text += "…";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PickerRowName(const PickerRow& row) {
    std::string name;
    if (row.key) {
        const auto encoded = textconv::utf8::Encode(row.key);
        // The fourth element of the encoded array serves as the number of bytes to take from its
        // start.
        name.append(reinterpret_cast<const char*>(encoded.data()), encoded[3]);
        name += ' ';
    }
    return name + row.caption + ": " + row.text;
}

std::string PickerRowDescription(const PickerRow& row) {
    return row.readable ? "ekran okuyucu okur" : "ekran okuyucu okuyamaz";
}

std::string PickerHeader(TextSource source, std::uint64_t characters) {
    return SourceCaption(source) + " · " + std::to_string(characters) +
           " karakter · Tab: " + SourceCaption(OtherSource(source));
}

PickerAction ActOnKey(const platform::KeyEvent& key, std::size_t rows, std::size_t selected) {
    using platform::Key;
    // Only a press acts; otherwise the release of the same key would act a second time.
    if (!key.down)
        return {};
    switch (key.key) {
    case Key::Escape:
        return {PickerAction::Close};
    case Key::Tab:
        return {PickerAction::SwitchSource};
    case Key::Enter:
        // The highlighted row can be out of range, as it is when there are no rows.
        if (selected >= rows)
            return {};
        if (key.shift & platform::ssShift)
            return {PickerAction::ChooseAndPaste, selected};
        return {PickerAction::Choose, selected};
    case Key::Character:
        if (key.shift & (platform::ssCtrl | platform::ssAlt))
            return {};
        if (const auto row = RowOfKey(key.character, rows))
            return {PickerAction::Choose, *row};
        return {};
    case Key::Space:
    case Key::Other:
        break;
    }
    // The wrapping below uses rows - 1, which for no rows would run round to a huge index.
    if (rows == 0)
        return {};
    // Arrows come as keys without a character of their own; the ends wrap round.
    if (key.keys == "Down")
        return {PickerAction::Select, selected + 1 < rows ? selected + 1 : 0};
    // A highlighted row out of range goes to the last row, as the first row does: with 5 rows, 0
    // and 7 both give 4.
    if (key.keys == "Up")
        return {PickerAction::Select, selected > 0 && selected <= rows ? selected - 1 : rows - 1};
    if (key.keys == "Home")
        return {PickerAction::Select, 0};
    if (key.keys == "End")
        return {PickerAction::Select, rows - 1};
    return {};
}

platform::TPoint PlaceNearPointer(platform::TPoint pointer, platform::TSize window,
                                  platform::TSize screen) {
    // A little off the pointer, so that the pointer does not hide the first row's key.
    constexpr int Offset = 8;
    // On a screen 1000 wide, a window 300 wide with the pointer at 900 goes to min(908, 700) =
    // 700. A window larger than the screen makes room - size negative, and the outer max then puts
    // it at 0.
    const auto place = [](int at, int size, int room) {
        return std::max(0, std::min(at, room - size));
    };
    return {place(pointer.X + Offset, window.cx, screen.cx),
            place(pointer.Y + Offset, window.cy, screen.cy)};
}
