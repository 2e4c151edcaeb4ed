// Scalar loops, shared by the vector kernels for what their fast paths do not take.
#pragma once

#include "textconv/Kernels.h"

#include <bit>
#include <cstring>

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

// The UTF-8 form of an ASCII byte's output, stored as four bytes of which the first one to
// three count. On a little-endian machine one load gives the bytes and their length, and a
// row shows in the first byte, since a row always changes its byte.
inline unsigned char* PutAscii(const SubstitutionTable& table, unsigned char b, unsigned char* out,
                               std::uint64_t& replaced) {
    const utf8::Encoded& e = table.Utf8Map(b);
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, e.data(), 4);
        std::memcpy(out, &v, 4);
        replaced += (v & 0xFF) != b;
        return out + (v >> 24);
    } else {
        std::memcpy(out, e.data(), 4);
        replaced += table.HasRow(b);
        return out + e[3];
    }
}

struct Utf8Cursor {
    const unsigned char* in;
    unsigned char* out;
    std::uint64_t characters = 0, replaced = 0;
};

// Converts the characters that begin before `stop`; their bytes may reach up to `end`.
// Gives false, with the cursor at it, on a sequence that `end` cuts off, unless `final`.
inline bool HackUtf8Scalar(const SubstitutionTable& table, Utf8Cursor& cur,
                           const unsigned char* stop, const unsigned char* end, bool final) {
    const unsigned char* flags = table.RowFlags().data();
    const unsigned char* in = cur.in;
    unsigned char* out = cur.out;
    std::uint64_t characters = 0, replaced = 0;
    bool finished = true;
    while (in < stop) {
        // Eight ASCII bytes at a time skip the per-byte test and count.
        std::uint64_t word;
        if (stop - in >= 8 && (std::memcpy(&word, in, 8), (word & 0x8080808080808080u) == 0)) {
            for (int k = 0; k < 8; ++k) {
                out = PutAscii(table, in[k], out, replaced);
            }
            in += 8;
            characters += 8;
            continue;
        }
        const unsigned char b = *in;
        if (b < 0x80) {
            out = PutAscii(table, b, out, replaced);
            ++characters;
            ++in;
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
        const auto cp = UnicodeToCp1254(c);
        if (cp && flags[*cp]) {
            const utf8::Encoded& e = table.Utf8Map(*cp);
            std::memcpy(out, e.data(), 4);
            out += e[3];
            ++replaced;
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

// The outer loop of the vector UTF-8 kernels. Each round, `block` converts the ASCII bytes that
// open the next Width bytes (all of them, or up to the first other byte), moves the cursor past
// them and gives their number; the character after them goes through the scalar loop. Bytes
// fewer than Width at the end go through the scalar loop too. The blocks store one or two
// bytes per ASCII byte, so a table whose ASCII outputs may be wider leaves everything to the
// scalar loop.
//
// A kernel calls it from a function compiled for its instruction set and marked to inline its
// callees (flatten): `block` is then inlined with that set.
template <std::size_t Width, class AsciiBlock>
inline Utf8Progress HackUtf8Blocks(const SubstitutionTable& table, const unsigned char* in,
                                   std::size_t n, bool final, unsigned char* out,
                                   const AsciiBlock& block) {
    const unsigned char* end = in + n;
    Utf8Cursor cur{in, out};
    bool finished = true;
    while (table.AsciiOutputsNarrow() && static_cast<std::size_t>(end - cur.in) >= Width) {
        const std::size_t ascii = block(cur);
        if (ascii < Width && !HackUtf8Scalar(table, cur, cur.in + 1, end, final)) {
            finished = false;
            break;
        }
    }
    if (finished) {
        HackUtf8Scalar(table, cur, end, end, final);
    }
    return Progress(cur, in, out);
}

} // namespace textconv::detail
