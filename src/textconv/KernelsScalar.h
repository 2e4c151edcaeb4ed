// Scalar loops, shared by the vector kernels for what their fast paths do not take.
#pragma once

#include "textconv/Kernels.h"

#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textconv::detail {

inline std::uint64_t HackBytesScalar(const SubstitutionTable& table, const unsigned char* in,
                                     std::size_t n, unsigned char* out) {
    const unsigned char* map = table.MapArray().data();
    const unsigned char* flags = table.RowFlags().data();
    std::uint64_t replaced = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        out[i] = map[b];
        replaced += flags[b];
    }
    return replaced;
}

inline std::uint64_t Load8(const unsigned char* in) {
    std::uint64_t bytes;
    std::memcpy(&bytes, in, 8);
    return bytes;
}

// Eight characters a step, each one four-byte store; stops at the first eight with a byte beyond
// ASCII.
inline AsciiProgress StyleAsciiScalar(const NarrowAscii& style, const unsigned char* in,
                                      std::size_t n, unsigned char* out) {
    AsciiProgress p;
    unsigned char* o = out;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        if (Load8(in + i) & 0x8080808080808080ULL)
            break;
        for (std::size_t k = 0; k < 8; ++k) {
            const std::uint64_t e = style.packed[in[i + k]];
            const auto bytes = static_cast<std::uint32_t>(e);
            std::memcpy(o, &bytes, sizeof bytes);
            o += (e >> 32) & 0xFF;
            p.replaced += e >> 40;
        }
    }
    p.consumed = i;
    p.produced = static_cast<std::size_t>(o - out);
    return p;
}

// Sums of up to 85 of SubstitutionTable::Utf8Words: the forms' bytes never carry into the
// tallies and the tallies' fields do not overflow, so one sum gives the output length and the
// rows of a run of characters.
inline unsigned SumLength(std::uint64_t sum) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>(sum >> 56);
    } else {
        return static_cast<unsigned>((sum >> 8) & 0xFF);
    }
}

inline unsigned SumRows(std::uint64_t sum) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>((sum >> 48) & 0xFF);
    } else {
        return static_cast<unsigned>(sum & 0xFF);
    }
}

// Stores a word's form; only its first 1 to 3 bytes count, the next ones are scribbled on.
inline unsigned char* PutWord(std::uint64_t word, unsigned char* out, std::uint64_t& replaced) {
    std::memcpy(out, &word, 4);
    replaced += SumRows(word);
    return out + SumLength(word);
}

// Eight ASCII bytes, whose words need no test. A running sum of their words gives where each
// form goes and, at the end, the rows met: a byte costs a load of itself and of its word, a
// store, a shift and an addition. The eight are read before the first store: a read that
// follows a store to an address a multiple of 4 KiB away waits for it, which happens all
// along when every form is one byte long and the output starts so far from the input.
inline unsigned char* PutAscii8(const std::uint64_t* words, const unsigned char* in,
                                unsigned char* out, std::uint64_t& replaced) {
    std::array<unsigned char, 8> bytes;
    for (int k = 0; k < 8; ++k) {
        bytes[k] = in[k];
    }
    std::uint64_t sum = 0;
    for (const unsigned char b : bytes) {
        const std::uint64_t word = words[b];
        std::memcpy(out + SumLength(sum), &word, 4);
        sum += word;
    }
    replaced += SumRows(sum);
    return out + SumLength(sum);
}

struct Utf8Cursor {
    const unsigned char* in;
    unsigned char* out;
    std::uint64_t characters = 0, replaced = 0;
};

// Code points of two-byte sequences, or -1 when p does not open a complete and valid one.
inline int TwoByteCodePoint(const unsigned char* p, const unsigned char* end) {
    const unsigned lead = p[0];
    if (lead < 0xC2 || lead > 0xDF || end - p < 2 || (p[1] & 0xC0) != 0x80) {
        return -1;
    }
    return static_cast<int>(((lead & 0x1F) << 6) | (p[1] & 0x3F));
}

// Converts the characters that begin before `stop`; their bytes may reach up to `end`.
// Gives false, with the cursor at it, on a sequence that `end` cuts off, unless `final`.
//
// ASCII runs go sixteen bytes at a time and a two-byte character with one look-up of its
// code page byte, which is nearly all of any text; only other sequences are decoded in full.
// Every character with a byte stores the form in that byte's word, its own when it has no row.
inline bool HackUtf8Scalar(const SubstitutionTable& table, Utf8Cursor& cur,
                           const unsigned char* stop, const unsigned char* end, bool final) {
    const std::uint64_t* words = table.Utf8Words().data();
    const unsigned char* in = cur.in;
    unsigned char* out = cur.out;
    std::uint64_t characters = 0, replaced = 0;
    bool finished = true;
    while (in < stop) {
        if (stop - in >= 16 && ((Load8(in) | Load8(in + 8)) & 0x8080808080808080u) == 0) {
            out = PutAscii8(words, in, out, replaced);
            out = PutAscii8(words, in + 8, out, replaced);
            in += 16;
            characters += 16;
            continue;
        }
        const unsigned char b = *in;
        if (b < 0x80) {
            out = PutWord(words[b], out, replaced);
            ++characters;
            ++in;
            continue;
        }
        if (const int code = TwoByteCodePoint(in, end); code >= 0) {
            if (const unsigned char cp = kCp1254OfTwoByte[static_cast<unsigned>(code)]) {
                out = PutWord(words[cp], out, replaced);
            } else {
                std::memcpy(out, in, 2);
                out += 2;
            }
            ++characters;
            in += 2;
            continue;
        }
        char32_t c;
        int len = utf8::Decode(in, static_cast<std::size_t>(end - in), c);
        if (len == utf8::kUnfinished) {
            if (!final) {
                finished = false;
                break;
            }
            len = utf8::kInvalid;
        }
        ++characters;
        if (len == utf8::kInvalid) {
            *out++ = b;
            ++in;
            continue;
        }
        if (const auto cp = UnicodeToCp1254(c)) {
            out = PutWord(words[*cp], out, replaced);
        } else {
            std::memcpy(out, in, static_cast<std::size_t>(len));
            out += len;
        }
        in += len;
    }
    cur.in = in;
    cur.out = out;
    cur.characters += characters;
    cur.replaced += replaced;
    return finished;
}

inline Utf8Progress Progress(const Utf8Cursor& cur, const unsigned char* in,
                             const unsigned char* out) {
    return {static_cast<std::size_t>(cur.in - in), static_cast<std::size_t>(cur.out - out),
            cur.characters, cur.replaced};
}

// The outer loop of the vector UTF-8 kernels. `blocks(cur, end)` converts the text from the
// cursor on, reading it in blocks of Width bytes, and gives false, with the cursor at it, on a
// character that it leaves to the scalar loop, which converts that one character; or true once
// fewer than Width bytes remain, which go through the scalar loop too. The blocks store one or
// two bytes per ASCII byte, so a table whose ASCII outputs may be wider leaves everything to
// the scalar loop.
//
// A kernel calls it from a function compiled for its instruction set and marked to inline its
// callees (flatten): `blocks` is then inlined with that set.
template <class Blocks>
inline Utf8Progress HackUtf8Blocks(const SubstitutionTable& table, const unsigned char* in,
                                   std::size_t n, bool final, unsigned char* out,
                                   const Blocks& blocks) {
    const unsigned char* end = in + n;
    Utf8Cursor cur{in, out};
    bool finished = true;
    if (table.AsciiOutputsNarrow()) {
        while (!blocks(cur, end)) {
            if (!HackUtf8Scalar(table, cur, cur.in + 1, end, final)) {
                finished = false;
                break;
            }
        }
    }
    if (finished) {
        HackUtf8Scalar(table, cur, end, end, final);
    }
    return Progress(cur, in, out);
}

inline bool IsAsciiLetterByte(unsigned char b) {
    return static_cast<unsigned char>((b | 0x20) - 'a') < 26;
}

inline bool IsDigitByte(unsigned char b) {
    return static_cast<unsigned char>(b - '0') < 10;
}

// Whether byte i of n is one that FindMarkedFn looks for.
inline bool MarkedAt(const unsigned char* in, std::size_t n, std::size_t i) {
    const unsigned char b = in[i];
    if (b >= 0x80 || b == '$' || b == '|')
        return true;
    const bool letterAfter = i + 1 < n && IsAsciiLetterByte(in[i + 1]);
    if (IsDigitByte(b))
        return letterAfter || (i > 0 && IsAsciiLetterByte(in[i - 1]));
    if (b == '?' && i + 1 < n) {
        const unsigned char a = in[i + 1];
        return letterAfter || IsDigitByte(a) || a == '$' || a == '|' || a == '?';
    }
    return false;
}

// The vector loops look at the byte before each: a search from the first byte looks at it
// alone. True when it is marked; else `at` moves past it.
inline bool FirstMarked(const unsigned char* in, std::size_t n, std::size_t& at) {
    if (at != 0 || n == 0)
        return false;
    if (MarkedAt(in, n, 0))
        return true;
    at = 1;
    return false;
}

// Sixteen bytes a step where SSE2 is there (every x86-64 processor has it).
inline std::size_t FindMarkedScalar(const unsigned char* in, std::size_t n, std::size_t from) {
    std::size_t at = from;
    if (FirstMarked(in, n, at))
        return 0;
#if defined(__SSE2__)
    const auto load = [in](std::size_t i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    };
    // Bytes from `low` to `low + count - 1` move to the smallest signed bytes.
    const auto within = [](__m128i v, char low, char count) {
        return _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - low))),
                              _mm_set1_epi8(static_cast<char>(0x80 + count)));
    };
    const auto letters = [&](__m128i v) {
        return within(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 26);
    };
    const auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    for (; at + 17 <= n; at += 16) {
        const __m128i v = load(at), before = load(at - 1), after = load(at + 1);
        const __m128i digitAfter = within(after, '0', 10), letterAfter = letters(after);
        const __m128i wordAfter = _mm_or_si128(
            _mm_or_si128(letterAfter, digitAfter),
            _mm_or_si128(_mm_or_si128(is(after, '$'), is(after, '|')), is(after, '?')));
        const __m128i marked =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(within(v, '0', 10),
                                                    _mm_or_si128(letters(before), letterAfter)),
                                      _mm_or_si128(is(v, '$'), is(v, '|'))),
                         _mm_and_si128(is(v, '?'), wordAfter));
        const int mask = _mm_movemask_epi8(_mm_or_si128(marked, v));
        if (mask != 0)
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
#endif
    for (; at < n; ++at) {
        if (MarkedAt(in, n, at))
            return at;
    }
    return n;
}

} // namespace textconv::detail
