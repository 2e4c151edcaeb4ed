// Plain, obviously right conversions to hold the kernels against: a character at a time,
// validity by re-encoding, and the code page searched byte by byte.
#pragma once

#include "textconv/Counts.h"
#include "textconv/Cp1254.h"
#include "textconv/SubstitutionTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace reference {

// Encodes by size alone, without refusing surrogates or values above U+10FFFF; ReadCharacter
// checks for those first. For example, U+20AC takes the three-byte branch and gives E2 82 AC.
inline std::string EncodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

struct Character {
    std::size_t length; // 1 for an invalid byte
    std::optional<char32_t> code;
};

// A sequence is valid when it is exactly how its code point encodes.
inline Character ReadCharacter(std::string_view s, std::size_t i) {
    for (std::size_t len = 1; len <= 4 && i + len <= s.size(); ++len) {
        // Drops the length marker from the lead byte: the masks are 0x7F, 0x1F, 0x0F and 0x07 for
        // lengths 1 to 4. A wrong marker needs no test here, since re-encoding then gives other
        // bytes: C0 AF reads as 0x2F, which encodes as one byte, not two.
        char32_t c = static_cast<unsigned char>(s[i]) & (len == 1 ? 0x7F : 0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) {
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // Re-encoding alone would accept ED A0 80, because EncodeUtf8 turns 0xD800 into those same
        // bytes.
        const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        if (scalar && EncodeUtf8(c) == s.substr(i, len)) {
            return {len, c};
        }
    }
    // Only one byte is consumed, so a truncated E2 82 counts as two characters.
    return {1, std::nullopt};
}

// Bytes without a character hold no value and so never equal c. Empty when no byte of the code
// page stands for c.
inline std::optional<unsigned char> ToCp1254(char32_t c) {
    for (int b = 0; b < 256; ++b) {
        if (textconv::Cp1254ToUnicode(static_cast<unsigned char>(b)) == c) {
            return static_cast<unsigned char>(b);
        }
    }
    return std::nullopt;
}

// An invalid byte counts as one character. Each step is at least one byte long, so the loop ends.
inline std::uint64_t CountCharacters(std::string_view s) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += ReadCharacter(s, i).length) {
        ++n;
    }
    return n;
}

// Appends to out without clearing it. In Cp1254 each byte is a character; in UTF-8 a character is
// looked up through its code page byte, and one that is invalid or outside the page is copied
// unchanged.
inline textconv::Counts Hack(const textconv::SubstitutionTable& table, std::string_view in,
                             std::string& out, textconv::Encoding encoding) {
    textconv::Counts counts;
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t length = 1;
        std::optional<unsigned char> row;
        if (encoding == textconv::Encoding::Cp1254) {
            row = table.Lookup(static_cast<unsigned char>(in[i]));
            if (row) {
                out += static_cast<char>(*row);
            }
        } else {
            const Character ch = ReadCharacter(in, i);
            length = ch.length;
            const auto b = ch.code ? ToCp1254(*ch.code) : std::nullopt;
            row = b ? table.Lookup(*b) : std::nullopt;
            if (row) {
                // The output always has a character to encode, because the table refuses rows
                // whose output has none.
                out += EncodeUtf8(*textconv::Cp1254ToUnicode(*row));
            }
        }
        if (!row) {
            out.append(in.substr(i, length));
        }
        ++counts.total;
        // Exactly one of the two counters grows per character, which keeps replaced + kept equal
        // to total.
        ++(row ? counts.replaced : counts.kept);
        i += length;
    }
    return counts;
}

} // namespace reference
