#include "StyleRun.h"
#include "textconv/Case.h"
#include "textconv/LetterForms.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <vector>

namespace {

using style_run::RunEveryWay;
using textconv::Counts;

// Real Turkish and English words, Turkish letters in many of them. None holds a sign of the
// tables by itself (â, ë, ñ...): such a word is a look-alike already.
const char* const kWords = R"(
ve bir bu da de için ile çok daha olarak gibi kadar sonra ancak ise şey yıl gün zaman
insan dünya ülke şehir köy ev okul öğrenci öğretmen kitap tıp defter kalem masa sandalye kapı
pencere duvar yol araba otobüs tren uçak gemi deniz göl nehir dağ orman ağaç çiçek yaprak
kök toprak su ateş hava rüzgar yağmur kar güneş ay yıldız gece sabah akşam öğle bugün yarın
dün hafta ay yüzyıl çalışkan öğrenciler İstanbul İzmir Ankara Şişli çarşı ığdır çocuk
kadın erkek anne baba kardeş aile arkadaş komşu doktor mühendis işçi şoför aşçı polis
asker çiftçi balıkçı güzel çirkin büyük küçük uzun kısa geniş dar sıcak soğuk yeni eski
genç yaşlı hızlı yavaş kolay zor doğru yanlış iyi kötü mutlu üzgün yorgun aç tok şişman
zayıf temiz kirli açık kapalı ışık karanlık beyaz siyah kırmızı mavi yeşil sarı mor
turuncu pembe gri kahverengi gelmek gitmek yapmak etmek olmak görmek bakmak duymak
dinlemek konuşmak söylemek yazmak okumak öğrenmek bilmek anlamak düşünmek sevmek istemek
almak vermek satmak açmak kapatmak başlamak bitirmek çalışmak oynamak koşmak yürümek
yüzmek uyumak kalkmak oturmak beklemek aramak bulmak kaybetmek kazanmak ödemek
göstermek taşımak değiştirmek yaşamak ölmek doğmak büyümek gülmek ağlamak yılında
şimdi hemen belki elbette evet hayır lütfen teşekkür merhaba hoşça güle görüşürüz
the of and to in is was that for it with as his on be at by this had not are but from
or have an they which one you were her all she there would their we him been has when
who will more no if out so said what up its about into than them can only other new
some could time these two may then do first any my now such like our over man me even
most made after also did many before must through back years where much your way well
down should because each just those people how too little state good very make world
still own see men work long get here between both life being under never day same
another know while last might us great old year off come since against go came right
used take three states himself few house use during without again place american
around however home small found thought went say part once general high upon school
every keep eyes hand public quick brown fox jumps lazy dog zebra quiz jazz sphinx
banana apple orange lemon cheese bread water coffee music guitar piano violin
keyboard mouse screen window clipboard glyph digit style plain bold italic script
)";

std::vector<std::string> Words() {
    std::istringstream in(kWords);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Case in Turkish: the test's own way, so that the conversions are not checked by themselves.
std::string TurkishUpper(const std::string& w) {
    std::string out;
    return icu::UnicodeString::fromUTF8(w).toUpper(icu::Locale("tr")).toUTF8String(out);
}

std::string TurkishLower(const std::string& w) {
    std::string out;
    return icu::UnicodeString::fromUTF8(w).toLower(icu::Locale("tr")).toUTF8String(out);
}

std::string Capitalized(const std::string& w) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(w);
    const int32_t first = s.moveIndex32(0, 1);
    icu::UnicodeString head(s, 0, first);
    icu::UnicodeString tail(s, first);
    std::string out;
    return (head.toUpper(icu::Locale("tr")) + tail).toUTF8String(out);
}

bool HasLetter(const std::string& text) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
        if (u_isalpha(s.char32At(i)))
            return true;
    }
    return false;
}

// Whether a text holds a form that only upside-down writes (of a letter or a digit, beyond
// ASCII): without one, a turned line cannot be told from a plain one.
bool HasTurnedForm(const std::string& text) {
    const auto& upside = *std::find_if(textconv::kLetterForms.begin(), textconv::kLetterForms.end(),
                                       [](const auto& f) { return f.reversesLines; });
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
        for (char c = '0'; c <= 'z'; ++c) {
            const char32_t form = upside.forms[static_cast<unsigned char>(c)];
            if (std::isalnum(static_cast<unsigned char>(c)) && form >= 0x80 &&
                form == static_cast<char32_t>(s.char32At(i)))
                return true;
        }
    }
    return false;
}

// Whether glyph's only mark on a word is the ? of a final p, which reads as a question.
bool OnlyAQuestion(const std::string& style, const std::string& w) {
    if (style != "glyph" || w.empty() || w.back() != 'p')
        return false;
    const std::string rest = w.substr(0, w.size() - 1);
    return style_run::Run("glyph", rest).text == rest;
}

std::string AsciiUpper(std::string text) {
    textconv::ToUpperAscii(text);
    return text;
}

// plain(style(w)) == w for every word, in lower case, in UPPER case, and Capitalized for the
// styles that keep a capital's own form. The losses follow from rules, not from a list:
// - a word that a table turns into no letter at all (digits and signs) reads as a number and
//   stays as it is;
// - a word that the glyph table ends with ? (for p) and shows no other sign reads as a question;
// - a word that upside-down writes without any of its own turned forms (only letters without
//   one, such as "sos" or "İÇİN") cannot be told from plain text: it stays;
// - the styles that Unicode has only in capitals give capitals back;
// - the tables give a capital and a small letter one sign, so Capitalized is not asked of them.
TEST(Plain, UndoesEveryStyleForEveryWord) {
    std::vector<std::string> styles = {"glyph", "digit"};
    for (const textconv::LetterForm& form : textconv::kLetterForms)
        styles.emplace_back(form.name);
    const std::vector<std::string> words = Words();
    ASSERT_GT(words.size(), 300u);
    for (const std::string& style : styles) {
        const bool table = style == "glyph" || style == "digit";
        const auto form = std::find_if(textconv::kLetterForms.begin(), textconv::kLetterForms.end(),
                                       [&](const auto& f) { return f.name == style; });
        const bool capitalsOnly =
            form != textconv::kLetterForms.end() && textconv::CapitalsOnly(*form);
        const bool upsideDown = form != textconv::kLetterForms.end() && form->reversesLines;
        for (const std::string& word : words) {
            std::vector<std::string> shapes = {TurkishLower(word), TurkishUpper(word)};
            if (!table)
                shapes.push_back(Capitalized(word));
            for (const std::string& w : shapes) {
                const std::string styled = style_run::Run(style, w).text;
                std::string expected = capitalsOnly ? AsciiUpper(w) : w;
                if (table && !HasLetter(styled))
                    expected = styled;
                if (OnlyAQuestion(style, w))
                    expected = styled;
                if (upsideDown && !HasTurnedForm(styled))
                    expected = styled;
                EXPECT_EQ(style_run::Run("plain", styled).text, expected)
                    << style << " of " << w << " is " << styled;
            }
        }
    }
}

// A sentence of them, several styles in one text, lines kept.
TEST(Plain, UndoesStylesInRunningText) {
    const std::string text = "Çalışkan öğrenciler İzmir'e 2026'da gitti, 4 elma aldı.\n"
                             "The quick brown fox, 3.5 times.\r\n";
    for (const char* style : {"glyph", "digit", "bold", "script", "small-caps", "upside-down",
                              "strike-through", "full-width", "bold,underline"}) {
        const std::string styled = style_run::Run(style, text).text;
        const std::string back = RunEveryWay("plain", styled).text;
        // Words the tables turn into digits alone stay digits ("e" is "3").
        if (std::string(style) == "digit") {
            EXPECT_EQ(back, "Çalışkan öğrenciler İzmir'3 2026'da gitti, 4 elma aldı.\n"
                            "The quick brown fox, 3.5 times.\r\n")
                << styled;
        } else {
            EXPECT_EQ(back, text) << style << ": " << styled;
        }
    }
}

struct Case {
    const char* what;
    std::string in, out;
    Counts counts;
};

const Case kCases[] = {
    {"glyph in small letters", "§ëñ", "sen", {3, 3, 0}},
    {"glyph in capitals", "§ÊÑ", "SEN", {3, 3, 0}},
    {"a two-way sign takes the case after it", "H4ck", "Hack", {4, 1, 3}},
    {"or before it at the end", "H4CK3R", "HACKER", {6, 2, 4}},
    {"leet", "|33t h4x0r", "leet haxor", {10, 5, 5}},
    {"Turkish with glyph", "¢â|ı$kâñ", "çalışkan", {8, 6, 2}},
    {"Turkish capitals with digits", "İ5T4N8UL", "İSTANBUL", {8, 3, 5}},
    {"numbers stay",
     "2026 4 elma 3.5 1.000 2026'da %50 $5 100$",
     "2026 4 elma 3.5 1.000 2026'da %50 $5 100$",
     {41, 0, 41}},
    {"ASCII signs alone are no evidence", "Ne? a|b a?b", "Ne? a|b a?b", {11, 0, 11}},
    {"a dollar or a bar of a shell or a pattern stays",
     "$HOME $x gz|bz2 -W|--show",
     "$HOME $x gz|bz2 -W|--show",
     {25, 0, 25}},
    {"a dollar or a bar in a word is its letter beside a letter beyond ASCII, or between letters",
     "kı$ yı| mut|u",
     "kış yıl mutlu",
     {13, 3, 10}},
    {"a look-alike text put in the other case",
     "§ËÑ TËXT HÂ©K hâ©k",
     "SEN TEXT HACK hack",
     {18, 8, 10}},
    {"a word in a letter form is not also a table's", "𝐠𝐳|𝐛𝐳𝟐", "gz|bz2", {6, 5, 1}},
    {"a question mark that ends a word asks", "Why? tı? g|y?h", "Why? tı? glyph", {14, 2, 12}},
    {"a letter the table replaces keeps the word",
     "H2O Noël façade yılında señor",
     "H2O Noël façade yılında señor",
     {29, 0, 29}},
    {"Turkish letters stay", "çğıİöşü ÇĞIÖŞÜ", "çğıİöşü ÇĞIÖŞÜ", {14, 0, 14}},
    {"a Cyrillic look-alike in a Latin word", "pаypal", "paypal", {6, 1, 5}},
    {"a Cyrillic capital I", "\u0406stanbul", "Istanbul", {8, 1, 7}},
    {"a word of another script stays", "слово Москва ΑΒΓ", "слово Москва ΑΒΓ", {16, 0, 16}},
    {"letter forms", "𝐕𝐚𝐝𝐨 ℌ𝔞𝔠𝔨 🅰🅱 ⓐ ＡＢ ᴀʙ ᵃᵇ", "Vado Hack AB a AB ab ab", {23, 17, 6}},
    {"strike-through and underline marks go", "a̶ç̶1̶ x̲", "aç1 x", {9, 4, 5}},
    {"other marks stay", "e\u0301 n\u0303", "e\u0301 n\u0303", {5, 0, 5}},
    {"a mark not after a letter stays", "- \u0336", "- \u0336", {3, 0, 3}},
    {"an upside-down line", "¡oꞁꞁǝɥ\r\nplain\n", "hello!\r\nplain\n", {14, 5, 9}},
    {"turned forms beside letters they never leave stay", "ɐ abc", "ɐ abc", {5, 0, 5}},
    {"invalid bytes pass",
     "\xFF𝐚\xC3 \xE2\x82",
     "\xFF"
     "a\xC3 \xE2\x82",
     {6, 1, 5}},
    {"a word without a form in a line of forms is still a table's", "𝐤ı$ ı$", "kı$ ış", {6, 2, 4}},
    {"a sign of a table beside forms", "𝐚 Ñ", "a N", {3, 2, 1}},
    {"a form cut short, or written too long, is no form",
     "\xF0\x9D\x90𝐚 \xF0\x82\x93\x90",
     "\xF0\x9D\x90"
     "a \xF0\x82\x93\x90",
     {9, 1, 8}},
    {"a turned form among forms turns the line", "𝐚 ɐ", "a a", {3, 2, 1}},
    {"empty", "", "", {0, 0, 0}},
    {"no line break at the end", "𝐚\n𝐛", "a\nb", {3, 2, 1}},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class PlainCases : public testing::TestWithParam<Case> {};

TEST_P(PlainCases, GiveTheTextAndTheCountsHoweverSliced) {
    const Case& c = GetParam();
    const style_run::Result r = RunEveryWay("plain", c.in);
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.counts, c.counts);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainCases, testing::ValuesIn(kCases));

// A user's one-to-one map comes back too, its longest value first.
TEST(Plain, UndoesTheUsersReversibleStyles) {
    textconv::StyleCatalogue catalogue;
    textconv::UserStyle runik;
    runik.info = {"runik", "Runik", "", textconv::StyleKind::User};
    runik.map = {{"a", "ᚨ"}, {"th", "þ"}, {"e", "ᛖ"}};
    runik.reverse = true;
    textconv::UserStyle oneWay = runik;
    oneWay.info.name = "tek-yon";
    oneWay.map = {{"o", "ᛟ"}};
    oneWay.reverse = false;
    ASSERT_TRUE(catalogue.Add(runik));
    ASSERT_TRUE(catalogue.Add(oneWay));
    const std::string styled = style_run::Run("runik", "the path home", catalogue).text;
    EXPECT_EQ(styled, "þᛖ pᚨþ homᛖ");
    EXPECT_EQ(RunEveryWay("plain", styled + " ᛟ", catalogue).text, "the path home ᛟ");
}

} // namespace
