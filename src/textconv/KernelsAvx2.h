// Pieces shared by the AVX2 kernels, compiled for AVX2 whatever the build targets.
//
// A byte is looked up with one shuffle per group of 16 byte values that holds a row.
// Subtracting the group's first value and adding 0x70 with saturation leaves the low four
// bits as the index for the bytes of the group and sets the top bit, which makes the shuffle
// give 0, for every other byte; the shuffled values are XOR differences, so the groups add up.
#pragma once

#include "textconv/KernelsX86.h"

#include <array>
#include <cstdint>
#include <immintrin.h>

#define TARGET __attribute__((target("avx2,popcnt")))

namespace textconv::detail::avx2 {

inline constexpr auto kIdentity = [] {
    std::array<unsigned char, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        bytes[b] = static_cast<unsigned char>(b);
    }
    return bytes;
}();

TARGET inline __m256i Broadcast(const unsigned char* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The 16 values of group k of a 256-entry byte map, as differences from the bytes themselves.
TARGET inline __m256i Delta(const unsigned char* map, int k) {
    return _mm256_xor_si256(Broadcast(map + 16 * k), Broadcast(kIdentity.data() + 16 * k));
}

TARGET inline __m256i IndexIn(__m256i base, __m256i x) {
    return _mm256_adds_epu8(_mm256_sub_epi8(x, base), _mm256_set1_epi8(0x70));
}

TARGET inline unsigned Popcount(std::uint32_t bits) {
    return static_cast<unsigned>(__builtin_popcount(bits));
}

} // namespace textconv::detail::avx2
