/*
 * Pins what Hack gives for fixed texts in UTF-8 and cp1254, both the output and the counts. Each
 * row of the case list is converted in one call and then again through a HackStream fed one byte
 * at a time, so the two ways are held to the same answer. The other tests check that a second run
 * changes nothing, how SliceEnd divides a text, and that HackWithProgress gives the same result as
 * Hack while its progress only rises.
 */
#include "textconv/Hack.h"

#include "textconv/Tables.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using textconv::Counts;
using textconv::DigitTable;
using textconv::Encoding;
using textconv::GlyphTable;
using textconv::SubstitutionTable;

struct Case {
    const char* what;
    // A reference, so a row works on the shared table itself, which has to outlive the row.
    const SubstitutionTable& table;
    Encoding encoding;
    std::string in, out;
    Counts counts;
};

constexpr Encoding kUtf8 = Encoding::Utf8;
constexpr Encoding kCp = Encoding::Cp1254;

// Counts are total, replaced and kept. In UTF-8 a byte that belongs to no valid sequence counts as
// one character and is kept: the row of invalid bytes has ten, of which only a and c are replaced.
// In cp1254 each byte is one character.
const Case kCases[] = {
    {"sample glyph", GlyphTable, kUtf8, "Vado Duvo", "Vâdø Dµvø", {9, 4, 5}},
    {"sample digit", DigitTable, kUtf8, "Vado Duvo", "V4d0 Duv0", {9, 3, 6}},
    {"sample glyph bytes", GlyphTable, kCp, "Vado Duvo", "V\xE2\x64\xF8 D\xB5v\xF8", {9, 4, 5}},
    {"sample digit bytes", DigitTable, kCp, "Vado Duvo", "V4d0 Duv0", {9, 3, 6}},
    {"Ş i ş glyph", GlyphTable, kUtf8, "Şiş", "$ì$", {3, 3, 0}},
    {"Ş i ş digit", DigitTable, kUtf8, "Şiş", "Ş1ş", {3, 1, 2}},
    {"Ş i ş glyph bytes", GlyphTable, kCp, "\xDE\x69\xFE", "$\xEC$", {3, 3, 0}},
    {"Ş i ş digit bytes", DigitTable, kCp, "\xDE\x69\xFE", "\xDE\x31\xFE", {3, 1, 2}},
    {"Ben de glyph", GlyphTable, kUtf8, "Ben de", "ßëñ dë", {6, 4, 2}},
    {"Ben de digit", DigitTable, kUtf8, "Ben de", "83n d3", {6, 3, 3}},
    {"dotted and dotless glyph", GlyphTable, kUtf8, "İıIi", "İıÏì", {4, 2, 2}},
    {"dotted and dotless digit", DigitTable, kUtf8, "İıIi", "İıI1", {4, 1, 3}},
    {"dotted and dotless bytes", GlyphTable, kCp, "\xDD\xFDIi", "\xDD\xFD\xCF\xEC", {4, 2, 2}},
    {"CR LF stays and is kept", GlyphTable, kUtf8, "ab\r\ncd", "âb\r\n©d", {6, 2, 4}},
    {"CR LF in bytes", DigitTable, kCp, "ab\r\ncd", "46\r\ncd", {6, 2, 4}},
    {"no letters", GlyphTable, kUtf8, "0123 4,5.6!\t\r\n", "0123 4,5.6!\t\r\n", {14, 0, 14}},
    {"no letters digit", DigitTable, kCp, "0123 4,5.6!\t\r\n", "0123 4,5.6!\t\r\n", {14, 0, 14}},
    {"empty", GlyphTable, kUtf8, "", "", {0, 0, 0}},
    {"empty bytes", DigitTable, kCp, "", "", {0, 0, 0}},
    {"ç without its capital", GlyphTable, kUtf8, "çÇ", "¢Ç", {2, 1, 1}},
    {"characters outside the code page", GlyphTable, kUtf8, "π😀a", "π😀â", {3, 1, 2}},
    {"signs of 0x80 to 0x9F are kept", GlyphTable, kUtf8, "€™Š", "€™Š", {3, 0, 3}},
    {"C1 controls are not those signs",
     GlyphTable,
     kUtf8,
     "\u0080\u009F",
     "\u0080\u009F",
     {2, 0, 2}},
    {"invalid bytes pass",
     GlyphTable,
     kUtf8,
     "\xFF"
     "a\xC3\xE2\x82 \xC0\xAF"
     "c\xC3",
     "\xFF"
     "â\xC3\xE2\x82 \xC0\xAF"
     "©\xC3",
     {10, 2, 8}},
    {"a surrogate is invalid",
     GlyphTable,
     kUtf8,
     "\xED\xA0\x80"
     "e",
     "\xED\xA0\x80"
     "ë",
     {4, 1, 3}},
    {"bytes without a character",
     GlyphTable,
     kCp,
     "\x81\x8D\x9E"
     "e",
     "\x81\x8D\x9E\xEB",
     {4, 1, 3}},
};

// Googletest finds this through the namespace of Case, so it has to stay beside the type; a
// failure then shows the row's label.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class HackCases : public testing::TestWithParam<Case> {};

TEST_P(HackCases, GivesTheTextAndTheCounts) {
    const Case& c = GetParam();
    // The text already in `out` must survive, which shows that Hack appends to its output and does
    // not clear it.
    std::string out = "kept:";
    EXPECT_EQ(textconv::Hack(c.table, c.in, out, c.encoding), c.counts);
    EXPECT_EQ(out, "kept:" + c.out);

    // The same text a byte at a time.
    textconv::HackStream stream(c.table, c.encoding);
    std::string streamed;
    // Each character of more than one byte arrives in pieces here, so the stream has to hold its
    // first bytes back between calls.
    for (const char ch : c.in) {
        stream.Feed({&ch, 1}, streamed);
    }
    // Finish has to follow the last Feed: a text that ends in a lone \xC3 gets that byte out only
    // now, since until then it could still begin a character.
    stream.Finish(streamed);
    EXPECT_EQ(streamed, c.out);
    EXPECT_EQ(stream.Totals(), c.counts);
}

INSTANTIATE_TEST_SUITE_P(Texts, HackCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param_info) {
                             // Googletest takes only letters, digits and underscores in a test
                             // name, so the rest of the label is dropped: \"Ş i ş glyph\" becomes
                             // iglyph. Two labels that differ only in dropped characters would
                             // clash.
                             std::string name;
                             for (const char ch : std::string(param_info.param.what)) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which the bytes of Ş are where char is signed.
                                 if (std::isalnum(static_cast<unsigned char>(ch))) {
                                     name += ch;
                                 }
                             }
                             return name;
                         });

// Each table's output holds no byte with a row, so a second run replaces nothing.
TEST(Hack, SecondRunReplacesNothing) {
    std::string every;
    for (int b = 0; b < 256; ++b) {
        every += static_cast<char>(b);
    }
    const std::string everyUtf8 = "ABEINOSYZaceilnoprsuzbgŞçşÇĞİıÖöÜü0123 \r\n€Š™";
    for (const SubstitutionTable* table : {&GlyphTable, &DigitTable}) {
        for (const auto& [text, encoding] : {std::pair{every, kCp}, std::pair{everyUtf8, kUtf8}}) {
            std::string once, twice;
            textconv::Hack(*table, text, once, encoding);
            const Counts second = textconv::Hack(*table, once, twice, encoding);
            EXPECT_EQ(second.replaced, 0u);
            EXPECT_EQ(twice, once);
        }
    }
}

// Every slice but the last has the same size; the last takes what the division leaves over.
TEST(SliceEnd, CutsIntoEqualSlicesAndTheLastTakesTheRest) {
    struct Row {
        std::size_t size, slices;
        std::vector<std::size_t> ends; // of slices 1, 2, ..., slices
    };
    // The slice size is the quotient rounded down. For 5 in 3 it is 1, so the slices end at 1, 2
    // and 5; for 2 in 3 it is 0, so the first two are empty and the last takes both bytes. A row
    // with no ends listed is held only to the general checks in the loop.
    const Row rows[] = {
        {0, 3, {0, 0, 0}}, {1, 3, {0, 0, 1}}, {2, 3, {0, 0, 2}},           {3, 3, {1, 2, 3}},
        {5, 3, {1, 2, 5}}, {7, 1, {7}},       {100, 4, {25, 50, 75, 100}}, {1, 100, {}},
        {99, 100, {}},     {101, 100, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " in " + std::to_string(row.slices));
        // Slices are numbered from 1, the list of ends from 0.
        for (std::size_t k = 1; k <= row.ends.size(); ++k) {
            EXPECT_EQ(textconv::SliceEnd(row.size, k, row.slices), row.ends[k - 1]) << k;
        }
        EXPECT_EQ(textconv::SliceEnd(row.size, row.slices, row.slices), row.size);
        for (std::size_t k = 1; k < row.slices; ++k) {
            // The division comes first: for slice 2 of 5 in 3 this gives 2, where multiplying
            // first would give 3.
            EXPECT_EQ(textconv::SliceEnd(row.size, k, row.slices), row.size / row.slices * k);
        }
    }
}

TEST(HackWithProgress, GivesTheWholeResultAndRisingProgress) {
    for (const std::string text :
         {"", "a", "Vado Duvo", "çalışkan 😀 öğrenci, çalışkan 😀 öğrenci"}) {
        // 7 and 100 exceed the length of the shortest texts, so some slices are empty, and others
        // cut through characters.
        for (const std::size_t slices : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
            SCOPED_TRACE(text + " in " + std::to_string(slices));
            std::string whole, sliced;
            const Counts expected = textconv::Hack(GlyphTable, text, whole);
            std::vector<std::uint64_t> progress;
            const Counts counts =
                textconv::HackWithProgress(GlyphTable, text, sliced, slices,
                                           [&](std::uint64_t done) { progress.push_back(done); });
            EXPECT_EQ(counts, expected);
            EXPECT_EQ(sliced, whole);
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            // At most one report a slice; an empty slice at the start must not report, as its
            // count would be 0.
            EXPECT_LE(progress.size(), slices);
            EXPECT_TRUE(std::find(progress.begin(), progress.end(), 0u) == progress.end())
                << "progress told before any character was converted";
            // A single slice is free to report nothing. With more, at least one report is due, and
            // the last may stay below the total but not pass it.
            if (!text.empty() && slices > 1) {
                ASSERT_FALSE(progress.empty());
                EXPECT_LE(progress.back(), expected.total);
            }
        }
    }
}

} // namespace
