// The texts the picker shows: the clipboard's, as every conversion reads it, or the one selected
// (the primary selection).
#pragma once

#include "PickerRows.h"

#include <optional>
#include <string>

// nullopt when the source holds no text.
std::optional<std::string> SourceText(TextSource source);

// Converts the source's text with a style; with paste, pastes the result into the window that
// had the focus and gives the clipboard back.
void ConvertFrom(TextSource source, const std::string& style, bool paste);
