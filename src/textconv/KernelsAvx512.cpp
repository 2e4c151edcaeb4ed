// AVX-512 with VBMI: a two-register byte permute looks 64 bytes up in 128 table entries at
// once, so two permutes and a blend on the top bit cover the whole table. VBMI2's compress
// closes the gaps when ASCII letters grow into two-byte UTF-8 characters.
#include "textconv/KernelsScalar.h"
#include "textconv/KernelsX86.h"

#include <array>
#include <immintrin.h>

#define TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))

namespace textconv::detail {
namespace {

TARGET __m512i Load(const unsigned char* p) {
    return _mm512_loadu_si512(p);
}

TARGET int Popcount(std::uint64_t bits) {
    return __builtin_popcountll(bits);
}

// Each byte of x looked up in the 256 bytes of t0 to t3.
TARGET __m512i Lookup(__m512i t0, __m512i t1, __m512i t2, __m512i t3, __m512i x) {
    const __m512i low = _mm512_permutex2var_epi8(t0, x, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, x, t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
}

// Interleaves the bytes 32h to 32h+31 of two registers, first from `a`, then from `b`.
constexpr auto kInterleave = [] {
    std::array<std::array<unsigned char, 64>, 2> idx{};
    for (int h = 0; h < 2; ++h) {
        for (int j = 0; j < 32; ++j) {
            idx[h][2 * j] = static_cast<unsigned char>(32 * h + j);
            idx[h][2 * j + 1] = static_cast<unsigned char>(64 + 32 * h + j);
        }
    }
    return idx;
}();

} // namespace

TARGET std::uint64_t HackBytesAvx512(const SubstitutionTable& table, const unsigned char* in,
                                     std::size_t n, unsigned char* out) {
    const unsigned char* map = table.MapArray().data();
    const __m512i t0 = Load(map), t1 = Load(map + 64), t2 = Load(map + 128), t3 = Load(map + 192);
    std::uint64_t replaced = 0;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i x = Load(in + i);
        const __m512i r = Lookup(t0, t1, t2, t3, x);
        _mm512_storeu_si512(out + i, r);
        replaced += static_cast<std::uint64_t>(Popcount(~_mm512_cmpeq_epi8_mask(r, x)));
    }
    if (i < n) {
        const __mmask64 live = (__mmask64{1} << (n - i)) - 1;
        const __m512i x = _mm512_maskz_loadu_epi8(live, in + i);
        const __m512i r = Lookup(t0, t1, t2, t3, x);
        _mm512_mask_storeu_epi8(out + i, live, r);
        replaced += static_cast<std::uint64_t>(Popcount(live & ~_mm512_cmpeq_epi8_mask(r, x)));
    }
    return replaced;
}

namespace {

// Converts the ASCII bytes that open each next 64.
class AsciiBlock {
public:
    TARGET explicit AsciiBlock(const SubstitutionTable& table)
        : FLead0(Load(table.AsciiLeads().data())), FLead1(Load(table.AsciiLeads().data() + 64)),
          FSecond0(Load(table.AsciiSeconds().data())),
          FSecond1(Load(table.AsciiSeconds().data() + 64)),
          FInterleave{Load(kInterleave[0].data()), Load(kInterleave[1].data())},
          FSlotInput{_mm512_and_si512(FInterleave[0], _mm512_set1_epi8(63)),
                     _mm512_and_si512(FInterleave[1], _mm512_set1_epi8(63))} {}

    TARGET bool operator()(Utf8Cursor& cur, const unsigned char* end) const {
        while (end - cur.in >= 64) {
            if (Block(cur) < 64) {
                return false;
            }
        }
        return true;
    }

private:
    TARGET std::size_t Block(Utf8Cursor& cur) const {
        constexpr __mmask64 kLeads = 0x5555555555555555u;
        const __m512i x = Load(cur.in);
        const __mmask64 high = _mm512_movepi8_mask(x);
        const unsigned ascii = high == 0 ? 64 : static_cast<unsigned>(__builtin_ctzll(high));
        if (ascii == 0) {
            return 0;
        }
        const __mmask64 live = ascii == 64 ? ~__mmask64{0} : (__mmask64{1} << ascii) - 1;
        const __m512i l = _mm512_permutex2var_epi8(FLead0, x, FLead1);
        const __m512i s = _mm512_permutex2var_epi8(FSecond0, x, FSecond1);
        cur.replaced += static_cast<std::uint64_t>(Popcount(live & ~_mm512_cmpeq_epi8_mask(l, x)));
        cur.characters += ascii;
        cur.in += ascii;
        if ((_mm512_test_epi8_mask(s, s) & live) == 0) {
            _mm512_storeu_si512(cur.out, l);
            cur.out += ascii;
            return ascii;
        }
        const __m512i limit = _mm512_set1_epi8(static_cast<char>(ascii));
        for (unsigned h = 0; h < 2 && 32 * h < ascii; ++h) {
            const __m512i pairs = _mm512_permutex2var_epi8(l, FInterleave[h], s);
            const __mmask64 keep = (_mm512_test_epi8_mask(pairs, pairs) | kLeads) &
                                   _mm512_cmplt_epu8_mask(FSlotInput[h], limit);
            _mm512_storeu_si512(cur.out, _mm512_maskz_compress_epi8(keep, pairs));
            cur.out += Popcount(keep);
        }
        return ascii;
    }

    __m512i FLead0, FLead1, FSecond0, FSecond1;
    // The input each interleaved slot comes from.
    __m512i FInterleave[2], FSlotInput[2];
};

} // namespace

TARGET __attribute__((flatten)) Utf8Progress HackUtf8Avx512(const SubstitutionTable& table,
                                                            const unsigned char* in, std::size_t n,
                                                            bool final, unsigned char* out) {
    return HackUtf8Blocks(table, in, n, final, out, AsciiBlock(table));
}

} // namespace textconv::detail
