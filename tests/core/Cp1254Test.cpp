/*
 * Checks the cp1254 table in both directions. Each byte is turned into a character and compared
 * with what iconv gives, then turned back into the same byte. Whole UTF-8 texts follow, where one
 * character outside the page or one malformed sequence refuses the entire text.
 */
#include "textconv/Cp1254.h"

#include "textconv/Utf8.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <string>

namespace {

using textconv::Cp1254ToUnicode;
using textconv::UnicodeToCp1254;

// The C library's own converter, as a second opinion on every byte.
std::optional<char32_t> IconvCharacter(unsigned char b) {
    // The little-endian form is named outright so that iconv writes four bytes and no byte-order
    // mark, which would not fit in `out`.
    const iconv_t cd = iconv_open("UTF-32LE", "CP1254");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no CP1254 converter";
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(b)};
    unsigned char out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // A byte without a character makes iconv fail, which is an answer here and no test failure.
    // The descriptor is already closed by then on both ways out.
    if (r == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp1254, EveryByteAgreesWithTheCLibrary) {
    int unassigned = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto c = Cp1254ToUnicode(byte);
        EXPECT_EQ(c, IconvCharacter(byte)) << "byte " << b;
        if (c) {
            EXPECT_EQ(UnicodeToCp1254(*c), byte) << "byte " << b;
        } else {
            ++unassigned;
        }
    }
    // The seven are the bytes listed in the next test, 0x81 to 0x9E.
    EXPECT_EQ(unassigned, 7);
}

TEST(Cp1254, TurkishLettersAndSigns) {
    EXPECT_EQ(Cp1254ToUnicode(0xDE), U'Ş');
    EXPECT_EQ(Cp1254ToUnicode(0xFD), U'ı');
    EXPECT_EQ(Cp1254ToUnicode(0x80), U'€');
    for (const int b : {0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E}) {
        EXPECT_EQ(Cp1254ToUnicode(static_cast<unsigned char>(b)), std::nullopt) << b;
    }
    // Latin-1 letters whose bytes Turkish took over, and characters beyond the page.
    for (const char32_t c : {U'Þ', U'þ', U'Ð', U'ð', U'Ý', U'ý', U'\u0081', U'π', U'😀'}) {
        EXPECT_EQ(UnicodeToCp1254(c), std::nullopt) << static_cast<unsigned>(c);
    }
}

TEST(Cp1254, TextsFromUtf8) {
    // D and E are written as \x44\x45 since both are hexadecimal digits and would run into the
    // escape before them.
    EXPECT_EQ(textconv::Utf8ToCp1254("ÇİĞDEM €"), "\xC7\xDD\xD0\x44\x45M \x80");
    EXPECT_EQ(textconv::Utf8ToCp1254(""), "");
    EXPECT_EQ(textconv::Utf8ToCp1254("ok π"), std::nullopt);
    EXPECT_EQ(textconv::Utf8ToCp1254("\xC3"), std::nullopt);
    EXPECT_EQ(textconv::Utf8ToCp1254("\xC0\x80"), std::nullopt);

    std::string all, allUtf8;
    for (int b = 1; b < 256; ++b) {
        if (const auto c = Cp1254ToUnicode(static_cast<unsigned char>(b))) {
            all += static_cast<char>(b);
            const textconv::utf8::Encoded e = textconv::utf8::Encode(*c);
            // The fourth element holds the number of bytes, and the bytes stand before it; three
            // are enough for this page, whose longest characters, such as €, take three.
            allUtf8.append(reinterpret_cast<const char*>(e.data()), e[3]);
        }
    }
    EXPECT_EQ(textconv::Utf8ToCp1254(allUtf8), all);
}

} // namespace
