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
            map_[b] = static_cast<unsigned char>(b);
        }
        for (const Row& row : rows) {
            if (hasRow_[row.from]) {
                throw std::invalid_argument("two rows for one byte");
            }
            if (row.from == row.to) {
                throw std::invalid_argument("a row that keeps its byte");
            }
            if (!Cp1254ToUnicode(row.to)) {
                throw std::invalid_argument("a row that gives a byte without a character");
            }
            map_[row.from] = row.to;
            hasRow_[row.from] = 1;
            rowGroups_ |= static_cast<std::uint16_t>(1u << (row.from >> 4));
            ++rowCount_;
        }
        for (int b = 0; b < 256; ++b) {
            // Bytes without a character never arrive as UTF-8, so their form is never read.
            const auto c = Cp1254ToUnicode(map_[b]);
            utf8_[b] = c ? utf8::Encode(*c) : utf8::Encoded{};
        }
        for (int b = 0; b < 128; ++b) {
            const utf8::Encoded& e = utf8_[b];
            asciiLead_[b] = e[0];
            asciiSecond_[b] = e[3] == 2 ? e[1] : 0;
            asciiNarrow_ = asciiNarrow_ && e[3] <= 2;
        }
    }

    constexpr std::optional<unsigned char> Lookup(unsigned char b) const {
        if (!hasRow_[b]) {
            return std::nullopt;
        }
        return map_[b];
    }
    constexpr bool HasRow(unsigned char b) const { return hasRow_[b] != 0; }
    // The replacement of a byte with a row, the byte itself otherwise.
    constexpr unsigned char Map(unsigned char b) const { return map_[b]; }
    // Map(b) as a UTF-8 character, its length in the last element.
    constexpr const utf8::Encoded& Utf8Map(unsigned char b) const { return utf8_[b]; }
    constexpr int RowCount() const { return rowCount_; }
    // Bit k is set when some byte 16k to 16k+15 has a row.
    constexpr std::uint16_t RowGroups() const { return rowGroups_; }

    // Flat arrays for the kernels.
    constexpr const std::array<unsigned char, 256>& MapArray() const { return map_; }
    constexpr const std::array<unsigned char, 256>& RowFlags() const { return hasRow_; }
    // The UTF-8 output of each ASCII byte as columns: its first byte, and its second byte or 0
    // for a one-byte output. Valid only while no output of an ASCII byte is three bytes long.
    constexpr const std::array<unsigned char, 128>& AsciiLeads() const { return asciiLead_; }
    constexpr const std::array<unsigned char, 128>& AsciiSeconds() const { return asciiSecond_; }
    constexpr bool AsciiOutputsNarrow() const { return asciiNarrow_; }

private:
    std::array<unsigned char, 256> map_{};
    std::array<unsigned char, 256> hasRow_{};
    std::array<utf8::Encoded, 256> utf8_{};
    alignas(64) std::array<unsigned char, 128> asciiLead_{};
    alignas(64) std::array<unsigned char, 128> asciiSecond_{};
    bool asciiNarrow_ = true;
    std::uint16_t rowGroups_ = 0;
    int rowCount_ = 0;
};

} // namespace textconv
