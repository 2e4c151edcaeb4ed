// ASCII case: only the letters a to z and A to Z change, so UTF-8 and Windows-1254 text
// stay valid byte for byte (ç, ı, İ, ş keep their case).
#pragma once

#include "textconv/SubstitutionTable.h"

#include <array>
#include <string>

namespace textconv {

void ToUpperAscii(std::string& text);
void ToLowerAscii(std::string& text);

namespace detail {

constexpr SubstitutionTable ShiftedLetters(char first, int shift) {
    std::array<Row, 26> rows{};
    for (int i = 0; i < 26; ++i) {
        const int from = first + i;
        rows[i] = {static_cast<unsigned char>(from), static_cast<unsigned char>(from + shift)};
    }
    return SubstitutionTable(std::span<const Row>(rows));
}

} // namespace detail

// The case changes as tables, for running them through Hack and HackStream with counts:
// the replaced count is the number of letters changed.
inline constexpr SubstitutionTable UpperCaseTable = detail::ShiftedLetters('a', 'A' - 'a');
inline constexpr SubstitutionTable LowerCaseTable = detail::ShiftedLetters('A', 'a' - 'A');

} // namespace textconv
