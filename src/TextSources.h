// The texts the picker shows: the clipboard's, as every conversion reads it, or the one selected
// (the primary selection).
#pragma once

#include "PickerRows.h"

#include <optional>
#include <string>

// nullopt when the source holds no text.
std::optional<std::string> SourceText(TextSource source);

// The selected text; nullopt when there is none, or its owner does not answer.
std::optional<std::string> SelectionText();
// Converts the selected text with a style, its result on the clipboard as a conversion of the
// clipboard leaves it.
void ConvertSelectedText(const std::string& style);
// Converts the source's text with a style; with paste, pastes the result into the window that
// had the focus and gives the clipboard back.
void ConvertFrom(TextSource source, const std::string& style, bool paste);
