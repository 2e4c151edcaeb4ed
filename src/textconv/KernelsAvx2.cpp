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
            r = _mm256_xor_si256(r, _mm256_shuffle_epi8(group.lut, IndexIn(group.base, x)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
        const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r, x)));
        replaced += static_cast<std::uint64_t>(Popcount(~same));
    }
    return replaced + HackBytesScalar(table, in + i, n - i, out + i);
}

} // namespace textconv::detail
