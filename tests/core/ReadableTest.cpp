#include "textconv/Readable.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Case {
    const char* styled;
    const char* source;
    bool readable;
};

const Case kCases[] = {
    {"Vado Duvo", "Vado Duvo", true},  // the plain text itself
    {"𝐕𝐚𝐝𝐨 𝐃𝐮𝐯𝐨", "Vado Duvo", true},  // bold letters fold to letters
    {"Ｖａｄｏ", "Vado", true},        // full-width
    {"ⓥⓐⓓⓞ", "vado", true},            // circled
    {"ᵛᵃᵈᵒ", "vado", true},            // superscript
    {"Vâdö Ðuvö", "Vado Duvo", false}, // accents stay: another word
    {"V4d0", "Vado", false},           // digits for letters
    {"ʌɐpo", "vado", false},           // upside down: other letters
    {"V̶a̶d̶o̶", "Vado", false},           // combining strokes stay
    {"🅅🄰🄳🄾", "VADO", true},            // squared capitals fold
    {"🆅🅰🅳🅾", "VADO", false},           // negative squared ones are symbols
    {"ᴠᴀᴅᴏ", "vado", false},           // small capitals are letters of their own
    {"İSTANBUL", "İSTANBUL", true},    // Turkish letters are letters
    {"", "", true},
    {"\xff", "\xff", true}, // stray bytes pass as they are
    {"\xff", "", false},
};

TEST(ReadsAsPlain, FoldsCompatibilityFormsOnly) {
    for (const Case& c : kCases)
        EXPECT_EQ(textconv::ReadsAsPlain(c.styled, c.source), c.readable)
            << c.styled << " against " << c.source;
}

} // namespace
