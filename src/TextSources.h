// The texts the picker shows: the clipboard's, as every conversion reads it, or the one selected
// (the primary selection).
#pragma once

#include "PickerRows.h"

#include <optional>
#include <string>

// nullopt when the source holds no text.
std::optional<std::string> SourceText(TextSource source);

// The selected text; nullopt while the program has no way to read it.
std::optional<std::string> SelectionText();
// Converts the selected text with a style, its result on the clipboard as a conversion of the
// clipboard leaves it.
void ConvertSelectedText(const std::string& style);
