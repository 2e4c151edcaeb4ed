/*
 * Counts and validates the characters of a whole buffer, skipping ASCII a word at a time and
 * calling utf8::Decode for the rest.
 */
#include "textconv/Utf8.h"

#include <cstring>

namespace textconv {

std::uint64_t CountCharacters(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::uint64_t count = 0;
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 8) {
            std::uint64_t word;
            // memcpy reads at any alignment, and the mask tests the top bit of each byte, so byte
            // order does not matter.
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                count += 8;
                i += 8;
                continue;
            }
        }
        char32_t c;
        const int len = utf8::Decode(p + i, n - i, c);
        // A sequence cut off at the end counts byte by byte: E2 82 alone gives two.
        i += len > 0 ? static_cast<std::size_t>(len) : 1;
        ++count;
    }
    return count;
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (n - i >= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, p + i + 8, 8);
            if (((a | b) & 0x8080808080808080u) == 0) {
                i += 16;
                continue;
            }
        }
        char32_t c;
        const int len = utf8::Decode(p + i, n - i, c);
        // A sequence unfinished at the end is negative and fails as well.
        if (len <= 0)
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

} // namespace textconv
