// Windows-1254 (Turkish ANSI) and Unicode. Seven bytes of the code page (0x81, 0x8D, 0x8E,
// 0x8F, 0x90, 0x9D, 0x9E) stand for no character.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace textconv {

namespace detail {

// Characters of the bytes 0x80 to 0xFF; 0 marks a byte without one.
inline constexpr std::array<char16_t, 128> kCp1254High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,      // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178, // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // 0xC8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // 0xE8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF, // 0xF8
};

// The characters above 0x7F that are not the code point of their own byte.
std::optional<unsigned char> UnicodeToCp1254Rare(char32_t c);

// The byte of each character that UTF-8 writes in two bytes (U+0080 to U+07FF), by code
// point; 0 for one that the code page lacks. Turkish text is mostly these, and one load finds
// them where a search through the rare characters would not.
inline constexpr std::array<unsigned char, 0x800> kCp1254OfTwoByte = [] {
    std::array<unsigned char, 0x800> table{};
    for (int i = 0; i < 128; ++i) {
        const char16_t c = kCp1254High[i];
        if (c >= 0x80 && c < 0x800) {
            table[c] = static_cast<unsigned char>(0x80 + i);
        }
    }
    return table;
}();

} // namespace detail

constexpr std::optional<char32_t> Cp1254ToUnicode(unsigned char b) {
    if (b < 0x80) {
        return b;
    }
    const char16_t c = detail::kCp1254High[b - 0x80];
    if (c == 0) {
        return std::nullopt;
    }
    return c;
}

inline std::optional<unsigned char> UnicodeToCp1254(char32_t c) {
    if (c < 0x80) {
        return static_cast<unsigned char>(c);
    }
    if (c >= 0xA0 && c <= 0xFF && detail::kCp1254High[c - 0x80] == c) {
        return static_cast<unsigned char>(c);
    }
    return detail::UnicodeToCp1254Rare(c);
}

// A byte without a character becomes U+FFFD, so the result is always valid UTF-8.
std::string Cp1254ToUtf8(std::string_view cp1254);

// Nothing when the text is not valid UTF-8 or holds a character the code page lacks.
std::optional<std::string> Utf8ToCp1254(std::string_view utf8);

} // namespace textconv
