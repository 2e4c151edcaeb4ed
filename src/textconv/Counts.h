#pragma once

#include <cstdint>
#include <string>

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

// The counts as the programs report them on request: "total N", "replaced N" and "kept N",
// one line each.
inline std::string CountsReport(const Counts& c) {
    return "total " + std::to_string(c.total) + "\nreplaced " + std::to_string(c.replaced) +
           "\nkept " + std::to_string(c.kept) + "\n";
}

// How the bytes of a text are read. Cp1254 is one byte per character, every byte with a
// meaning of its own; Utf8 looks each character up through its Windows-1254 byte.
enum class Encoding { Utf8, Cp1254 };

} // namespace textconv
