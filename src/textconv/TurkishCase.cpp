/*
 * Changes the case of text by Turkish rules, working in pieces that end at line ends. Upper and
 * lower case shift ASCII directly and hand other lines to ICU one valid run at a time. Title,
 * sentence and swapped case decode a piece into an array and map its characters one by one,
 * looking at their neighbours. Invalid UTF-8 bytes pass through unchanged on every path. The
 * sentence state outlives a piece, so pieces must come in text order, while the array is rebuilt
 * for each.
 */
#include "textconv/TurkishCase.h"

#include "textconv/CharMap.h"
#include "textconv/Utf8.h"

#include <string>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unordered_map>
#include <vector>

namespace textconv {
namespace {

constexpr const char* kLocale = "tr";

// The value fills the low two bits of the cache key in Map, so no more than four members fit.
enum class To { Upper, Lower, Title };

bool IsCased(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED) != 0;
}

bool IsWordCharacter(char32_t c) {
    return u_isalnum(static_cast<UChar32>(c)) || IsMark(c);
}

// Nothing in the class sets FState back, so a converter serves one text: a second would begin in
// the sentence state that the first left.
class CaseConverter final : public LineConverter {
public:
    explicit CaseConverter(CaseChange change) : FChange(change) {}

private:
    Counts Lines(std::string_view lines, std::string& out) override { return Text(lines, out); }
    Counts LastLine(std::string_view line, std::string& out) override { return Text(line, out); }

    // Whole lines, or the text's last one, in pieces of whole lines that stay in the cache.
    Counts Text(std::string_view text, std::string& out) {
        constexpr std::size_t kPiece = 1 << 16;
        Counts counts;
        while (text.size() > kPiece) {
            // The last newline at or before offset 65,536 ends the piece, which is thus at most
            // 65,537 bytes. A longer line is not cut but runs to its own newline or the end of the
            // text, because title case and the final sigma need the neighbours within a line.
            std::size_t end = text.rfind('\n', kPiece);
            end = end == std::string_view::npos ? text.find('\n', kPiece) : end;
            end = end == std::string_view::npos ? text.size() : end + 1;
            counts += Piece(text.substr(0, end), out);
            text.remove_prefix(end);
        }
        return counts += Piece(text, out);
    }

    Counts Piece(std::string_view text, std::string& out) {
        if (FChange != CaseChange::Upper && FChange != CaseChange::Lower)
            return ByCharacter(text, out);
        if (!IsAscii(text)) {
            // Line by line: most lines of most texts are ASCII.
            Counts counts;
            while (!text.empty()) {
                // Without a newline, find gives npos and the minimum takes the last byte instead:
                // for ab, newline, cd the ends are 3 and then 2.
                const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
                const std::string_view line = text.substr(0, end);
                // Piece calls itself one level deep at most, since an ASCII line does not enter
                // this branch again.
                counts += IsAscii(line) ? Piece(line, out) : Whole(line, out);
                text.remove_prefix(end);
            }
            return counts;
        }
        // ASCII shifts, but for the Turkish i and I.
        const bool upper = FChange == CaseChange::Upper;
        const char from = upper ? 'a' : 'A';
        const char special = upper ? 'i' : 'I';
        const std::string_view turned = upper ? "İ" : "ı";
        std::uint64_t replaced = 0;
        std::size_t done = 0;
        out.reserve(out.size() + text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // Bytes that stay as they are wait here and are copied in one go before the next
            // letter or after the loop; done is the first byte not yet written.
            if (c < from || c > from + 25)
                continue;
            out.append(text.substr(done, i - done));
            // Small and capital ASCII letters differ only in bit 0x20, so one flip serves both
            // directions: a is 0x61, A is 0x41.
            if (c == special)
                out.append(turned);
            else
                out += static_cast<char>(c ^ 0x20);
            ++replaced;
            done = i + 1;
        }
        out.append(text.substr(done));
        // In ASCII a byte is a character, so the input size is the total even where i grows to the
        // two bytes of İ.
        return {text.size(), replaced, text.size() - replaced};
    }

    static bool IsAscii(std::string_view text) {
        unsigned char any = 0;
        for (const char c : text)
            any |= static_cast<unsigned char>(c);
        return any < 0x80;
    }

    // ICU over each valid run, which keeps its context (a final sigma, a dot above İ).
    Counts Whole(std::string_view text, std::string& out) {
        Counts counts;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        // The bytes from run up to at are valid and not yet written. Two invalid bytes in a row
        // leave an empty run, which flush passes over.
        std::size_t run = 0, at = 0;
        const auto flush = [&](std::size_t end) {
            if (end > run)
                counts += Icu(text.substr(run, end - run), out);
        };
        while (at < text.size()) {
            char32_t c;
            const int len = utf8::Decode(p + at, text.size() - at, c);
            // A sequence cut short by the end gives a negative length and is handled as an invalid
            // byte too, one byte at a time.
            if (len > 0) {
                at += static_cast<std::size_t>(len);
                continue;
            }
            flush(at);
            out += text[at];
            counts += {1, 0, 1};
            run = ++at;
        }
        flush(at);
        return counts;
    }

    Counts Icu(std::string_view valid, std::string& out) {
        UErrorCode error = U_ZERO_ERROR;
        icu::Edits edits;
        icu::StringByteSink<std::string> sink(&out);
        const icu::StringPiece piece(valid.data(), static_cast<int32_t>(valid.size()));
        if (FChange == CaseChange::Upper)
            icu::CaseMap::utf8ToUpper(kLocale, 0, piece, sink, &edits, error);
        else
            icu::CaseMap::utf8ToLower(kLocale, 0, piece, sink, &edits, error);
        const std::uint64_t total = CountCharacters(valid);
        std::uint64_t replaced = 0;
        // Replaced characters are counted on the source side of each edit, so ß becoming SS counts
        // as one and the total still matches the input.
        for (auto it = edits.getFineChangesIterator(); it.next(error);) {
            if (!it.hasChange())
                continue;
            replaced += CountCharacters(valid.substr(static_cast<std::size_t>(it.sourceIndex()),
                                                     static_cast<std::size_t>(it.oldLength())));
        }
        return {total, replaced, total - replaced};
    }

    // Character by character, each through ICU's full mapping of that character alone, with
    // the state of words and sentences.
    Counts ByCharacter(std::string_view text, std::string& out) {
        FCharacters.clear();
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t at = 0; at < text.size();) {
            char32_t c;
            int len = utf8::Decode(p + at, text.size() - at, c);
            if (len <= 0) {
                // Marks an invalid byte by a low surrogate, 0xFF as 0xDCFF. Decode never yields
                // surrogates, so no real character can be mistaken for one.
                c = 0xDC00 + p[at];
                len = 1;
            }
            FCharacters.push_back({c, at, static_cast<std::size_t>(len)});
            at += static_cast<std::size_t>(len);
        }
        std::uint64_t replaced = 0;
        for (std::size_t i = 0; i < FCharacters.size(); ++i) {
            const auto [c, at, len] = FCharacters[i];
            const std::string_view own = text.substr(at, len);
            if (c >= 0xDC00 && c < 0xDD00) {
                out.append(own);
                // An invalid byte counts as sentence content, so a letter right after it gets no
                // capital.
                FState = State::Inside;
                continue;
            }
            const std::string_view to = Next(i);
            // The view may point at FAscii, which the next ASCII mapping overwrites, so it must be
            // appended before the loop goes on.
            out.append(to);
            replaced += to == own ? 0 : 1;
        }
        return {FCharacters.size(), replaced, FCharacters.size() - replaced};
    }

    // What character i becomes.
    std::string_view Next(std::size_t i) {
        const char32_t c = FCharacters[i].c;
        switch (FChange) {
        case CaseChange::Upper:
            return Map(c, To::Upper);
        case CaseChange::Lower:
            return Lower(i);
        case CaseChange::Swap:
            if (u_isupper(static_cast<UChar32>(c)) || u_istitle(static_cast<UChar32>(c)))
                return Lower(i);
            return u_islower(static_cast<UChar32>(c)) ? Map(c, To::Upper) : Map(c, To::Lower);
        case CaseChange::Title: {
            // A word goes on over marks, digits and an apostrophe between letters.
            const bool inWord = i > 0 && (IsWordCharacter(FCharacters[i - 1].c) ||
                                          (IsApostrophe(FCharacters[i - 1].c) && i > 1 &&
                                           IsWordCharacter(FCharacters[i - 2].c)));
            // In Ali'nin the second n follows an apostrophe with a letter before it and stays
            // small; in a quoted 'ali' after a space the a has no such letter and becomes A.
            return inWord ? Lower(i) : Map(c, To::Title);
        }
        case CaseChange::Sentence:
            return Sentence(i);
        }
        return Map(c, To::Lower);
    }

    static bool IsApostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

    // A sentence begins the text and follows a full stop, a question or an exclamation mark
    // (and any closing quotes or brackets) and white space.
    std::string_view Sentence(std::size_t i) {
        const char32_t c = FCharacters[i].c;
        // A stop alone begins nothing: in 3.5 the 5 follows at once and sets the state back to
        // Inside.
        if (c == '.' || c == '!' || c == '?' || c == 0x2026) {
            FState = State::Stop;
            return Map(c, To::Lower);
        }
        // White space matters only after a stop, so a line break within a sentence brings no
        // capital.
        if (u_isspace(static_cast<UChar32>(c))) {
            if (FState == State::Stop)
                FState = State::Start;
            return Map(c, To::Lower);
        }
        if (FState == State::Stop) {
            // Closing marks keep the stop pending: in "bitti.) sonra" the bracket leaves Stop, the
            // space gives Start, and the s becomes S.
            const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
            if (type != U_END_PUNCTUATION && type != U_FINAL_PUNCTUATION && c != '"' && c != '\'')
                FState = State::Inside;
            return Map(c, To::Lower);
        }
        // Other signs leave Start in place, so (evet becomes (Evet, while a digit uses the
        // beginning up and "3 elma" keeps its small e.
        if (FState == State::Start && u_isalpha(static_cast<UChar32>(c))) {
            FState = State::Inside;
            return Map(c, To::Upper);
        }
        if (FState == State::Start && u_isdigit(static_cast<UChar32>(c)))
            FState = State::Inside;
        return Lower(i);
    }

    // Lower case, a capital sigma at a word's end becoming the final one.
    std::string_view Lower(std::size_t i) {
        const char32_t c = FCharacters[i].c;
        // Characters are mapped alone, so ICU cannot see the word and the rule is applied here:
        // ΟΔΟΣ ends in ς, but a Σ with no cased letter before it, or with one after it, gives σ.
        // Marks on either side are skipped.
        if (c == 0x03A3) {
            std::size_t before = i;
            while (before > 0 && IsMark(FCharacters[before - 1].c))
                --before;
            std::size_t after = i + 1;
            while (after < FCharacters.size() && IsMark(FCharacters[after].c))
                ++after;
            const bool final = before > 0 && IsCased(FCharacters[before - 1].c) &&
                               !(after < FCharacters.size() && IsCased(FCharacters[after].c));
            return final ? "ς" : "σ";
        }
        return Map(c, To::Lower);
    }

    std::string_view Map(char32_t c, To to) {
        if (c < 0x80) {
            // The Turkish i and I; the rest of ASCII shifts.
            if (to == To::Lower) {
                if (c == 'I')
                    return "ı";
                FAscii = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            } else {
                if (c == 'i')
                    return "İ";
                FAscii = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            }
            return {&FAscii, 1};
        }
        // Each pair of character and target has its own key: ç (0xE7) gives 924 for upper, 925 for
        // lower and 926 for title.
        const std::uint64_t key = std::uint64_t{c} << 2 | static_cast<std::uint64_t>(to);
        auto found = FCache.find(key);
        if (found == FCache.end()) {
            icu::UnicodeString s(static_cast<UChar32>(c));
            const icu::Locale turkish(kLocale);
            if (to == To::Upper)
                s.toUpper(turkish);
            else if (to == To::Lower)
                s.toLower(turkish);
            else
                s.toTitle(nullptr, turkish);
            std::string mapped;
            s.toUTF8String(mapped);
            found = FCache.emplace(key, std::move(mapped)).first;
        }
        // Views into the cache outlast later insertions, since an unordered_map does not move its
        // elements when it grows and nothing is erased here.
        return found->second;
    }

    // Offsets count from the start of the current piece and mean nothing once ByCharacter returns.
    struct Character {
        char32_t c;
        std::size_t at, len;
    };
    // Start waits for the first letter of a sentence, Inside is within one, and Stop has seen the
    // closing mark but not yet the white space.
    enum class State { Start, Inside, Stop };

    CaseChange FChange;
    std::vector<Character> FCharacters;
    std::unordered_map<std::uint64_t, std::string> FCache;
    char FAscii = 0;
    State FState = State::Start;
};

} // namespace

std::unique_ptr<Converter> OpenCaseChange(CaseChange change) {
    return std::make_unique<CaseConverter>(change);
}

} // namespace textconv
