#include "Windowless.h"

#include "platform/HugePages.h"
#include "textconv/Case.h"
#include "textconv/Hack.h"
#include "textconv/Tables.h"

#include <cassert>

using remote::Command;

remote::Outcome RunWindowless(platform::Backend& backend, Command conversion) {
    assert(remote::IsConversion(conversion));
    std::string text = backend.ClipboardText().value_or(std::string());
    remote::Outcome outcome;
    if (conversion == Command::Glyph || conversion == Command::Digit) {
        std::string result;
        // No row of a table more than doubles a byte.
        platform::ReserveWithHugePages(result, text.size() * 2);
        outcome.counts = textconv::Hack(conversion == Command::Glyph ? textconv::GlyphTable
                                                                     : textconv::DigitTable,
                                        text, result);
        text = std::move(result);
    } else if (conversion == Command::Upper) {
        textconv::ToUpperAscii(text);
    } else {
        textconv::ToLowerAscii(text);
    }
    // As the window's commands copy an empty result: not at all, so that a clipboard without
    // text (a picture, an owner that never answered) keeps what it holds.
    if (!text.empty())
        backend.SetClipboardText(std::move(text));
    return outcome;
}
