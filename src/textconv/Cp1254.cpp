/*
 * Converts UTF-8 to Windows-1254, all or nothing, and finds the bytes of characters whose code
 * point differs from their byte. A sorted table, derived from kCp1254High at compile time, serves
 * that search.
 */
#include "textconv/Cp1254.h"

#include "textconv/Utf8.h"

#include <algorithm>
#include <utility>

namespace textconv {
namespace detail {
namespace {

struct Rare {
    char16_t c;
    unsigned char b;
};

// The 25 signs of 0x80 to 0x9F and the six Turkish letters in the Latin-1 range.
constexpr auto kRare = [] {
    std::array<Rare, 31> rare{};
    std::size_t n = 0;
    for (int i = 0; i < 128; ++i) {
        const char16_t c = kCp1254High[i];
        if (c != 0 && c != 0x80 + i) {
            rare[n++] = {c, static_cast<unsigned char>(0x80 + i)};
        }
    }
    if (n != rare.size()) {
        // Reached during constant evaluation, a throw stops the build, so the array size and the
        // code page cannot drift apart.
        throw "the code page changed";
    }
    std::sort(rare.begin(), rare.end(), [](Rare x, Rare y) { return x.c < y.c; });
    return rare;
}();

} // namespace

std::optional<unsigned char> UnicodeToCp1254Rare(char32_t c) {
    const auto it = std::lower_bound(kRare.begin(), kRare.end(), c,
                                     [](Rare r, char32_t value) { return r.c < value; });
    // The search stops at the first entry not below `c`: U+0100 lands on U+011E, so equality must
    // be checked too.
    if (it == kRare.end() || it->c != c) {
        return std::nullopt;
    }
    return it->b;
}

} // namespace detail

std::optional<std::string> Utf8ToCp1254(std::string_view utf8) {
    std::string out;
    // Each character takes at least one byte and yields exactly one, so this is enough.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c;
        const int len = utf8::Decode(p + i, utf8.size() - i, c);
        if (len <= 0) {
            return std::nullopt;
        }
        const auto b = UnicodeToCp1254(c);
        if (!b) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*b));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

} // namespace textconv
