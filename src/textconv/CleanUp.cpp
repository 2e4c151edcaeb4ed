#include "textconv/CleanUp.h"

#include "textconv/CharMap.h"
#include "textconv/Utf8.h"

#include <array>
#include <string>
#include <unicode/uchar.h>

namespace textconv {
namespace {

constexpr char32_t kStray = 0xDC00; // + the byte: a byte of no valid sequence

// ASCII bytes that a step passes as they are once a character of them has gone through it.
using PlainBytes = std::array<bool, 256>;

// Calls f(c, bytes) for each character that the slice completes; an unfinished sequence at its
// end waits in `held` for the next slice, or ends as stray bytes when `final`. After a byte of
// `plain`, the plain bytes that follow it go to rest(bytes) at once.
template <class F, class Rest>
void ForEachCharacter(std::string& held, std::string_view chunk, bool final,
                      const PlainBytes& plain, F&& f, Rest&& rest) {
    const auto step = [&](std::string_view text, bool last) -> std::size_t {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        std::size_t at = 0;
        while (at < text.size()) {
            if (plain[p[at]]) {
                std::size_t end = at + 1;
                while (end < text.size() && plain[p[end]])
                    ++end;
                f(static_cast<char32_t>(p[at]), text.substr(at, 1));
                if (end > at + 1)
                    rest(text.substr(at + 1, end - at - 1));
                at = end;
                continue;
            }
            char32_t c;
            int len = utf8::Decode(p + at, text.size() - at, c);
            if (len == utf8::kUnfinished && !last)
                break;
            if (len <= 0) {
                c = kStray + p[at];
                len = 1;
            }
            f(c, text.substr(at, static_cast<std::size_t>(len)));
            at += static_cast<std::size_t>(len);
        }
        return at;
    };
    if (!held.empty()) {
        // At most three more bytes finish the held sequence or show it invalid.
        std::size_t taken = 0;
        while (taken < chunk.size() && taken < 3) {
            held += chunk[taken++];
            char32_t c;
            if (utf8::Decode(reinterpret_cast<const unsigned char*>(held.data()), held.size(), c) !=
                utf8::kUnfinished)
                break;
        }
        const std::size_t used = step(held, final && taken == chunk.size());
        const std::size_t left = held.size() - used;
        if (left > taken) {
            // Still unfinished, and the slice is spent.
            held.erase(0, used);
            return;
        }
        // What is left came from the slice: it goes on with the rest of it.
        held.clear();
        chunk.remove_prefix(taken - left);
    }
    const std::size_t used = step(chunk, final);
    held.assign(chunk.substr(used));
}

bool IsBlank(char32_t c) {
    if (c < 0x80)
        return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
    return c < kStray && (c == 0xA0 || u_isUWhiteSpace(static_cast<UChar32>(c))) && c != 0x2028 &&
           c != 0x2029 && c != 0x85;
}

// A character's bytes; most are one.
void Append(std::string& out, std::string_view bytes) {
    if (bytes.size() == 1)
        out += bytes[0];
    else
        out.append(bytes);
}

bool IsBreak(char32_t c) {
    return c == '\n' || c == 0x2028 || c == 0x2029 || c == 0x85;
}

constexpr PlainBytes kNothingPlain{};

// For trim: ASCII that is neither white space nor a break.
constexpr PlainBytes kTrimPlain = [] {
    PlainBytes plain{};
    for (int b = 0; b < 0x80; ++b)
        plain[b] = b != ' ' && b != '\t' && b != '\v' && b != '\f' && b != '\r' && b != '\n';
    return plain;
}();

// For single-line: ASCII that is no break, blank or hyphen.
constexpr PlainBytes kSingleLinePlain = [] {
    PlainBytes plain{};
    for (int b = 0; b < 0x80; ++b)
        plain[b] = b != '\r' && b != '\n' && b != ' ' && b != '\t' && b != '-';
    return plain;
}();

class TrimConverter final : public Converter {
public:
    Counts Feed(std::string_view chunk, std::string& out) override {
        return Run(chunk, out, false);
    }
    Counts Finish(std::string& out) override {
        Counts counts = Run({}, out, true);
        // The white space after the last character goes too.
        counts += Dropped(FPendingCharacters);
        FPending.clear();
        FPendingCharacters = 0;
        FPendingBreak = false;
        return counts;
    }

private:
    static Counts Dropped(std::uint64_t n) { return {n, n, 0}; }

    Counts Run(std::string_view chunk, std::string& out, bool final) {
        Counts counts;
        const auto rest = [&](std::string_view bytes) {
            out.append(bytes);
            counts += {bytes.size(), 0, bytes.size()};
        };
        ForEachCharacter(
            FHeld, chunk, final, kTrimPlain,
            [&](char32_t c, std::string_view bytes) {
                if (IsBlank(c) || IsBreak(c)) {
                    FPending.append(bytes);
                    ++FPendingCharacters;
                    FPendingBreak = FPendingBreak || IsBreak(c);
                    return;
                }
                if (!FStarted) {
                    counts += Dropped(FPendingCharacters);
                    FStarted = true;
                } else if (FPendingBreak) {
                    counts += Flush(out);
                } else {
                    // Blanks inside a line stay.
                    out.append(FPending);
                    counts += {FPendingCharacters, 0, FPendingCharacters};
                }
                FPending.clear();
                FPendingCharacters = 0;
                FPendingBreak = false;
                Append(out, bytes);
                counts += {1, 0, 1};
            },
            rest);
        return counts;
    }

    // The pending white space inside the text: each line's trailing blanks go, the breaks and
    // the next line's indentation stay.
    Counts Flush(std::string& out) {
        Counts counts;
        std::string line;
        std::uint64_t lineCharacters = 0;
        ForEachCharacter(
            FScratch, FPending, true, kNothingPlain,
            [&](char32_t c, std::string_view bytes) {
                if (!IsBreak(c)) {
                    line.append(bytes);
                    ++lineCharacters;
                    return;
                }
                // A carriage return just before the break is part of it.
                const bool cr = !line.empty() && line.back() == '\r';
                counts += Dropped(lineCharacters - (cr ? 1 : 0));
                if (cr) {
                    out += '\r';
                    counts += {1, 0, 1};
                }
                out.append(bytes);
                counts += {1, 0, 1};
                line.clear();
                lineCharacters = 0;
            },
            [](std::string_view) {});
        out.append(line);
        counts += {lineCharacters, 0, lineCharacters};
        return counts;
    }

    bool FStarted = false;
    std::string FHeld, FPending, FScratch;
    std::uint64_t FPendingCharacters = 0;
    bool FPendingBreak = false;
};

class SingleLineConverter final : public Converter {
public:
    Counts Feed(std::string_view chunk, std::string& out) override {
        return Run(chunk, out, false);
    }
    Counts Finish(std::string& out) override {
        Counts counts = Run({}, out, true);
        // Breaks at the very end go; a hyphen stays.
        if (FHyphen) {
            out += '-';
            counts += {1, 0, 1};
        }
        counts += {FBreaks + FIndentCharacters, FBreaks + FIndentCharacters, 0};
        FHyphen = false;
        FBreaks = FIndentCharacters = 0;
        FIndent.clear();
        return counts;
    }

private:
    Counts Run(std::string_view chunk, std::string& out, bool final) {
        Counts counts;
        const auto rest = [&](std::string_view bytes) {
            out.append(bytes);
            counts += {bytes.size(), 0, bytes.size()};
            const auto last = static_cast<unsigned char>(bytes.back() | 0x20);
            FAfterLetter = last >= 'a' && last <= 'z';
        };
        ForEachCharacter(
            FHeld, chunk, final, kSingleLinePlain,
            [&](char32_t c, std::string_view bytes) {
                if (c == '\r' || IsBreak(c)) {
                    // Blanks between breaks are part of the run.
                    counts += {FIndentCharacters, FIndentCharacters, 0};
                    FIndent.clear();
                    FIndentCharacters = 0;
                    ++FBreaks;
                    return;
                }
                if (FBreaks > 0 && (c == ' ' || c == '\t')) {
                    FIndent.append(bytes);
                    ++FIndentCharacters;
                    return;
                }
                if (FHyphen && FBreaks > 0 && u_islower(static_cast<UChar32>(c))) {
                    // exam-\nple: the hyphen, the break and the indentation go.
                    counts += {1 + FBreaks + FIndentCharacters, 1 + FBreaks + FIndentCharacters, 0};
                } else {
                    if (FHyphen) {
                        out += '-';
                        counts += {1, 0, 1};
                    }
                    if (FBreaks > 0) {
                        // The run and the next line's indentation: one space.
                        out += ' ';
                        counts += {FBreaks + FIndentCharacters, FBreaks + FIndentCharacters, 0};
                    }
                }
                FHyphen = false;
                FBreaks = FIndentCharacters = 0;
                FIndent.clear();
                if (c == '-' && FAfterLetter) {
                    FHyphen = true;
                    FAfterLetter = false;
                    return;
                }
                FAfterLetter = c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
                                        : c < kStray && u_isalpha(static_cast<UChar32>(c));
                Append(out, bytes);
                counts += {1, 0, 1};
            },
            rest);
        return counts;
    }

    std::string FHeld, FIndent;
    bool FHyphen = false, FAfterLetter = false;
    std::uint64_t FBreaks = 0, FIndentCharacters = 0;
};

} // namespace

std::unique_ptr<Converter> OpenTrim() {
    return std::make_unique<TrimConverter>();
}

std::unique_ptr<Converter> OpenSingleLine() {
    return std::make_unique<SingleLineConverter>();
}

const CharMap& StraightQuotes() {
    static const CharMap map = [] {
        CharMap m;
        for (const char32_t c : {0x201C, 0x201D, 0x201E, 0x201F, 0x2033})
            m.Set(c, '"');
        for (const char32_t c : {0x2018, 0x2019, 0x201A, 0x201B, 0x2032})
            m.Set(c, '\'');
        for (const char32_t c : {0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015})
            m.Set(c, '-');
        m.Set("…", "...");
        return m;
    }();
    return map;
}

} // namespace textconv
