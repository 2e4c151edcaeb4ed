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
            ++FRowCount;
        }
        for (int b = 0; b < 256; ++b) {
            // Bytes without a character never arrive as UTF-8, so their form is never read.
            const auto c = Cp1254ToUnicode(FMap[b]);
            FUtf8[b] = c ? utf8::Encode(*c) : utf8::Encoded{};
        }
        for (int b = 0; b < 128; ++b) {
            const utf8::Encoded& e = FUtf8[b];
            FAsciiLead[b] = e[0];
            FAsciiSecond[b] = e[3] == 2 ? e[1] : 0;
            FAsciiNarrow = FAsciiNarrow && e[3] <= 2;
        }
    }

    constexpr std::optional<unsigned char> Lookup(unsigned char b) const {
        if (!FHasRow[b]) {
            return std::nullopt;
        }
        return FMap[b];
    }
    constexpr bool HasRow(unsigned char b) const { return FHasRow[b] != 0; }
    // The replacement of a byte with a row, the byte itself otherwise.
    constexpr unsigned char Map(unsigned char b) const { return FMap[b]; }
    // Map(b) as a UTF-8 character, its length in the last element.
    constexpr const utf8::Encoded& Utf8Map(unsigned char b) const { return FUtf8[b]; }
    constexpr int RowCount() const { return FRowCount; }
    // Bit k is set when some byte 16k to 16k+15 has a row.
    constexpr std::uint16_t RowGroups() const { return FRowGroups; }

    // Flat arrays for the kernels.
    constexpr const std::array<unsigned char, 256>& MapArray() const { return FMap; }
    constexpr const std::array<unsigned char, 256>& RowFlags() const { return FHasRow; }
    // The UTF-8 output of each ASCII byte as columns: its first byte, and its second byte or 0
    // for a one-byte output. Valid only while no output of an ASCII byte is three bytes long.
    constexpr const std::array<unsigned char, 128>& AsciiLeads() const { return FAsciiLead; }
    constexpr const std::array<unsigned char, 128>& AsciiSeconds() const { return FAsciiSecond; }
    constexpr bool AsciiOutputsNarrow() const { return FAsciiNarrow; }

private:
    std::array<unsigned char, 256> FMap{};
    std::array<unsigned char, 256> FHasRow{};
    std::array<utf8::Encoded, 256> FUtf8{};
    alignas(64) std::array<unsigned char, 128> FAsciiLead{};
    alignas(64) std::array<unsigned char, 128> FAsciiSecond{};
    bool FAsciiNarrow = true;
    std::uint16_t FRowGroups = 0;
    int FRowCount = 0;
};

} // namespace textconv
