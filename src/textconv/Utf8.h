// UTF-8 as the conversions read it: a valid sequence (shortest form, no surrogate, at most
// U+10FFFF) is one character; any other byte is a character of its own, and invalid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textconv {

// Each valid sequence counts one, each invalid byte one.
std::uint64_t CountCharacters(std::string_view utf8);

// Whether every byte belongs to a valid sequence.
bool IsValidUtf8(std::string_view text);

namespace utf8 {

// The bytes of a code point, with their number in the last element.
using Encoded = std::array<unsigned char, 4>;

constexpr Encoded Encode(char32_t c) {
    if (c < 0x80) {
        return {static_cast<unsigned char>(c), 0, 0, 1};
    }
    if (c < 0x800) {
        return {static_cast<unsigned char>(0xC0 | (c >> 6)),
                static_cast<unsigned char>(0x80 | (c & 0x3F)), 0, 2};
    }
    // Every character that a table can produce lies in the Basic Multilingual Plane.
    return {static_cast<unsigned char>(0xE0 | (c >> 12)),
            static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<unsigned char>(0x80 | (c & 0x3F)), 3};
}

inline constexpr int kInvalid = 0;
inline constexpr int kUnfinished = -1;

// Reads the character at p, of which `avail` (at least 1) bytes are at hand. Gives its
// length and sets `c`; or kInvalid when p[0] begins no valid sequence; or kUnfinished when
// all `avail` bytes are a valid beginning that needs more bytes.
inline int Decode(const unsigned char* p, std::size_t avail, char32_t& c) {
    const unsigned lead = p[0];
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;
    char32_t value;
    if (lead < 0xC2) {
        return kInvalid;
    } else if (lead < 0xE0) {
        len = 2;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        len = 3;
        value = lead & 0x0F;
        lo = lead == 0xE0 ? 0xA0 : lo;
        hi = lead == 0xED ? 0x9F : hi;
    } else if (lead < 0xF5) {
        len = 4;
        value = lead & 0x07;
        lo = lead == 0xF0 ? 0x90 : lo;
        hi = lead == 0xF4 ? 0x8F : hi;
    } else {
        return kInvalid;
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (i == avail) {
            return kUnfinished;
        }
        const unsigned b = p[i];
        if (b < lo || b > hi) {
            return kInvalid;
        }
        lo = 0x80;
        hi = 0xBF;
        value = (value << 6) | (b & 0x3F);
    }
    c = value;
    return static_cast<int>(len);
}

} // namespace utf8

// Latin-1 (X11's STRING) as UTF-8: each byte is the code point of its value.
inline std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size() + latin1.size() / 8);
    for (const char ch : latin1) {
        const utf8::Encoded e = utf8::Encode(static_cast<unsigned char>(ch));
        out.append(reinterpret_cast<const char*>(e.data()), e[3]);
    }
    return out;
}

} // namespace textconv
