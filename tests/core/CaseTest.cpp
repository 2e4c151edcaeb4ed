/*
 * Checks that the ASCII case loops change letters a to z and A to Z and leave all other bytes as
 * they are, then holds them against the case tables run through Hack. The loops work in place, so
 * two small helpers take a copy and return it.
 */
#include "textconv/Case.h"

#include "textconv/Hack.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

std::string Upper(std::string text) {
    textconv::ToUpperAscii(text);
    return text;
}

std::string Lower(std::string text) {
    textconv::ToLowerAscii(text);
    return text;
}

TEST(Case, OnlyAsciiLettersChange) {
    EXPECT_EQ(Upper("çalışkan"), "çALışKAN");
    EXPECT_EQ(Lower("ÇİĞDEM"), "ÇİĞdem");
    EXPECT_EQ(Upper("iI@[`{ 09"), "II@[`{ 09");
    EXPECT_EQ(Lower("iI@[`{ 09"), "ii@[`{ 09");
    // Here the text is cp1254. The a is written \x61 because a plain a would be read as a further
    // digit of \xE7.
    EXPECT_EQ(Upper("\xE7\x61l\xFD\xFEkan \xC7\xDD\xD0"), "\xE7\x41L\xFD\xFEKAN \xC7\xDD\xD0");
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
        EXPECT_EQ(Upper(text), upper);
        EXPECT_EQ(Lower(text), lower);
    }
}

} // namespace
