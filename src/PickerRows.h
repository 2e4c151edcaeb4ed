// What the style picker shows and how it answers keys, apart from any window: one row for each
// style of the catalogue, in its order, with the first line of the source text in that style.
#pragma once

#include "platform/Backend.h"
#include "platform/Types.h"
#include "textconv/Styles.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the picker's text comes from; Tab switches between them.
enum class TextSource { Clipboard, Selection };

TextSource OtherSource(TextSource source);
// The header's words for a source.
std::string SourceCaption(TextSource source);

// How much of the first line the rows show, in characters.
inline constexpr std::size_t RowTextLength = 60;

// The text's first line, up to `most` characters, and whether it went on beyond them.
struct LineCut {
    std::string line;
    bool cut = false;
    friend bool operator==(const LineCut&, const LineCut&) = default;
};
LineCut FirstLineCut(std::string_view text, std::size_t most = RowTextLength);

// The key of a row: 1 to 9, then a to z; none (0) beyond.
char32_t RowKey(std::size_t row);
std::optional<std::size_t> RowOfKey(char32_t key, std::size_t rows);

struct PickerRow {
    std::string name;    // what converts: the style's name
    std::string caption; // "Düz Metin" for plain text
    char32_t key = 0;
    std::string text;      // the cut line in this style, an ellipsis after it where it was cut
    bool readable = false; // a screen reader reads text as the cut line itself
};

std::vector<PickerRow> PickerRows(const textconv::StyleCatalogue& catalogue,
                                  std::string_view source);

// A row as a screen reader reads it: its key, its caption and its text; and its mark in words.
std::string PickerRowName(const PickerRow& row);
std::string PickerRowDescription(const PickerRow& row);

// The header: which source, how many characters its whole text has, and the way to the other.
std::string PickerHeader(TextSource source, std::uint64_t characters);

// What a key does in the picker, with `selected` the highlighted row.
struct PickerAction {
    enum Kind { None, Select, Choose, ChooseAndPaste, Close, SwitchSource } kind = None;
    std::size_t row = 0; // for Select, Choose and ChooseAndPaste
    friend bool operator==(const PickerAction&, const PickerAction&) = default;
};
PickerAction ActOnKey(const platform::KeyEvent& key, std::size_t rows, std::size_t selected);

// Where a window of this size goes, its top-left corner just below and right of the pointer,
// moved back inside the screen where it would reach beyond it.
platform::TPoint PlaceNearPointer(platform::TPoint pointer, platform::TSize window,
                                  platform::TSize screen);
