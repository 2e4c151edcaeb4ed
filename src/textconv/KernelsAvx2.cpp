/*
 * Converts bytes and searches for marked places 32 bytes at a time, leaving the rest that fills no
 * block to the scalar loops. Conversion looks up just the groups of byte values that hold a row.
 * The search tests each byte together with its two neighbours and takes the lowest set bit of the
 * block's mask.
 */
#include "textconv/KernelsAvx2.h"

#include "textconv/KernelsScalar.h"

namespace textconv::detail {
namespace {

using namespace avx2;

struct Group {
    __m256i base;
    __m256i lut;
};

struct Groups {
    std::array<Group, 16> items;
    int count = 0;
};

} // namespace

TARGET std::uint64_t HackBytesAvx2(const SubstitutionTable& table, const unsigned char* in,
                                   std::size_t n, unsigned char* out) {
    Groups groups;
    for (int k = 0; k < 16; ++k) {
        if (table.RowGroups() & (1u << k)) {
            groups.items[groups.count++] = {_mm256_set1_epi8(static_cast<char>(16 * k)),
                                            Delta(table.MapArray().data(), k)};
        }
    }
    std::uint64_t replaced = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        __m256i r = x;
        for (int g = 0; g < groups.count; ++g) {
            const Group& group = groups.items[g];
            // The index comes from x, not r, so that a byte one group has changed is not looked up
            // again in another. With base 0x40, byte 0x41 gives 0x71 and picks entry 1, while 0x61
            // gives 0x91 and yields 0.
            r = _mm256_xor_si256(r, _mm256_shuffle_epi8(group.lut, IndexIn(group.base, x)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
        const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, x)));
        replaced += static_cast<std::uint64_t>(Popcount(~same));
    }
    return replaced + HackBytesScalar(table, in + i, n - i, out + i);
}

namespace {

// For digits 0x50 is added: '0' becomes 0x80 and '9' 0x89, below the signed bound 0x8A, while '/'
// gives 0x7F and ':' 0x8A, which both fail.
TARGET __m256i Within(__m256i v, char low, char count) {
    // Bytes from `low` to `low + count - 1` move to the smallest signed bytes.
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + count)),
                             _mm256_add_epi8(v, _mm256_set1_epi8(static_cast<char>(0x80 - low))));
}

// Setting bit 0x20 folds upper case onto lower; '@' and '[' land on 0x60 and 0x7B, just outside
// the range.
TARGET __m256i Letters(__m256i v) {
    return Within(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'a', 26);
}

TARGET __m256i Is(__m256i v, char c) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(c));
}

TARGET __m256i Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

} // namespace

TARGET std::size_t FindMarkedAvx2(const unsigned char* in, std::size_t n, std::size_t from) {
    std::size_t at = from;
    if (FirstMarked(in, n, at))
        return 0;
    // A round reads in[at - 1] to in[at + 32], hence 33 bytes and not 32, and `at` must be at
    // least 1.
    for (; at + 33 <= n; at += 32) {
        const __m256i v = Load(in + at), before = Load(in + at - 1), after = Load(in + at + 1);
        const __m256i letterAfter = Letters(after);
        const __m256i wordAfter = _mm256_or_si256(
            _mm256_or_si256(letterAfter, Within(after, '0', 10)),
            _mm256_or_si256(_mm256_or_si256(Is(after, '$'), Is(after, '|')), Is(after, '?')));
        const __m256i marked = _mm256_or_si256(
            _mm256_or_si256(
                _mm256_and_si256(Within(v, '0', 10), _mm256_or_si256(Letters(before), letterAfter)),
                _mm256_or_si256(Is(v, '$'), Is(v, '|'))),
            _mm256_and_si256(Is(v, '?'), wordAfter));
        // The mask takes each byte's top bit, so ORing in v marks the bytes beyond ASCII.
        const auto mask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(marked, v)));
        if (mask != 0)
            return at + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return FindMarkedScalar(in, n, at);
}

} // namespace textconv::detail
