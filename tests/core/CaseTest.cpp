#include "textconv/Case.h"

#include "textconv/Hack.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

TEST(Case, OnlyAsciiLettersChange) {
    EXPECT_EQ(textconv::ToUpperAscii(std::string_view("çalışkan")), "çALışKAN");
    EXPECT_EQ(textconv::ToLowerAscii(std::string_view("ÇİĞDEM")), "ÇİĞdem");
    EXPECT_EQ(textconv::ToUpperAscii(std::string_view("iI@[`{ 09")), "II@[`{ 09");
    EXPECT_EQ(textconv::ToLowerAscii(std::string_view("iI@[`{ 09")), "ii@[`{ 09");
    std::string cp1254 = "\xE7\x61l\xFD\xFEkan \xC7\xDD\xD0";
    textconv::ToUpperAscii(cp1254);
    EXPECT_EQ(cp1254, "\xE7\x41L\xFD\xFEKAN \xC7\xDD\xD0");
}

// The in-place loops and the case tables are two ways to the same bytes.
TEST(Case, LoopsAgreeWithTheCaseTables) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(4096, '\0');
    for (char& c : text) {
        c = static_cast<char>(byte(rng));
    }
    for (const auto encoding : {textconv::Encoding::Utf8, textconv::Encoding::Cp1254}) {
        std::string upper, lower;
        textconv::Hack(textconv::UpperCaseTable, text, upper, encoding);
        textconv::Hack(textconv::LowerCaseTable, text, lower, encoding);
        EXPECT_EQ(textconv::ToUpperAscii(std::string_view(text)), upper);
        EXPECT_EQ(textconv::ToLowerAscii(std::string_view(text)), lower);
    }
}

} // namespace
