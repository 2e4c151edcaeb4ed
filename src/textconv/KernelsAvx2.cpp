// AVX2: a byte is looked up with one shuffle per group of 16 byte values that holds a row.
// Subtracting the group's first value and adding 0x70 with saturation leaves the low four
// bits as the index for the bytes of the group and sets the top bit, which makes the shuffle
// give 0, for every other byte; the shuffled values are XOR differences, so the groups add up.
#include "textconv/KernelsScalar.h"
#include "textconv/KernelsX86.h"

#include <algorithm>
#include <array>
#include <immintrin.h>

#define TARGET __attribute__((target("avx2,popcnt")))

namespace textconv::detail {
namespace {

struct Group {
    __m256i base;
    __m256i lut;
};

struct Groups {
    std::array<Group, 16> items;
    int count = 0;
};

constexpr auto kIdentity = [] {
    std::array<unsigned char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        bytes[b] = static_cast<unsigned char>(b);
    }
    return bytes;
}();

TARGET __m256i Broadcast(const unsigned char* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The 16 values of group k of a 256-entry byte map, as differences from the bytes themselves.
TARGET __m256i Delta(const unsigned char* map, int k) {
    return _mm256_xor_si256(Broadcast(map + 16 * k), Broadcast(kIdentity.data() + 16 * k));
}

TARGET __m256i IndexIn(__m256i base, __m256i x) {
    return _mm256_adds_epu8(_mm256_sub_epi8(x, base), _mm256_set1_epi8(0x70));
}

TARGET int Popcount(std::uint32_t bits) {
    return __builtin_popcount(bits);
}

// 16-byte shuffles that close the gaps of interleaved (first, second) byte pairs: the pair j
// keeps its second byte when bit j is set.
constexpr auto kCompact = [] {
    std::array<std::array<unsigned char, 16>, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        int n = 0;
        for (int j = 0; j < 8; ++j) {
            table[mask][n++] = static_cast<unsigned char>(2 * j);
            if (mask & (1 << j)) {
                table[mask][n++] = static_cast<unsigned char>(2 * j + 1);
            }
        }
        while (n < 16) {
            table[mask][n++] = 0x80;
        }
    }
    return table;
}();

// Stores the outputs of the first `count` of eight inputs; `mask` has no bit at or past it.
TARGET void StorePairs(unsigned char*& out, __m128i pairs, unsigned mask, unsigned count) {
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompact[mask].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(pairs, shuffle));
    out += count + Popcount(mask);
}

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
            r = _mm256_xor_si256(r, _mm256_shuffle_epi8(group.lut, IndexIn(group.base, x)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
        const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, x)));
        replaced += static_cast<std::uint64_t>(Popcount(~same));
    }
    return replaced + HackBytesScalar(table, in + i, n - i, out + i);
}

namespace {

struct AsciiGroup {
    __m256i base, leadLut, secondLut;
};

// Converts the ASCII bytes that open the next 32.
class AsciiBlock {
public:
    TARGET explicit AsciiBlock(const SubstitutionTable& table) {
        for (int k = 0; k < 8; ++k) {
            if (table.RowGroups() & (1u << k)) {
                FGroups[FCount++] = {_mm256_set1_epi8(static_cast<char>(16 * k)),
                                     Delta(table.AsciiLeads().data(), k),
                                     Broadcast(table.AsciiSeconds().data() + 16 * k)};
            }
        }
    }

    TARGET std::size_t operator()(Utf8Cursor& cur) const {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur.in));
        const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
        const unsigned ascii = high == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(high));
        if (ascii == 0) {
            return 0;
        }
        const std::uint32_t live = ascii == 32 ? ~0u : (1u << ascii) - 1;
        __m256i lead = x, two = _mm256_setzero_si256();
        for (int g = 0; g < FCount; ++g) {
            const AsciiGroup& group = FGroups[g];
            const __m256i idx = IndexIn(group.base, x);
            lead = _mm256_xor_si256(lead, _mm256_shuffle_epi8(group.leadLut, idx));
            two = _mm256_or_si256(two, _mm256_shuffle_epi8(group.secondLut, idx));
        }
        const auto same =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lead, x)));
        cur.replaced += static_cast<std::uint64_t>(Popcount(~same & live));
        cur.characters += ascii;
        cur.in += ascii;
        const auto wide = live & ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
                                     _mm256_cmpeq_epi8(two, _mm256_setzero_si256())));
        if (wide == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cur.out), lead);
            cur.out += ascii;
            return ascii;
        }
        const __m128i leads[2] = {_mm256_castsi256_si128(lead), _mm256_extracti128_si256(lead, 1)};
        const __m128i seconds[2] = {_mm256_castsi256_si128(two), _mm256_extracti128_si256(two, 1)};
        for (unsigned q = 0; q < 4 && 8 * q < ascii; ++q) {
            const __m128i pairs = q % 2 == 0 ? _mm_unpacklo_epi8(leads[q / 2], seconds[q / 2])
                                             : _mm_unpackhi_epi8(leads[q / 2], seconds[q / 2]);
            StorePairs(cur.out, pairs, (wide >> (8 * q)) & 0xFF, std::min(8u, ascii - 8 * q));
        }
        return ascii;
    }

private:
    std::array<AsciiGroup, 8> FGroups;
    int FCount = 0;
};

} // namespace

TARGET __attribute__((flatten)) Utf8Progress HackUtf8Avx2(const SubstitutionTable& table,
                                                          const unsigned char* in, std::size_t n,
                                                          bool final, unsigned char* out) {
    return HackUtf8Blocks<32>(table, in, n, final, out, AsciiBlock(table));
}

} // namespace textconv::detail
