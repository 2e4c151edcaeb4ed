// Random texts and tables that reach the kernels' corners: long ASCII runs for the vector
// paths, multi-byte characters in and out of the code page, and every kind of invalid byte.
#pragma once

#include "textconv/Cp1254.h"
#include "textconv/SubstitutionTable.h"

#include <array>
#include <random>
#include <string>
#include <vector>

namespace testing_text {

// Returns n bytes, each drawn on its own from all 256 values, so NUL, stray continuation bytes and
// valid sequences formed by chance can all appear. The same generator state gives the same text
// again, and n = 0 gives an empty one.
inline std::string RandomBytes(std::mt19937& rng, std::size_t n) {
    // Drawn as int because the standard does not allow character types in
    // uniform_int_distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(byte(rng));
    }
    return s;
}

inline std::string RandomUtf8(std::mt19937& rng, std::size_t n) {
    // The later entries are malformed on purpose: an overlong form, a lone continuation byte, lead
    // bytes without their tails, a surrogate, and a value above U+10FFFF. Neighbours can also join
    // into something valid, as "\xC3" followed by "\x80" makes À.
    static const std::array<const char*, 24> kPieces = {"ç",
                                                        "ş",
                                                        "Ş",
                                                        "ğ",
                                                        "ı",
                                                        "İ",
                                                        "ö",
                                                        "Ü",
                                                        "€",
                                                        "™",
                                                        "π",
                                                        "😀",
                                                        "\u0085",
                                                        "\uFFFD",
                                                        "\r\n",
                                                        "\xC0\xAF",
                                                        "\x80",
                                                        "\xC3",
                                                        "\xE2\x82",
                                                        "\xFF",
                                                        "\xF0\x9F\x98",
                                                        "\xED\xA0\x80",
                                                        "\xF4\x90\x80\x80",
                                                        "\xF8"};
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL; from a plain literal the string would end there and
    // lose the digits. The literal is split after \x7F because a hex escape would otherwise
    // swallow the digits that follow.
    static const std::string kAscii = "aAbBcCeEgGiIlLnNoOpPrRsSuUyYzZ !.,;\t\n\0\x7F"
                                      "0123456789"s;
    std::uniform_int_distribution<std::size_t> piece(0, kPieces.size() - 1);
    std::uniform_int_distribution<std::size_t> ascii(0, kAscii.size() - 1);
    std::uniform_int_distribution<int> run(0, 150);
    std::uniform_int_distribution<int> kind(0, 3);
    std::string s;
    while (s.size() < n) {
        // One turn in four adds a piece; the others add 0 to 150 ASCII bytes, so pieces land at
        // changing offsets between runs.
        if (kind(rng) == 0) {
            s += kPieces[piece(rng)];
        } else {
            for (int i = run(rng); i > 0; --i) {
                s += kAscii[ascii(rng)];
            }
        }
    }
    // The last piece or run may overshoot n. The cut is by bytes, so the text can end inside a
    // character.
    s.resize(n);
    return s;
}

// Rows of random bytes; with `narrowOutputs` every output is at most two UTF-8 bytes, which the
// vector kernels take, otherwise some outputs are the three-byte signs of 0x80 to 0x9F.
inline textconv::SubstitutionTable RandomTable(std::mt19937& rng, bool narrowOutputs) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(0, 80);
    std::array<bool, 256> used{};
    std::vector<textconv::Row> rows;
    // This counts attempts, not rows: a skipped draw is not repeated, so the table may be smaller
    // or even empty.
    for (int i = count(rng); i > 0; --i) {
        const auto from = static_cast<unsigned char>(byte(rng));
        const auto to = static_cast<unsigned char>(byte(rng));
        const bool wide = to >= 0x80 && to < 0xA0;
        // A repeated input byte, a row that changes nothing and an output without a character are
        // what the table's constructor refuses by throwing, so such draws are dropped here.
        if (used[from] || from == to || !textconv::Cp1254ToUnicode(to) || (narrowOutputs && wide)) {
            continue;
        }
        used[from] = true;
        rows.push_back({from, to});
    }
    return textconv::SubstitutionTable(std::span<const textconv::Row>(rows));
}

} // namespace testing_text
