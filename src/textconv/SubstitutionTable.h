// A fixed set of rows, each pairing one input byte (by its unsigned value) with the one byte
// that replaces it. A byte without a row passes unchanged.
//
// Every row must change its byte and give a byte that stands for a Windows-1254 character;
// a table that breaks this does not compile. The kernels rely on it: a byte is replaced
// exactly when its output differs from it, and every output has a UTF-8 form.
#pragma once

#include "textconv/Cp1254.h"
#include "textconv/Utf8.h"

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>

namespace textconv {

struct Row {
    unsigned char from;
    unsigned char to;
};

class SubstitutionTable {
public:
    constexpr SubstitutionTable(std::initializer_list<Row> rows)
        : SubstitutionTable(std::span<const Row>(rows.begin(), rows.size())) {}

    constexpr explicit SubstitutionTable(std::span<const Row> rows) {
        for (int b = 0; b < 256; ++b) {
            FMap[b] = static_cast<unsigned char>(b);
        }
        for (const Row& row : rows) {
            if (FHasRow[row.from]) {
                throw std::invalid_argument("two rows for one byte");
            }
            if (row.from == row.to) {
                throw std::invalid_argument("a row that keeps its byte");
            }
            if (!Cp1254ToUnicode(row.to)) {
                throw std::invalid_argument("a row that gives a byte without a character");
            }
            FMap[row.from] = row.to;
            FHasRow[row.from] = 1;
            FRowGroups |= static_cast<std::uint16_t>(1u << (row.from >> 4));
        }
        // The UTF-8 form of each byte's output, its length in the last element.
        std::array<utf8::Encoded, 256> forms{};
        for (int b = 0; b < 256; ++b) {
            // Bytes without a character never arrive as UTF-8, so their form is never read.
            const auto c = Cp1254ToUnicode(FMap[b]);
            forms[b] = c ? utf8::Encode(*c) : utf8::Encoded{};
        }
        for (int b = 0; b < 128; ++b) {
            const utf8::Encoded& e = forms[b];
            FAsciiLead[b] = e[0];
            FAsciiSecond[b] = e[3] == 2 ? e[1] : 0;
            FAsciiNarrow = FAsciiNarrow && e[3] <= 2;
        }
        for (int b = 0; b < 256; ++b) {
            const utf8::Encoded& e = forms[b];
            const std::uint64_t tally = std::uint64_t{e[3]} << 8 | FHasRow[b];
            FUtf8Word[b] =
                std::endian::native == std::endian::little
                    ? e[0] | std::uint64_t{e[1]} << 8 | std::uint64_t{e[2]} << 16 | tally << 48
                    : std::uint64_t{e[0]} << 56 | std::uint64_t{e[1]} << 48 |
                          std::uint64_t{e[2]} << 40 | tally;
        }
        for (int b = 0; b < 256; ++b) {
            const auto own = Cp1254ToUnicode(static_cast<unsigned char>(b));
            const utf8::Encoded from = own ? utf8::Encode(*own) : utf8::Encoded{};
            const utf8::Encoded& to = forms[b];
            FLeadDelta[b] = static_cast<unsigned char>(from[0] ^ to[0]);
            FSecondDelta[b] =
                static_cast<unsigned char>((from[3] == 2 ? from[1] : 0) ^ (to[3] == 2 ? to[1] : 0));
            FUtf8Narrow = FUtf8Narrow && (!FHasRow[b] || to[3] <= 2);
        }
    }

    constexpr std::optional<unsigned char> Lookup(unsigned char b) const {
        if (!FHasRow[b]) {
            return std::nullopt;
        }
        return FMap[b];
    }
    // Bit k is set when some byte 16k to 16k+15 has a row.
    constexpr std::uint16_t RowGroups() const { return FRowGroups; }

    // Flat arrays for the kernels: each byte's output (its replacement when it has a row, the
    // byte itself otherwise), and 1 for a byte with a row.
    constexpr const std::array<unsigned char, 256>& MapArray() const { return FMap; }
    constexpr const std::array<unsigned char, 256>& RowFlags() const { return FHasRow; }
    // The UTF-8 output of each ASCII byte as columns: its first byte, and its second byte or 0
    // for a one-byte output. Valid only while no output of an ASCII byte is three bytes long.
    constexpr const std::array<unsigned char, 128>& AsciiLeads() const { return FAsciiLead; }
    constexpr const std::array<unsigned char, 128>& AsciiSeconds() const { return FAsciiSecond; }
    constexpr bool AsciiOutputsNarrow() const { return FAsciiNarrow; }
    // A byte's output as UTF-8 and its row flag in one word: its first three bytes in memory are
    // the form, and its last two hold the tally `length << 8 | row flag` (the top of the value on a
    // little-endian machine, the bottom on a big-endian one). A scalar kernel reads a
    // character's whole outcome with one load, and the words of a run add up in one sum.
    constexpr const std::array<std::uint64_t, 256>& Utf8Words() const { return FUtf8Word; }
    // What a row changes in the first two bytes of a character's UTF-8 form, by the
    // character's byte: the XOR of the form of b's output with that of b, where a form of one byte
    // has 0 for its second. Zero for a byte without a row, so a vector kernel can XOR them
    // onto the bytes it read, rows or not. Complete only while Utf8OutputsNarrow().
    constexpr const std::array<unsigned char, 256>& Utf8LeadDeltas() const { return FLeadDelta; }
    constexpr const std::array<unsigned char, 256>& Utf8SecondDeltas() const {
        return FSecondDelta;
    }
    // No row gives a character of three UTF-8 bytes.
    constexpr bool Utf8OutputsNarrow() const { return FUtf8Narrow; }

private:
    std::array<unsigned char, 256> FMap{};
    std::array<unsigned char, 256> FHasRow{};
    alignas(64) std::array<unsigned char, 128> FAsciiLead{};
    alignas(64) std::array<unsigned char, 128> FAsciiSecond{};
    alignas(64) std::array<std::uint64_t, 256> FUtf8Word{};
    alignas(64) std::array<unsigned char, 256> FLeadDelta{};
    alignas(64) std::array<unsigned char, 256> FSecondDelta{};
    bool FAsciiNarrow = true;
    bool FUtf8Narrow = true;
    std::uint16_t FRowGroups = 0;
};

} // namespace textconv
