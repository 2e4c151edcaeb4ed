/*
 * Maps a conversion command to either a substitution table or an ASCII case function, leaving the
 * other pointer null so that callers can tell which to apply.
 */
#include "remote/Conversion.h"

#include "textconv/Case.h"
#include "textconv/Tables.h"

#include <cassert>

namespace remote {

Conversion ConversionOf(Command command) {
    assert(IsConversion(command));
    switch (command) {
    case Command::Glyph:
        return {&textconv::GlyphTable, nullptr};
    case Command::Digit:
        return {&textconv::DigitTable, nullptr};
    case Command::Upper:
        return {nullptr, textconv::ToUpperAscii};
    default:
        return {nullptr, textconv::ToLowerAscii};
    }
}

} // namespace remote
