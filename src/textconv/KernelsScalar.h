// Scalar loops, shared by the vector kernels for what their fast paths do not take.
#pragma once

#include "textconv/Kernels.h"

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
        const unsigned char b = *in;
        ++characters;
        if (b < 0x80) {
            const utf8::Encoded& e = table.Utf8Map(b);
            std::memcpy(out, e.data(), 4);
            out += e[3];
            replaced += flags[b];
            ++in;
            continue;
        }
        char32_t c;
        int len = utf8::Decode(in, static_cast<std::size_t>(end - in), c);
        if (len == utf8::kUnfinished) {
            if (!final) {
                --characters;
                finished = false;
                break;
            }
            len = utf8::kInvalid;
        }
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

} // namespace textconv::detail
