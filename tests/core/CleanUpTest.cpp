/*
 * Runs the clean-up steps trim, single-line and straight-quotes on small texts, then a chain of
 * them that ends in a style, and compares the text and the counts.
 */
#include "StyleRun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Case = style_run::StyleCase;

// The counts are total, replaced and kept, and a dropped character counts as replaced: the first
// row reads 19 characters, keeps the 6 of its output and drops 13.
const Case kCases[] = {
    {"trim", "  \t\n a b  \n\tc\u00A0\r\n\n  ", "a b\n\tc", {19, 13, 6}},
    {"trim", "x", "x", {1, 0, 1}},
    {"trim", " \n\u3000 ", "", {4, 4, 0}},
    {"trim", "a \xFF \n", "a \xFF", {5, 2, 3}},
    {"single-line", "exam-\nple and\r\n  more\n\nlines\n", "example and more lines", {29, 9, 20}},
    {"single-line", "well-\nKnown - \nx 2-\n3", "well- Known -  x 2- 3", {21, 3, 18}},
    {"single-line", "end-", "end-", {4, 0, 4}},
    {"single-line", "çalış-\nkan", "çalışkan", {10, 2, 8}},
    {"straight-quotes",
     "“Ne?” dedi ‘o’ – 5′ 3″ — „tamam…‟",
     "\"Ne?\" dedi 'o' - 5' 3\" - \"tamam...\"",
     {33, 11, 22}},
    // A stray byte, then the start of a sequence that never ends: each passes on its own.
    {"single-line", "\xF1\xF1ww\n", "\xF1\xF1ww", {5, 1, 4}},
    {"trim", "\xF1\xF1 w \xE2\x82", "\xF1\xF1 w \xE2\x82", {7, 0, 7}},
    {"straight-quotes", "\"plain\" 'ascii' -", "\"plain\" 'ascii' -", {17, 0, 17}},
};

class CleanUpSteps : public testing::TestWithParam<Case> {};

TEST_P(CleanUpSteps, GiveTheTextAndTheCountsHoweverSliced) {
    style_run::ExpectCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, CleanUpSteps, testing::ValuesIn(kCases));

// A chain's steps in order, its counts those of the last.
TEST(CleanUpSteps, ChainWithAStyle) {
    const style_run::Result r =
        style_run::RunEveryWay("trim,single-line,straight-quotes,glyph", "  “Vado\n  Duvo” \n");
    EXPECT_EQ(r.text, "\"Vâdø Dµvø\"");
    // Glyph sees what the three steps before it leave, 11 characters with the two straight quotes:
    // 4 change and 7 stay.
    EXPECT_EQ(r.counts, (textconv::Counts{11, 4, 7}));
}

} // namespace
