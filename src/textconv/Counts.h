#pragma once

#include <cstdint>

namespace textconv {

// Characters of one conversion; `replaced + kept == total` always holds.
struct Counts {
    std::uint64_t total = 0, replaced = 0, kept = 0;

    Counts& operator+=(const Counts& other) {
        total += other.total;
        replaced += other.replaced;
        kept += other.kept;
        return *this;
    }
    friend bool operator==(const Counts&, const Counts&) = default;
};

// How the bytes of a text are read. Cp1254 is one byte per character, every byte with a
// meaning of its own; Utf8 looks each character up through its Windows-1254 byte.
enum class Encoding { Utf8, Cp1254 };

} // namespace textconv
