// Clean-up steps, mostly for chains ("trim,glyph").
#pragma once

#include "textconv/Converter.h"

#include <memory>

namespace textconv {

class CharMap;

// The white space around the whole text and at the end of each line goes; a line break
// ("\n", "\r\n") stays.
std::unique_ptr<Converter> OpenTrim();

// Each run of line breaks, with the indentation after it, becomes one space, and breaks at the
// end go; a word hyphenated across a break ("exam-\nple") is joined again.
std::unique_ptr<Converter> OpenSingleLine();

// Typographic quotes, primes, dashes and the ellipsis to their ASCII forms.
const CharMap& StraightQuotes();

} // namespace textconv
