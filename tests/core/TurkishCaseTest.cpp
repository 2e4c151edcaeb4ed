/*
 * Runs the case-changing conversions over Turkish, Greek and malformed text, comparing both the
 * text and the counts, whole and sliced. The last test chains the results: upper case is fed to
 * lower case, and swap is applied twice.
 */
#include "StyleRun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Case = style_run::StyleCase;

const Case kCases[] = {
    {"upper-tr", "istanbul ılık", "İSTANBUL ILIK", {13, 12, 1}},
    {"upper-tr", "straße ǆ", "STRASSE Ǆ", {8, 7, 1}},
    {"upper-tr", "çiğ şöyle ü", "ÇİĞ ŞÖYLE Ü", {11, 9, 2}},
    {"upper-tr", "e\u0301 ΐ", "E\u0301 \u0399\u0308\u0301", {4, 2, 2}},
    {"lower-tr", "IŞIK İZMİR", "ışık izmir", {10, 9, 1}},
    {"lower-tr", "ΟΔΟΣ ΣΟΦΟΣ.", "οδος σοφος.", {11, 9, 2}},
    {"lower-tr", "ΟΔΟΣ ΣΟΦΟΣ.", "οδος σοφος.", {11, 9, 2}},
    {"lower-tr", "I\u0307stanbul", "istanbul", {9, 2, 7}},
    {"lower-tr", "ASCII ONLY", "ascıı only", {10, 9, 1}},
    {"title", "istanbul'da ılık bir GÜN", "İstanbul'da Ilık Bir Gün", {24, 5, 19}},
    {"title", "çok-iyi 3d\nikinci", "Çok-İyi 3d\nİkinci", {17, 3, 14}},
    {"sentence",
     "BUGÜN HAVA İYİ. yarın? belki!\n\"evet.\" hayır",
     "Bugün hava iyi. Yarın? Belki!\n\"Evet.\" Hayır",
     {43, 15, 28}},
    {"sentence", "3.5 kilo elma. istanbul", "3.5 kilo elma. İstanbul", {23, 1, 22}},
    {"swap", "İstanbul ılık Iı", "iSTANBUL ILIK ıI", {16, 14, 2}},
    {"swap", "Straße", "sTRASSE", {6, 6, 0}},
    // Invalid bytes pass as they are.
    {"upper-tr",
     "a\xFF"
     "b\xC3",
     "A\xFF"
     "B\xC3",
     {4, 2, 2}},
    {"title",
     "a\xFF"
     "b",
     "A\xFF"
     "B",
     {3, 2, 1}},
    {"lower-tr", "Ä\xFF\xE2\x82", "ä\xFF\xE2\x82", {4, 1, 3}},
};

class CaseSteps : public testing::TestWithParam<Case> {};

TEST_P(CaseSteps, GiveTheTextAndTheCountsHoweverSliced) {
    style_run::ExpectCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, CaseSteps, testing::ValuesIn(kCases));

// The labels' case stays ASCII-only beside these.
TEST(CaseSteps, UpperThenLowerComesBackInTurkish) {
    const std::string text = "Çalışkan öğrenciler İzmir'de, ılık bir günde.\n";
    const std::string upper = style_run::Run("upper-tr", text).text;
    // Dotted and dotless i stay apart in capitals, as İ and I, which is what lets the next step
    // restore each of them.
    EXPECT_EQ(upper, "ÇALIŞKAN ÖĞRENCİLER İZMİR'DE, ILIK BİR GÜNDE.\n");
    EXPECT_EQ(style_run::Run("lower-tr", upper).text,
              "çalışkan öğrenciler izmir'de, ılık bir günde.\n");
    // Works because each letter here has a single counterpart. With ß it would not: Straße becomes
    // sTRASSE, and the ß is lost.
    EXPECT_EQ(style_run::Run("swap,swap", text).text, text);
}

} // namespace
