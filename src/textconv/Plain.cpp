#include "textconv/Plain.h"

#include "textconv/CharMap.h"
#include "textconv/Kernels.h"
#include "textconv/LetterForms.h"
#include "textconv/Tables.h"
#include "textconv/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <unicode/uchar.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unordered_map>

namespace textconv {
namespace {

constexpr char32_t kStrike = 0x0336;
constexpr char32_t kUnderline = 0x0332;

enum : std::uint8_t {
    kChanged = 1,
    kFromForm = 2, // a letter form's way back: a digit from it is a digit, not a table's sign
    kInvalid = 4,  // a byte of no valid sequence, in `c`
    kDropped = 8,
};

struct Unit {
    char32_t c;
    std::uint8_t flags;
};

bool IsLetter(char32_t c) {
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_isalpha(static_cast<UChar32>(c)) != 0;
}

// Case, asked of every letter of a word that a table may have written: mostly ASCII.
bool IsUpper(char32_t c) {
    return c < 0x80 ? c >= 'A' && c <= 'Z' : u_isupper(static_cast<UChar32>(c)) != 0;
}

bool IsLower(char32_t c) {
    return c < 0x80 ? c >= 'a' && c <= 'z' : u_islower(static_cast<UChar32>(c)) != 0;
}

bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

// What a table's sign stands for: one letter, or a small and a capital one.
struct Sign {
    char32_t lower = 0, upper = 0;
};

// By code point, as far as the table's characters go: the tables ask of every character of a
// word.
struct TableBack {
    std::vector<Sign> signs;
    std::vector<bool> replaces; // letters the table itself replaces

    const Sign* FindSign(char32_t c) const {
        return c < signs.size() && signs[c].lower != 0 ? &signs[c] : nullptr;
    }
    bool Replaces(char32_t c) const { return c < replaces.size() && replaces[c]; }
};

TableBack MakeTableBack(const SubstitutionTable& table) {
    TableBack back;
    for (int b = 0; b < 256; ++b) {
        const auto to = table.Lookup(static_cast<unsigned char>(b));
        if (!to)
            continue;
        const char32_t letter = *Cp1254ToUnicode(static_cast<unsigned char>(b));
        const char32_t sign = *Cp1254ToUnicode(*to);
        const std::size_t size = std::max(letter, sign) + 1;
        if (back.signs.size() < size) {
            back.signs.resize(size);
            back.replaces.resize(size);
        }
        back.replaces[letter] = true;
        Sign& s = back.signs[sign];
        if (u_isupper(static_cast<UChar32>(letter)))
            s.upper = letter;
        else
            s.lower = letter;
    }
    for (Sign& s : back.signs) {
        if (s.lower == 0)
            s.lower = s.upper;
        if (s.upper == 0)
            s.upper = s.lower;
    }
    // A look-alike text put in the other case ("TËXT HÂ©K") keeps its signs' other case: a
    // Latin-1 letter that is a sign reads, in its other case, as its letter in that case.
    const std::size_t signs = back.signs.size();
    for (char32_t c = 0x80; c < signs; ++c) {
        const Sign s = back.signs[c];
        if (s.lower == 0 || !IsLetter(c))
            continue;
        const bool upper = u_isupper(static_cast<UChar32>(c));
        const auto other = static_cast<char32_t>(upper ? u_tolower(static_cast<UChar32>(c))
                                                       : u_toupper(static_cast<UChar32>(c)));
        if (other == c || other > 0xFF || (other < signs && back.signs[other].lower != 0))
            continue;
        const auto letter = static_cast<char32_t>(upper ? u_tolower(static_cast<UChar32>(s.lower))
                                                        : u_toupper(static_cast<UChar32>(s.lower)));
        if (back.signs.size() <= other) {
            back.signs.resize(other + 1);
            back.replaces.resize(other + 1);
        }
        back.signs[other] = {letter, letter};
    }
    return back;
}

// Characters to characters, looked up in two steps by pages of 256: every character of a styled
// line is looked up, and the forms sit in a few pages.
class CodeTable {
public:
    // Keeps the first value set for a character.
    void Add(char32_t from, char32_t to) {
        const std::size_t page = from >> 8;
        if (FPageOf.size() <= page)
            FPageOf.resize(page + 1, -1);
        if (FPageOf[page] < 0) {
            FPageOf[page] = static_cast<std::int32_t>(FPages.size());
            FPages.emplace_back();
        }
        char32_t& slot = FPages[static_cast<std::size_t>(FPageOf[page])][from & 0xFF];
        if (slot == 0)
            slot = to;
    }
    // The value of `c`, or 0.
    char32_t Find(char32_t c) const {
        const std::size_t page = c >> 8;
        if (page >= FPageOf.size() || FPageOf[page] < 0)
            return 0;
        return FPages[static_cast<std::size_t>(FPageOf[page])][c & 0xFF];
    }
    bool Contains(char32_t c) const { return Find(c) != 0; }

private:
    std::vector<std::int32_t> FPageOf;
    std::vector<std::array<char32_t, 256>> FPages;
};

constexpr std::uint8_t kDigitReplaces = 1, kGlyphReplaces = 2, kDigitSign = 4, kGlyphSign = 8;

// Everything that does not depend on the user's styles, built once.
struct Data {
    CodeTable formsBack;
    CodeTable upsideBack;
    CodeTable upsideOnly;                    // forms that only upside-down writes
    std::array<bool, 128> upsideForbidden{}; // ASCII letters it never leaves
    TableBack glyph = MakeTableBack(GlyphTable), digit = MakeTableBack(DigitTable);
    // The Mathematical Alphanumeric Symbols' way back, the block most forms are in, for one
    // look-up each; 0 for the block's characters that are no form or only upside-down's.
    static constexpr char32_t kMathFirst = 0x1D400, kMathEnd = 0x1D800;
    std::array<char, kMathEnd - kMathFirst> mathBack{};
    // Of each ASCII character, the tables that replace it (kDigitReplaces, kGlyphReplaces) and
    // those that write it (kDigitSign, kGlyphSign).
    std::array<std::uint8_t, 128> asciiRoles{};
    USpoofChecker* spoof = nullptr;
    std::vector<bool> known; // of the Basic Multilingual Plane

    // Whether plain may change a character beyond ASCII, or the words around it.
    bool Known(char32_t c) const {
        if (c < known.size())
            return known[c];
        return formsBack.Contains(c) || upsideBack.Contains(c) || IsForeignLetter(c);
    }

    static bool IsForeignLetter(char32_t c) {
        if (c < 0x370 || !IsLetter(c))
            return false;
        UErrorCode error = U_ZERO_ERROR;
        return uscript_getScript(static_cast<UChar32>(c), &error) != USCRIPT_LATIN;
    }

    Data() {
        for (const LetterForm& style : kLetterForms) {
            if (style.markAfter != 0)
                continue;
            for (char32_t c = 0; c < 0x80; ++c) {
                const char32_t form = style.forms[c];
                if (form == 0)
                    continue;
                if (style.reversesLines) {
                    upsideBack.Add(form, c);
                    if (form >= 0x80 && (IsLetter(c) || IsAsciiDigit(c)))
                        upsideOnly.Add(form, 1);
                } else {
                    // Capitals come first, so the capital-only styles come back as capitals.
                    if (form >= 0x80)
                        formsBack.Add(form, c);
                }
            }
        }
        const LetterForm& upside =
            *std::find_if(kLetterForms.begin(), kLetterForms.end(),
                          [](const LetterForm& s) { return s.reversesLines; });
        for (char32_t c = 0; c < 0x80; ++c) {
            const bool changed = upside.forms[c] != 0 && upside.forms[c] != c;
            upsideForbidden[c] = IsLetter(c) && changed && !upsideBack.Contains(c);
        }
        for (char32_t c = 0; c < 0x80; ++c) {
            if (IsLetter(c))
                asciiRoles[c] = (digit.Replaces(c) ? kDigitReplaces : 0) |
                                (glyph.Replaces(c) ? kGlyphReplaces : 0);
            asciiRoles[c] |= static_cast<std::uint8_t>((digit.FindSign(c) ? kDigitSign : 0) |
                                                       (glyph.FindSign(c) ? kGlyphSign : 0));
        }
        for (char32_t c = kMathFirst; c < kMathEnd; ++c) {
            if (!upsideOnly.Contains(c))
                mathBack[c - kMathFirst] = static_cast<char>(formsBack.Find(c));
        }
        known.assign(0x10000, false);
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            known[c] = formsBack.Contains(c) || upsideBack.Contains(c) || glyph.FindSign(c) ||
                       digit.FindSign(c) || c == 0x0336 || c == 0x0332 || IsForeignLetter(c);
        }
        UErrorCode error = U_ZERO_ERROR;
        spoof = uspoof_open(&error);
        uspoof_setChecks(spoof, USPOOF_CONFUSABLE, &error);
        if (U_FAILURE(error))
            spoof = nullptr;
    }
};

const Data& Shared() {
    static const Data data;
    return data;
}

// The bytes of an ASCII word that the tables may have written: letters, digits, `$`, `|`, `?`.
constexpr std::array<bool, 256> kAsciiWord = [] {
    std::array<bool, 256> word{};
    for (int b = 0; b < 128; ++b)
        word[b] = (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') || b == '$' ||
                  b == '|' || b == '?';
    return word;
}();

// What a byte may tell of a line: an ASCII sign of the tables, or a character beyond ASCII.
constexpr unsigned kAsciiSign = 1, kBeyondAscii = 2;
constexpr std::array<unsigned char, 256> kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int b = '0'; b <= '9'; ++b)
        kinds[b] = kAsciiSign;
    kinds['$'] = kinds['|'] = kinds['?'] = kAsciiSign;
    for (int b = 0x80; b < 0x100; ++b)
        kinds[b] = kBeyondAscii;
    return kinds;
}();

// Whether `text` has a byte beyond ASCII.
bool BeyondAscii(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + 16 <= text.size(); at += 16) {
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at))) != 0)
            return true;
    }
#endif
    for (; at < text.size(); ++at) {
        if (p[at] & 0x80)
            return true;
    }
    return false;
}

// What the bytes of `text` may tell, as kByteKinds, together.
unsigned KindsOf(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    unsigned kinds = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
    const __m128i digitLimit = _mm_set1_epi8(static_cast<char>(0x80 + 10));
    const __m128i dollar = _mm_set1_epi8('$'), bar = _mm_set1_epi8('|'),
                  question = _mm_set1_epi8('?');
    __m128i beyond = _mm_setzero_si128(), signs = _mm_setzero_si128();
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        beyond = _mm_or_si128(beyond, v);
        signs = _mm_or_si128(
            signs, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dollar), _mm_cmpeq_epi8(v, bar)),
                                _mm_or_si128(_mm_cmpeq_epi8(v, question),
                                             _mm_cmplt_epi8(_mm_add_epi8(v, shift), digitLimit))));
    }
    kinds |= _mm_movemask_epi8(beyond) != 0 ? kBeyondAscii : 0;
    kinds |= _mm_movemask_epi8(signs) != 0 ? kAsciiSign : 0;
#endif
    for (; at < text.size(); ++at)
        kinds |= kByteKinds[p[at]];
    return kinds;
}

bool IsTableSign(const Data& d, char32_t c) {
    return d.glyph.FindSign(c) != nullptr || d.digit.FindSign(c) != nullptr;
}

// A question mark that ends a word ends a question far more often than it stands for a p.
bool IsEvidence(const std::vector<Unit>& units, std::size_t i, std::size_t end) {
    return units[i].c != '?' || i + 1 < end;
}

// A dollar sign or a bar in a word of ASCII letters is more often a shell's or a pattern's
// ("$HOME", "gz|bz2", "-W|--show") than a ş or an l: it is the letter in a word with a letter
// beyond ASCII ("kı$", "yı|"), or between two letters in a word without other digits ("mut|u").
bool IsWeakEvidence(char32_t c) {
    return c == '$' || c == '|';
}

bool BetweenLetters(const std::vector<Unit>& units, std::size_t i, std::size_t begin,
                    std::size_t end) {
    return i > begin && i + 1 < end && IsLetter(units[i - 1].c) && IsLetter(units[i + 1].c);
}

// Undoes `table` in the word [begin, end) when the word shows it; gives whether it did.
// `strong`: only a sign that the other table lacks is evidence (| is both tables' l).
// Room for UndoTable's lists, kept from word to word.
struct UndoRoom {
    std::vector<std::size_t> twoWay, oneWay;
    std::vector<std::pair<std::size_t, char32_t>> resolved;
};

bool UndoTable(const TableBack& table, UndoRoom& room, std::vector<Unit>& units, std::size_t begin,
               std::size_t end, bool strong) {
    bool letter = false, evidence = false, beyondAscii = false, otherDigit = false;
    bool weakEvidence = false, weakBetweenLetters = false;
    for (std::size_t i = begin; i < end; ++i) {
        const Unit& u = units[i];
        if (u.flags & (kInvalid | kDropped))
            continue;
        // A word in a letter-form style has its own undo; styles are not written one on another.
        if (u.flags & kFromForm)
            return false;
        const bool sign = table.FindSign(u.c) != nullptr;
        if (sign && IsEvidence(units, i, end) && (!strong || u.c != '|')) {
            if (!IsWeakEvidence(u.c)) {
                evidence = true;
            } else {
                weakEvidence = true;
                weakBetweenLetters = weakBetweenLetters || BetweenLetters(units, i, begin, end);
            }
        }
        otherDigit = otherDigit || (!sign && IsAsciiDigit(u.c));
        if (IsLetter(u.c)) {
            letter = true;
            beyondAscii = beyondAscii || u.c >= 0x80;
            if (table.Replaces(u.c))
                return false;
        }
    }
    if (weakEvidence && (beyondAscii || (weakBetweenLetters && !otherDigit)))
        evidence = true;
    if (!letter || !evidence)
        return false;
    // Signs of one letter first, then those of two take the case of a letter beside them.
    std::vector<std::size_t>& twoWay = room.twoWay;
    std::vector<std::size_t>& oneWay = room.oneWay;
    twoWay.clear();
    oneWay.clear();
    for (std::size_t i = begin; i < end; ++i) {
        Unit& u = units[i];
        if (u.flags & (kInvalid | kDropped | kFromForm))
            continue;
        const Sign* found = table.FindSign(u.c);
        if (found == nullptr)
            continue;
        if (found->lower == found->upper) {
            u.c = found->lower;
            u.flags |= kChanged;
            oneWay.push_back(i);
        } else {
            twoWay.push_back(i);
        }
    }
    const auto cased = [&](std::size_t i) {
        const Unit& u = units[i];
        if (u.flags & (kInvalid | kDropped))
            return 0;
        if (std::find(twoWay.begin(), twoWay.end(), i) != twoWay.end())
            return 0;
        if (IsUpper(u.c))
            return 2;
        if (IsLower(u.c))
            return 1;
        return 0;
    };
    std::vector<std::pair<std::size_t, char32_t>>& resolved = room.resolved;
    resolved.clear();
    for (const std::size_t i : twoWay) {
        int c = 0;
        for (std::size_t j = i + 1; j < end && c == 0; ++j)
            c = cased(j);
        for (std::size_t j = i; j > begin && c == 0; --j)
            c = cased(j - 1);
        const Sign& s = *table.FindSign(units[i].c);
        resolved.emplace_back(i, c == 2 ? s.upper : s.lower);
    }
    for (const auto& [i, letterOf] : resolved) {
        units[i].c = letterOf;
        units[i].flags |= kChanged;
    }
    // A sign of one letter between letters of the other case was put in their case with them
    // ("HÂ©K"); at a word's edge it keeps its own, as a capital that starts a word does.
    const auto caseOf = [&](std::size_t i) {
        return IsUpper(units[i].c) ? 2 : IsLower(units[i].c) ? 1 : 0;
    };
    for (const std::size_t i : oneWay) {
        int before = 0, after = 0;
        for (std::size_t j = i; j > begin && before == 0; --j)
            before = caseOf(j - 1);
        for (std::size_t j = i + 1; j < end && after == 0; ++j)
            after = caseOf(j);
        const int own = caseOf(i);
        if (own != 0 && before != 0 && before == after && before != own)
            units[i].c =
                static_cast<char32_t>(before == 2 ? u_toupper(static_cast<UChar32>(units[i].c))
                                                  : u_tolower(static_cast<UChar32>(units[i].c)));
    }
    return true;
}

class PlainConverter final : public LineConverter {
public:
    explicit PlainConverter(std::vector<std::shared_ptr<const CharMap>> userReversed)
        : FData(&Shared()), FUser(std::move(userReversed)) {}

private:
    Counts LastLine(std::string_view line, std::string& out) override { return Line(line, out); }

    // Stretches where no byte could matter are copied at once, and so are ASCII words that
    // stay as they are: only the words that change, and the lines with a character beyond
    // ASCII, are written on their own.
    Counts Lines(std::string_view text, std::string& out) override {
        Counts lines;
        std::uint64_t lineBytes = 0, wordsReplaced = 0;
        std::size_t copied = 0, at = 0, asciiLineEnd = 0;
        while (at < text.size()) {
            const std::size_t hit = FUser.empty() ? FindWordToLookAt(text, at) : at;
            if (hit == text.size())
                break;
            if (hit >= asciiLineEnd) {
                std::size_t begin = text.rfind('\n', hit);
                begin = begin == std::string_view::npos || begin < at ? at : begin + 1;
                const std::size_t end = text.find('\n', hit) + 1; // the text ends with a break
                if (!FUser.empty() || BeyondAscii(text.substr(hit, end - hit))) {
                    out.append(text.substr(copied, begin - copied));
                    lines += Line(text.substr(begin, end - begin), out);
                    lineBytes += end - begin;
                    copied = at = end;
                    continue;
                }
                asciiLineEnd = end;
            }
            std::size_t begin = hit, end = hit + 1;
            while (begin > at && InWord(static_cast<unsigned char>(text[begin - 1])))
                --begin;
            while (end < asciiLineEnd && InWord(static_cast<unsigned char>(text[end])))
                ++end;
            if (const std::uint64_t replaced = UndoAsciiWord(text.substr(begin, end - begin))) {
                out.append(text.substr(copied, begin - copied));
                out.append(FWord);
                copied = end;
                wordsReplaced += replaced;
            }
            at = end;
        }
        out.append(text.substr(copied));
        const std::uint64_t total = text.size() - lineBytes + lines.total;
        const std::uint64_t replaced = wordsReplaced + lines.replaced;
        return {total, replaced, total - replaced};
    }

    // From `from`, the first byte beyond ASCII or of a word that the tables may have marked:
    // a digit next to a letter, `$` or `|`, or a `?` that a word goes on after. A word of
    // those that has letters has one such byte, so the lines before it read the same in
    // plain; numbers and questions pass without a look.
    static std::size_t FindWordToLookAt(std::string_view text, std::size_t from) {
        static const detail::Kernel& kernel = detail::ChosenKernel();
        return kernel.findMarked(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                 from);
    }

    // One line with its break, if any.
    Counts Line(std::string_view line, std::string& out) {
        if (line.empty())
            return {};
        std::uint64_t userReplaced = 0;
        std::string mapped;
        if (!FUser.empty()) {
            const std::uint64_t total = CountCharacters(line);
            std::string_view text = line;
            for (const auto& map : FUser) {
                Counts c;
                mapped.clear();
                map->Convert(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true,
                             mapped, c);
                userReplaced += c.replaced;
                FScratch.swap(mapped);
                text = FScratch;
            }
            Counts rest = Rest(text, out);
            rest.replaced = std::min(total, rest.replaced + userReplaced);
            return {total, rest.replaced, total - rest.replaced};
        }
        return Rest(line, out);
    }

    Counts Rest(std::string_view line, std::string& out) {
        // Most lines beyond ASCII in look-alike text are in one of the forms; the others
        // leave this at their first ASCII letter or character that plain knows.
        if (const auto counts = FormsOnlyLine(line, BodyOf(line), out))
            return *counts;
        const unsigned kinds = KindsOf(line);
        if (kinds == 0 || (kinds == kBeyondAscii && !AnyKnown(line))) {
            out.append(line);
            const std::uint64_t n = kinds == 0 ? line.size() : CountCharacters(line);
            return {n, 0, n};
        }
        if (kinds == kAsciiSign)
            return AsciiLine(line, out);
        return AnyLine(line, out);
    }

    // Whether a line holds a character beyond ASCII that plain knows.
    bool AnyKnown(std::string_view line) const {
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        for (std::size_t at = 0; at < line.size();) {
            if (p[at] < 0x80) {
                ++at;
                continue;
            }
            char32_t c;
            const int len = utf8::Decode(p + at, line.size() - at, c);
            if (len <= 0) {
                ++at;
                continue;
            }
            if (FData->Known(c))
                return true;
            at += static_cast<std::size_t>(len);
        }
        return false;
    }

    // Only the tables can have left marks in ASCII, and only in the words with one of their
    // ASCII signs: those are looked at, the rest is copied.
    Counts AsciiLine(std::string_view line, std::string& out) {
        std::uint64_t replaced = 0;
        std::size_t copied = 0;
        for (std::size_t at = FindWordToLookAt(line, 0); at < line.size();) {
            std::size_t begin = at, end = at + 1;
            while (begin > 0 && InWord(static_cast<unsigned char>(line[begin - 1])))
                --begin;
            while (end < line.size() && InWord(static_cast<unsigned char>(line[end])))
                ++end;
            if (const std::uint64_t n = UndoAsciiWord(line.substr(begin, end - begin))) {
                out.append(line.substr(copied, begin - copied));
                out.append(FWord);
                copied = end;
                replaced += n;
            }
            at = end < line.size() ? FindWordToLookAt(line, end) : end;
        }
        out.append(line.substr(copied));
        return {line.size(), replaced, line.size() - replaced};
    }

    // The tables undone in a word of ASCII letters, digits and signs, into FWord; gives how
    // many characters changed, and 0 leaves FWord as it was.
    std::uint64_t UndoAsciiWord(std::string_view word) {
        // A table left a word with none of its signs, or with a letter that it replaces, as
        // it leaves most words; one with no letter is a number, and one whose only sign is a
        // question mark that ends it a question.
        std::uint8_t roles = 0;
        bool letters = false;
        for (const char ch : word) {
            roles |= FData->asciiRoles[static_cast<unsigned char>(ch)];
            letters = letters || IsLetter(static_cast<unsigned char>(ch));
        }
        const bool digit = (roles & (kDigitSign | kDigitReplaces)) == kDigitSign;
        const bool glyph = (roles & (kGlyphSign | kGlyphReplaces)) == kGlyphSign;
        const auto evidence = [word] {
            return word.find_first_of("0123456789$|") != std::string_view::npos ||
                   word.substr(0, word.size() - 1).find('?') != std::string_view::npos;
        };
        if (!(digit || glyph) || !letters || !evidence())
            return 0;
        FUnits.clear();
        for (const char ch : word)
            FUnits.push_back({static_cast<unsigned char>(ch), 0});
        UndoTables(0, FUnits.size());
        std::uint64_t replaced = 0;
        for (const Unit& u : FUnits)
            replaced += u.flags & kChanged ? 1 : 0;
        if (replaced != 0) {
            FWord.clear();
            for (const Unit& u : FUnits)
                AppendUtf8(FWord, u.c);
        }
        return replaced;
    }

    static bool InWord(unsigned char b) { return kAsciiWord[b]; }

    void UndoTables(std::size_t begin, std::size_t end) {
        for (const bool strong : {true, false}) {
            if (UndoTable(FData->digit, FUndoRoom, FUnits, begin, end, strong) ||
                UndoTable(FData->glyph, FUndoRoom, FUnits, begin, end, strong))
                return;
        }
    }

    // A line without its break.
    static std::size_t BodyOf(std::string_view line) {
        std::size_t body = line.size();
        if (body > 0 && line[body - 1] == '\n')
            --body;
        if (body > 0 && line[body - 1] == '\r')
            --body;
        return body;
    }

    Counts AnyLine(std::string_view line, std::string& out) {
        // The units of the line, its break apart.
        const std::size_t body = BodyOf(line);
        FUnits.clear();
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        bool foreign = false, upsideOnly = false, upsideForbidden = false;
        for (std::size_t at = 0; at < body;) {
            if (p[at] < 0x80) {
                FUnits.push_back({p[at], 0});
                upsideForbidden = upsideForbidden || FData->upsideForbidden[p[at]];
                ++at;
                continue;
            }
            char32_t c;
            const int len = utf8::Decode(p + at, body - at, c);
            if (len <= 0) {
                FUnits.push_back({p[at], kInvalid});
                ++at;
                continue;
            }
            at += static_cast<std::size_t>(len);
            FUnits.push_back({c, 0});
            upsideOnly = upsideOnly || FData->upsideOnly.Contains(c);
        }
        const std::uint64_t total = FUnits.size() + (line.size() - body);
        const bool turned = upsideOnly && !upsideForbidden;
        if (turned)
            TurnBack();
        for (std::size_t i = 0; i < FUnits.size(); ++i) {
            Unit& u = FUnits[i];
            if (u.flags & kInvalid)
                continue;
            if (u.c < 0x80)
                continue;
            if (const char32_t back = FData->formsBack.Find(u.c); back != 0) {
                u.c = back;
                u.flags |= kChanged | kFromForm;
            } else if ((u.c == kStrike || u.c == kUnderline) && MarkedBase(i)) {
                u.flags |= kDropped;
            } else {
                // Letters of another script left once the forms are back.
                foreign = foreign || (u.c >= 0x370 && IsLetter(u.c));
            }
        }
        if (foreign)
            UndoConfusables();
        for (std::size_t begin = 0; begin < FUnits.size();) {
            std::size_t end = begin;
            while (end < FUnits.size() && InTableWord(FUnits[end]))
                ++end;
            if (end > begin) {
                UndoTables(begin, end);
                begin = end;
            } else {
                ++begin;
            }
        }
        std::uint64_t kept = line.size() - body;
        if (!turned && std::none_of(FUnits.begin(), FUnits.end(), [](const Unit& u) {
                return u.flags & (kChanged | kDropped);
            })) {
            out.append(line);
            return {total, 0, total};
        }
        for (const Unit& u : FUnits) {
            if (u.flags & kDropped)
                continue;
            if (u.flags & kInvalid || u.c < 0x80)
                out += static_cast<char>(u.c);
            else
                AppendUtf8(out, u.c);
            kept += u.flags & kChanged ? 0 : 1;
        }
        out.append(line.substr(body));
        return {total, total - kept, kept};
    }

    // A line in one of the letter forms, as a style writes it: no ASCII letter is left, and
    // every character beyond ASCII is a form other than upside-down's or one that plain never
    // changes. The forms' words have their own way back, and a word without a form can only be
    // a table's with one of their ASCII signs and a letter of those others, so the forms are
    // turned back as they are read. Else nothing is written and the line takes the long way.
    std::optional<Counts> FormsOnlyLine(std::string_view line, std::size_t body, std::string& out) {
        const std::size_t start = out.size();
        const auto* p = reinterpret_cast<const unsigned char*>(line.data());
        // No character grows on its way back.
        out.resize(start + body);
        char* const first = out.data() + start;
        char* to = first;
        std::uint64_t replaced = 0, characters = 0;
        bool sign = false, other = false;
        // Held here: a write through `to` could change any memory, as the compiler sees it.
        const Data& data = *FData;
        const char* const math = data.mathBack.data();
        std::size_t at = 0;
        while (at < body) {
            if (p[at] < 0x80) {
                if (IsLetter(p[at]))
                    break;
                sign = sign || kByteKinds[p[at]] == kAsciiSign;
                *to++ = static_cast<char>(p[at++]);
                ++characters;
                continue;
            }
#if defined(__SSE2__)
            // Four of the block's forms in a row, as a styled word mostly is: one test for them.
            while (body - at >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
                const __m128i fixed = _mm_set1_epi32(static_cast<int>(0xC0F0FFFFu));
                const __m128i want = _mm_set1_epi32(static_cast<int>(0x80909DF0u));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, fixed), want)) != 0xFFFF)
                    break;
                char backs[4];
                for (int k = 0; k < 4; ++k)
                    backs[k] = math[static_cast<std::size_t>((p[at + 4 * k + 2] - 0x90) << 6) |
                                    (p[at + 4 * k + 3] & 0x3Fu)];
                if (backs[0] == 0 || backs[1] == 0 || backs[2] == 0 || backs[3] == 0)
                    break;
                std::memcpy(to, backs, 4);
                to += 4;
                at += 16;
                characters += 4;
                replaced += 4;
            }
            if (at == body || p[at] < 0x80)
                continue;
#endif
            // U+1D400 to U+1D7FF: F0 9D 90-9F 80-BF.
            if (p[at] == 0xF0 && body - at >= 4 && p[at + 1] == 0x9D &&
                static_cast<unsigned>(p[at + 2] - 0x90) < 0x10 && (p[at + 3] & 0xC0) == 0x80) {
                const char back =
                    math[static_cast<std::size_t>((p[at + 2] - 0x90) << 6) | (p[at + 3] & 0x3Fu)];
                if (back != 0) {
                    *to++ = back;
                    ++replaced;
                    ++characters;
                    at += 4;
                    continue;
                }
            }
            char32_t c = 0;
            const int len = DecodeForm(p + at, body - at, c);
            if (len <= 0 || data.upsideOnly.Contains(c))
                break;
            if (const char32_t back = data.formsBack.Find(c); back != 0) {
                *to++ = static_cast<char>(back);
                ++replaced;
            } else if (data.Known(c)) {
                break;
            } else {
                std::memcpy(to, p + at, static_cast<std::size_t>(len));
                to += len;
                other = true;
            }
            ++characters;
            at += static_cast<std::size_t>(len);
        }
        const bool formsOnly = at == body && !(sign && other);
        out.resize(formsOnly ? start + static_cast<std::size_t>(to - first) : start);
        if (!formsOnly)
            return std::nullopt;
        out.append(line.substr(body));
        const std::uint64_t total = characters + (line.size() - body);
        return Counts{total, replaced, total - replaced};
    }

    // A character of two to four bytes, for a look-up among the forms: a sequence that is not
    // UTF-8 gives no character or one that no form is (a surrogate, or beyond Unicode).
    static int DecodeForm(const unsigned char* p, std::size_t avail, char32_t& c) {
        const auto more = [p](int i) { return static_cast<char32_t>(p[i] & 0x3F); };
        if (p[0] >= 0xF0 && avail >= 4) {
            std::uint32_t bytes;
            std::memcpy(&bytes, p, 4);
            // The three bytes after the first continue it.
            constexpr bool little = std::endian::native == std::endian::little;
            constexpr std::uint32_t mask = little ? 0xC0C0C000u : 0x00C0C0C0u;
            constexpr std::uint32_t continued = little ? 0x80808000u : 0x00808080u;
            if ((bytes & mask) != continued)
                return 0;
            c = (static_cast<char32_t>(p[0] & 0x07) << 18) | (more(1) << 12) | (more(2) << 6) |
                more(3);
            return p[0] <= 0xF4 && c >= 0x10000 ? 4 : 0;
        }
        const auto continues = [p](int i) { return (p[i] & 0xC0) == 0x80; };
        if (p[0] >= 0xE0 && p[0] < 0xF0 && avail >= 3 && continues(1) && continues(2)) {
            c = (static_cast<char32_t>(p[0] & 0x0F) << 12) | (more(1) << 6) | more(2);
            return c >= 0x800 ? 3 : 0;
        }
        if (p[0] >= 0xC2 && p[0] < 0xE0 && avail >= 2 && continues(1)) {
            c = (static_cast<char32_t>(p[0] & 0x1F) << 6) | more(1);
            return 2;
        }
        return 0;
    }

    // The base before a run of strike-through and underline marks is a letter or a digit.
    bool MarkedBase(std::size_t i) const {
        while (i > 0) {
            const Unit& u = FUnits[--i];
            if (u.flags & kInvalid)
                return false;
            if (u.c == kStrike || u.c == kUnderline)
                continue;
            return IsLetter(u.c) || u_isdigit(static_cast<UChar32>(u.c));
        }
        return false;
    }

    bool InTableWord(const Unit& u) const {
        if (u.flags & kInvalid)
            return false;
        if (u.flags & kDropped)
            return true;
        if (u.c < 0x80)
            return IsLetter(u.c) || IsAsciiDigit(u.c) || IsTableSign(*FData, u.c);
        return IsLetter(u.c) || IsMark(u.c) || IsTableSign(*FData, u.c);
    }

    // The line backwards by characters, marks after their base, each turned form back.
    void TurnBack() {
        std::vector<Unit> turned;
        turned.reserve(FUnits.size());
        std::size_t end = FUnits.size();
        while (end > 0) {
            std::size_t begin = end - 1;
            while (begin > 0 && !(FUnits[begin].flags & kInvalid) && IsMark(FUnits[begin].c))
                --begin;
            for (std::size_t i = begin; i < end; ++i) {
                Unit u = FUnits[i];
                if (!(u.flags & kInvalid)) {
                    if (const char32_t back = FData->upsideBack.Find(u.c); back != 0) {
                        u.c = back;
                        u.flags |= kChanged;
                    }
                }
                turned.push_back(u);
            }
            end = begin;
        }
        FUnits.swap(turned);
    }

    // Letters of another script that look like Latin ones, inside words otherwise Latin.
    void UndoConfusables() {
        for (std::size_t begin = 0; begin < FUnits.size();) {
            std::size_t end = begin;
            while (end < FUnits.size() && !(FUnits[end].flags & kInvalid) &&
                   (IsLetter(FUnits[end].c) || IsMark(FUnits[end].c)))
                ++end;
            if (end == begin) {
                ++begin;
                continue;
            }
            // Latin letters and look-alikes only: a letter of another script with no Latin
            // look-alike means the word is of that script.
            bool latin = false, other = false, foreign = false;
            for (std::size_t i = begin; i < end && !foreign; ++i) {
                if (!IsLetter(FUnits[i].c))
                    continue;
                if (IsLatin(FUnits[i].c))
                    latin = true;
                else if (LatinLookAlike(FUnits[i].c) != 0)
                    other = true;
                else
                    foreign = true;
            }
            if (foreign)
                latin = false;
            if (latin && other) {
                for (std::size_t i = begin; i < end; ++i) {
                    if (IsLetter(FUnits[i].c) && !IsLatin(FUnits[i].c)) {
                        FUnits[i].c = LatinLookAlike(FUnits[i].c);
                        FUnits[i].flags |= kChanged;
                    }
                }
            }
            begin = end;
        }
    }

    static bool IsLatin(char32_t c) {
        if (c < 0x250)
            return true;
        UErrorCode error = U_ZERO_ERROR;
        return uscript_getScript(static_cast<UChar32>(c), &error) == USCRIPT_LATIN;
    }

    // The one Latin letter that a character is confused with, or 0.
    char32_t LatinLookAlike(char32_t c) {
        if (const auto found = FLookAlikes.find(c); found != FLookAlikes.end())
            return found->second;
        char32_t result = 0;
        if (FData->spoof != nullptr) {
            std::string in;
            AppendUtf8(in, c);
            char skeleton[32];
            UErrorCode error = U_ZERO_ERROR;
            const int32_t n =
                uspoof_getSkeletonUTF8(FData->spoof, 0, in.data(), static_cast<int32_t>(in.size()),
                                       skeleton, sizeof skeleton, &error);
            char32_t s = 0;
            if (U_SUCCESS(error) && n > 0 &&
                utf8::Decode(reinterpret_cast<const unsigned char*>(skeleton),
                             static_cast<std::size_t>(n), s) == n &&
                IsLetter(s) && IsLatin(s)) {
                // The skeletons take l for capital I; a capital stays a capital.
                if (s == 'l' && u_isupper(static_cast<UChar32>(c)))
                    s = 'I';
                result = s;
            }
        }
        FLookAlikes.emplace(c, result);
        return result;
    }

    const Data* FData;
    std::vector<std::shared_ptr<const CharMap>> FUser;
    std::string FScratch;
    std::vector<Unit> FUnits;
    std::string FWord;
    UndoRoom FUndoRoom;
    std::unordered_map<char32_t, char32_t> FLookAlikes;
};

} // namespace

std::unique_ptr<Converter> OpenPlain(std::vector<std::shared_ptr<const CharMap>> userReversed) {
    return std::make_unique<PlainConverter>(std::move(userReversed));
}

} // namespace textconv
