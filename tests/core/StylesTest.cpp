/*
 * Checks the catalogue's named conversions from text in to text and counts out. Fixed cases run
 * whole and in slices through style_run, so state carried between feeds is tested along with the
 * result. The letter forms are also held against ICU's Unicode data, by decomposition where one
 * exists and by character name otherwise. The remaining tests cover the catalogue's names and
 * order, chains of steps, and user maps. The helpers share one static catalogue, so a test that
 * adds a style builds its own.
 */
#include "textconv/Styles.h"

#include "StyleRun.h"
#include "textconv/LetterForms.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

using style_run::RunEveryWay;
using textconv::Counts;

// Folds compatibility forms to plain characters, as 𝐕 to V, going through ICU's UTF-16 strings and
// back to UTF-8. The error code has to start at zero, since ICU functions do nothing when handed
// one that already holds a failure.
std::string Nfkc(const std::string& text) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
    const icu::UnicodeString normal = nfkc->normalize(icu::UnicodeString::fromUTF8(text), error);
    EXPECT_TRUE(U_SUCCESS(error));
    std::string out;
    return normal.toUTF8String(out);
}

// Gives the Unicode name of a single character. Code points are counted, not UTF-16 units, so 🅐, a
// surrogate pair, is one character. For anything else the bracketed message comes back, which
// matches none of the name patterns and explains itself in the failure output.
std::string CharName(const std::string& utf8) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
    if (s.countChar32() != 1)
        return "(" + utf8 + " is not one character)";
    char name[128];
    UErrorCode error = U_ZERO_ERROR;
    u_charName(s.char32At(0), U_UNICODE_CHAR_NAME, name, sizeof name, &error);
    return name;
}

using Case = style_run::StyleCase;

// Counts are total, replaced, kept, in characters of the input: "Vado Duvo 2026!" has 15, of which
// 8 letters and 4 digits change while two spaces and the exclamation mark stay. A character that
// only moves is kept: in the first upside-down case o, x, the space, the accent and the three line
// break characters make the 7. Several rows aim at holes in the Unicode blocks, such as the italic
// h, whose form is ℎ from another block.
const Case kCases[] = {
    {"bold", "Vado Duvo 2026!", "𝐕𝐚𝐝𝐨 𝐃𝐮𝐯𝐨 𝟐𝟎𝟐𝟔!", {15, 12, 3}},
    {"italic", "hah", "ℎ𝑎ℎ", {3, 3, 0}},
    {"script", "BEe go", "ℬℰℯ ℊℴ", {6, 5, 1}},
    {"fraktur", "CHIRZ", "ℭℌℑℜℨ", {5, 5, 0}},
    {"double-struck", "CNZ 1", "ℂℕℤ 𝟙", {5, 4, 1}},
    {"monospace", "a1", "𝚊𝟷", {2, 2, 0}},
    {"sans-bold-italic", "Xy 7", "𝙓𝙮 7", {4, 2, 2}},
    {"full-width", "A b,1", "Ａ ｂ，１", {5, 4, 1}},
    {"circled", "Ab0 9", "Ⓐⓑ⓪ ⑨", {5, 4, 1}},
    {"negative-circled", "Ab0", "🅐🅑⓿", {3, 3, 0}},
    {"parenthesized", "Ab1 0", "🄐⒝⑴ 0", {5, 3, 2}},
    {"squared", "Ab", "🄰🄱", {2, 2, 0}},
    {"negative-squared", "Ab", "🅰🅱", {2, 2, 0}},
    {"small-caps", "Vado Box", "Vᴀᴅᴏ Bᴏx", {8, 4, 4}},
    {"superscript", "x2+Q", "ˣ²⁺Q", {4, 3, 1}},
    {"strike-through", "a ç1", "a̶ ç̶1̶", {4, 3, 1}},
    {"underline", "İ.", "İ̲.", {2, 1, 1}},
    // Backwards by characters, each mark after its own base, the line break where it was.
    {"upside-down", "hello\r\nbad (e\u0301)\nx", "oꞁꞁǝɥ\r\n(ǝ\u0301) pɐq\nx", {17, 10, 7}},
    {"upside-down", "", "", {0, 0, 0}},
    {"upside-down",
     "ş̇x ab\n1234567890 the quick",
     "qɐ xş̇\nʞɔᴉnb ǝɥʇ 068ㄥ9ϛㄣ↋↊Ɩ",
     {27, 18, 9}},
    // Bytes of no sequence, which backwards would make one, stay characters of their own.
    {"upside-down",
     "a\x80\xC3"
     "b",
     "q\xC3\x80ɐ",
     {4, 2, 2}},
    // Turkish letters have no such forms: they stay.
    {"bold", "çğıİöşü ÇĞÖŞÜ", "çğıİöşü ÇĞÖŞÜ", {13, 0, 13}},
    {"fraktur", "yılında", "𝔶ı𝔩ı𝔫𝔡𝔞", {7, 5, 2}},
    // Invalid bytes pass as they are and count as kept.
    {"bold", "a\xFF\xC3", "𝐚\xFF\xC3", {3, 1, 2}},
    {"upside-down",
     "a\xFF"
     "b",
     "q\xFFɐ",
     {3, 2, 1}},
    {"strike-through",
     "\xE2\x82"
     "a",
     "\xE2\x82"
     "a̶",
     {3, 1, 2}},
};

// Empty because it only carries the case as the test's parameter.
class StyleCases : public testing::TestWithParam<Case> {};

// Each row becomes a test of its own, run whole, byte by byte and in random slices.
TEST_P(StyleCases, GiveTheTextAndTheCountsHoweverSliced) {
    style_run::ExpectCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Texts, StyleCases, testing::ValuesIn(kCases));

// The 62 ASCII letters and digits, in the order that the decomposition test compares against.
std::string AsciiAlphabet() {
    std::string s;
    for (char c = 'A'; c <= 'Z'; ++c)
        s += c;
    for (char c = 'a'; c <= 'z'; ++c)
        s += c;
    for (char c = '0'; c <= '9'; ++c)
        s += c;
    return s;
}

// Unicode's compatibility decomposition undoes these styles: it checks the generated tables,
// holes and all, against Unicode's own data.
TEST(LetterForms, CompatibilityDecompositionGivesEachLetterBack) {
    // A character without a form in the style stays ASCII, and NFKC leaves ASCII alone, so it
    // passes too. The test therefore proves that the forms given are the right ones, not that
    // every letter has one.
    for (const char* name :
         {"bold", "italic", "bold-italic", "script", "bold-script", "fraktur", "double-struck",
          "sans", "sans-bold", "sans-italic", "sans-bold-italic", "monospace", "full-width",
          "circled", "superscript", "squared"}) {
        const std::string& alphabet = AsciiAlphabet();
        const std::string styled = style_run::Run(name, alphabet).text;
        const std::string back = Nfkc(styled);
        // Both cases turn into the same squared capital, so the way back can only give capitals;
        // toupper leaves the digits as they are.
        if (std::string(name) == "squared") {
            std::string capitals;
            for (char c : alphabet)
                capitals += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_EQ(back, capitals) << name;
        } else {
            EXPECT_EQ(back, alphabet) << name;
        }
    }
}

// The styles that no decomposition undoes: each form's name says what it is.
TEST(LetterForms, EachFormIsTheNamedLetter) {
    struct Row {
        const char* style;
        const char* pattern; // $ is the capital letter
    };
    const Row rows[] = {
        {"small-caps", "LATIN LETTER SMALL CAPITAL $"},
        {"negative-circled", "NEGATIVE CIRCLED LATIN CAPITAL LETTER $"},
        {"negative-squared", "NEGATIVE SQUARED LATIN CAPITAL LETTER $"},
        {"parenthesized", "PARENTHESIZED LATIN (SMALL|CAPITAL) LETTER $"},
    };
    for (const Row& row : rows) {
        for (char c = 'a'; c <= 'z'; ++c) {
            // Both cases are tried because a style may treat them differently: small-caps changes
            // a but keeps A.
            for (const char letter : {c, static_cast<char>(c - 'a' + 'A')}) {
                const std::string styled = style_run::Run(row.style, std::string(1, letter)).text;
                if (styled == std::string(1, letter))
                    continue; // none in Unicode: kept
                std::string pattern = row.pattern;
                // Unicode names write the letter as a capital even for small forms, as in
                // PARENTHESIZED LATIN SMALL LETTER B, so one substitution serves both cases. It
                // must come before the regex is built, where $ would mean the end of the text.
                // Each pattern needs its $, or replace throws.
                pattern.replace(pattern.find('$'), 1, 1, static_cast<char>(c - 'a' + 'A'));
                EXPECT_TRUE(std::regex_match(CharName(styled), std::regex(pattern)))
                    << row.style << " " << letter << ": " << CharName(styled);
            }
        }
    }
}

TEST(LetterForms, UpsideDownIsItsOwnWayBack) {
    const std::string text = "Vado Duvo: 2026 (yeni) [sürüm] hızlı, çok!";
    const std::string once = style_run::Run("upside-down", text).text;
    EXPECT_NE(once, text);
    // Turned twice, the pairs come back; the turned forms are one way only, so compare pairs.
    const std::string pairs = "bdpqnuMW69()[]{}<>";
    // Turned one character at a time, because a whole string would also come out backwards. Each
    // member of a pair must give the other: b gives q, and q gives b.
    std::string turned;
    for (char c : pairs)
        turned += style_run::Run("upside-down", std::string(1, c)).text;
    EXPECT_EQ(turned, "qpdbunWM96)(][}{><");
}

// Every letter and digit takes the mark, whatever its script; what follows it too.
TEST(LetterForms, MarksFollowLettersAndDigits) {
    EXPECT_EQ(style_run::Run("strike-through", "ğ5π-").text, "ğ̶5̶π̶-");
    EXPECT_EQ(style_run::Run("underline", "é").text, "é̲");
}

TEST(Catalogue, NamesAreLowerCaseWordsAndUnique) {
    const textconv::StyleCatalogue& catalogue = style_run::Catalogue();
    std::set<std::string> seen;
    for (const textconv::StyleInfo& style : catalogue.Styles()) {
        // Words of lower-case letters and digits joined by single hyphens. A comma must stay out
        // of names, since it separates the steps of a chain.
        EXPECT_TRUE(std::regex_match(style.name, std::regex("[a-z0-9]+(-[a-z0-9]+)*")))
            << style.name;
        EXPECT_TRUE(seen.insert(style.name).second) << style.name;
        EXPECT_FALSE(style.caption.empty()) << style.name;
        EXPECT_FALSE(catalogue.Sample(style.name).empty()) << style.name;
    }
    // The expected menu order: three fixed names, then the letter forms in the order of their
    // table, then the text steps. A new letter form enters this list by itself; a new text step
    // has to be added here by hand, in its place.
    std::vector<std::string> builtIn = {"plain", "glyph", "digit"};
    for (const textconv::LetterForm& form : textconv::kLetterForms)
        builtIn.emplace_back(form.name);
    for (const char* step : {"upper-tr", "lower-tr", "title", "sentence", "swap", "trim",
                             "single-line", "straight-quotes"})
        builtIn.emplace_back(step);
    std::vector<std::string> listed;
    for (const textconv::StyleInfo& style : catalogue.Styles())
        listed.push_back(style.name);
    EXPECT_EQ(listed, builtIn) << "in the order menus list them";
}

TEST(Catalogue, UnknownNamesAndBadChainsAreOneLine) {
    // A step left empty at the start, middle or end of a chain is an error, not skipped, and names
    // are case-sensitive.
    for (const char* name : {"nope", "glyph,", ",glyph", "glyph,,digit", "Bold", ""}) {
        const auto opened = style_run::Catalogue().Open(name);
        const auto* error = std::get_if<std::string>(&opened);
        // An assertion that stops the test, because the pointer is read on the next line.
        ASSERT_NE(error, nullptr) << name;
        EXPECT_EQ(error->find('\n'), std::string::npos);
    }
}

TEST(Catalogue, ChainsRunTheirStepsInOrder) {
    const style_run::Result r = RunEveryWay("bold,strike-through", "ab\nç");
    // The second step sees the first one's output: 𝐚 still counts as a letter and takes the mark.
    // The ç has no bold form but is marked all the same.
    EXPECT_EQ(r.text, "𝐚̶𝐛̶\nç̶");
    // The first turn gives "bpq" and the second brings "bdq" back, as all three letters belong to
    // pairs.
    EXPECT_EQ(RunEveryWay("upside-down,upside-down", "bdq").text, "bdq");
}

// The user's maps: the longest key that matches wins, wherever a slice cuts it.
TEST(UserStyles, LongestKeyWinsHoweverSliced) {
    // A local catalogue, so that the added name does not show up in the shared one, whose full
    // list another test compares.
    textconv::StyleCatalogue catalogue;
    textconv::UserStyle runik;
    runik.info = {"runik", "Runik", "", textconv::StyleKind::User};
    // The keys t, th and the begin alike, so after a t the converter can't choose before it sees
    // what follows, even when that comes in the next slice. An empty output deletes its key.
    runik.map = {{"a", "ᚨ"}, {"th", "þ"}, {"the", "ᚦᛖ"}, {"ş", "sh"}, {"😀", ""}, {"t", "ᛏ"}};
    ASSERT_TRUE(catalogue.Add(runik));
    EXPECT_FALSE(catalogue.Add(runik)) << "a name already taken";

    struct Row {
        std::string in, out;
        Counts counts;
    };
    // Counts follow input characters, not keys: in "the path" the keys the, a and th cover 6
    // characters, while the space and p are kept. A deleted 😀 counts as replaced. In the last row
    // the invalid byte parts t from h, so t is matched alone and h, which is no key, stays.
    const Row rows[] = {
        {"the path", "ᚦᛖ pᚨþ", {8, 6, 2}},
        {"tt", "ᛏᛏ", {2, 2, 0}},
        {"th", "þ", {2, 2, 0}},
        {"şa😀b", "shᚨb", {4, 3, 1}},
        {"t\xFFh\xE2", "ᛏ\xFFh\xE2", {4, 1, 3}},
    };
    for (const Row& row : rows) {
        const style_run::Result r = RunEveryWay("runik", row.in, catalogue);
        EXPECT_EQ(r.text, row.out) << row.in;
        EXPECT_EQ(r.counts, row.counts) << row.in;
    }
}

} // namespace
