// The UTF-8 kernel for AVX2: blocks of ASCII bytes and two-byte characters are converted in the
// vector, other characters by the scalar loop.
#include "textconv/KernelsAvx2.h"
#include "textconv/KernelsScalar.h"

#include <algorithm>

namespace textconv::detail {
namespace {

using namespace avx2;

TARGET __m256i Load32(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// A constant in every byte, read from memory rather than built in registers each time.
template <signed char V> TARGET __m256i Splat() {
    alignas(32) static constexpr std::array<signed char, 32> bytes = [] {
        std::array<signed char, 32> all{};
        all.fill(V);
        return all;
    }();
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes.data()));
}

constexpr auto kIndices = [] {
    std::array<unsigned char, 32> indices{};
    for (int i = 0; i < 32; ++i) {
        indices[i] = static_cast<unsigned char>(i);
    }
    return indices;
}();

TARGET __m256i Broadcast16(const std::array<unsigned char, 16>& bytes) {
    return Broadcast(bytes.data());
}

// Each place given the byte after it (the last place 0) or before it (the first place 0),
// across the two halves.
TARGET __m256i Next(__m256i x) {
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(x, x, 0x81), x, 1);
}

TARGET __m256i Previous(__m256i x) {
    return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(x, x, 0x08), 15);
}

TARGET std::uint64_t Sum(__m256i quads) {
    return static_cast<std::uint64_t>(
        _mm256_extract_epi64(quads, 0) + _mm256_extract_epi64(quads, 1) +
        _mm256_extract_epi64(quads, 2) + _mm256_extract_epi64(quads, 3));
}

TARGET std::uint32_t Mask(__m256i x) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
}

TARGET std::uint32_t ZeroMask(__m256i x) {
    return Mask(_mm256_cmpeq_epi8(x, _mm256_setzero_si256()));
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

// The same for all 32 inputs of a block, whose pairs are interleaved in `low` (inputs 0-7
// and 16-23) and `high` (8-15 and 24-31): one shuffle closes up two groups of eight.
TARGET void StorePairs(unsigned char*& out, __m256i low, __m256i high, std::uint32_t mask) {
    const auto row = [](std::uint32_t m) {
        return reinterpret_cast<const __m128i*>(kCompact[m & 0xFF].data());
    };
    low = _mm256_shuffle_epi8(low, _mm256_loadu2_m128i(row(mask >> 16), row(mask)));
    high = _mm256_shuffle_epi8(high, _mm256_loadu2_m128i(row(mask >> 24), row(mask >> 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(low));
    out += 8 + Popcount(mask & 0xFF);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(high));
    out += 8 + Popcount((mask >> 8) & 0xFF);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(low, 1));
    out += 8 + Popcount((mask >> 16) & 0xFF);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_extracti128_si256(high, 1));
    out += 8 + Popcount(mask >> 24);
}

// Sixteen bytes closed up by a mask of the ones to keep, eight at a time: the shuffle that
// gathers the kept ones of eight bytes to the front, for the first eight (bytes 0 to 7 of a
// row) and for the second (bytes 8 to 15, the same indices plus 8).
constexpr auto kGather = [] {
    std::array<std::array<unsigned char, 16>, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        int n = 0;
        for (int j = 0; j < 8; ++j) {
            if (mask & (1 << j)) {
                table[mask][n] = static_cast<unsigned char>(j);
                table[mask][8 + n] = static_cast<unsigned char>(8 + j);
                ++n;
            }
        }
    }
    return table;
}();

TARGET void StoreKept(unsigned char*& out, __m128i bytes, unsigned keep) {
    const unsigned low = keep & 0xFF, high = keep >> 8;
    const __m128i gather = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGather[low].data())),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGather[high].data() + 8)));
    const __m128i kept = _mm_shuffle_epi8(bytes, gather);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), kept);
    out += Popcount(low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpackhi_epi64(kept, kept));
    out += Popcount(high);
}

// The first `n` of 32 places, each with a `first` byte, dropped where `shrunk`, and a
// `second` one unless 0.
TARGET unsigned char* StoreMixed(unsigned char* out, __m256i first, __m256i second, __m256i shrunk,
                                 unsigned n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_unpacklo_epi8(first, second);
    const __m256i high = _mm256_unpackhi_epi8(first, second);
    if (n == 32 && Mask(shrunk) == 0) {
        StorePairs(out, low, high, ~ZeroMask(second));
        return out;
    }
    const __m256i live =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(n)), Load32(kIndices.data()));
    const __m256i keepFirst = _mm256_andnot_si256(shrunk, live);
    const __m256i keepSecond = _mm256_andnot_si256(_mm256_cmpeq_epi8(second, zero), live);
    const std::uint32_t keepLow = Mask(_mm256_unpacklo_epi8(keepFirst, keepSecond));
    const std::uint32_t keepHigh = Mask(_mm256_unpackhi_epi8(keepFirst, keepSecond));
    StoreKept(out, _mm256_castsi256_si128(low), keepLow & 0xFFFF);
    StoreKept(out, _mm256_castsi256_si128(high), keepHigh & 0xFFFF);
    StoreKept(out, _mm256_extracti128_si256(low, 1), keepLow >> 16);
    StoreKept(out, _mm256_extracti128_si256(high, 1), keepHigh >> 16);
    return out;
}

// A character's byte, for two-byte sequences. The lead C2 or C3 with its continuation is the
// code point U+0080 to U+00FF, which most of the code page shares, so that its byte is the
// code point; whether it is one of those is a bit in a table of 16 rows by the low four bits
// and one bit per value of the high four.
constexpr auto kOwnCodePoint = [] {
    std::array<unsigned char, 16> rows{};
    for (int c = 0x80; c < 0x100; ++c) {
        if (kCp1254High[c - 0x80] == c) {
            rows[c & 15] = static_cast<unsigned char>(rows[c & 15] | 1 << ((c >> 4) - 8));
        }
    }
    return rows;
}();
constexpr std::array<unsigned char, 16> kHighBit = {0, 0, 0, 0, 0,  0,  0,  0,
                                                    1, 2, 4, 8, 16, 32, 64, 128};

// The other fourteen (the Turkish letters among them) through a perfect hash of the lead's low
// four bits and the continuation: slot (continuation + kLeadOffset[lead & 15]) & 15 holds the
// sequence that hashes there and its byte. The offsets were searched for by hand.
constexpr std::array<unsigned char, 16> kLeadOffset = {0, 0, 0, 0, 0, 5, 7, 0,
                                                       0, 0, 0, 6, 0, 0, 0, 0};

struct RareSlots {
    std::array<unsigned char, 16> lead{}, cont{}, byte{};
};

constexpr auto kRareSlots = [] {
    RareSlots slots;
    for (int i = 0; i < 128; ++i) {
        const char16_t c = kCp1254High[i];
        if (c < 0x100 || c >= 0x800) {
            continue;
        }
        const auto lead = static_cast<unsigned char>(0xC0 | c >> 6);
        const auto cont = static_cast<unsigned char>(0x80 | (c & 0x3F));
        const int slot = (cont + kLeadOffset[lead & 15]) & 15;
        if (slots.lead[slot] != 0) {
            throw "two characters in one slot";
        }
        slots.lead[slot] = lead;
        slots.cont[slot] = cont;
        slots.byte[slot] = static_cast<unsigned char>(0x80 + i);
    }
    return slots;
}();

// The code page byte of each ASCII byte and each `lead` of a two-byte sequence (whose
// continuations are in `next`), and where the character has one.
struct CodePage {
    __m256i bytes, known;
};

TARGET CodePage CodePageBytes(__m256i x, __m256i next, __m256i lead) {
    const __m256i low4 = Splat<15>();
    const __m256i latin =
        _mm256_or_si256(next, _mm256_slli_epi16(_mm256_and_si256(x, Splat<1>()), 6));
    const __m256i ownBits = _mm256_and_si256(
        _mm256_shuffle_epi8(Broadcast16(kOwnCodePoint), _mm256_and_si256(latin, low4)),
        _mm256_shuffle_epi8(Broadcast16(kHighBit),
                            _mm256_and_si256(_mm256_srli_epi16(latin, 4), low4)));
    const __m256i own =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(ownBits, _mm256_setzero_si256()),
                            _mm256_cmpeq_epi8(_mm256_and_si256(x, Splat<-2>()), Splat<-62>()));
    const __m256i slot =
        _mm256_and_si256(_mm256_add_epi8(next, _mm256_shuffle_epi8(Broadcast16(kLeadOffset),
                                                                   _mm256_and_si256(x, low4))),
                         low4);
    const __m256i rare = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_shuffle_epi8(Broadcast16(kRareSlots.lead), slot), x),
        _mm256_cmpeq_epi8(_mm256_shuffle_epi8(Broadcast16(kRareSlots.cont), slot), next));
    const __m256i pairByte =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(Broadcast16(kRareSlots.byte), slot), latin, own);
    return {_mm256_blendv_epi8(x, pairByte, x),
            _mm256_or_si256(_mm256_cmpgt_epi8(x, Splat<-1>()),
                            _mm256_and_si256(lead, _mm256_or_si256(own, rare)))};
}

// One group of 16 byte values that holds a row: what the rows change in the first and second
// bytes of the UTF-8 forms (SubstitutionTable::Utf8LeadDeltas and Utf8SecondDeltas).
struct DeltaGroup {
    __m256i base, lead, second;
};

// Converts the text 32 bytes at a time: a block of ASCII bytes and complete two-byte sequences
// whole, another one up to the first other character, which is left to the scalar loop, as is
// a sequence that the block cuts off.
//
// A two-byte character is looked up by its code page byte in the same groups as an ASCII byte.
// The changes are XORed onto the bytes read: an ASCII byte's form may gain a second byte, a
// two-byte character's may lose its second one (to an ASCII sign). So each place gives a first
// byte, dropped at a continuation when the form shrank, and a second one, kept at an ASCII
// byte whose form grew; interleaved, the kept ones are closed up.
class Utf8Block {
public:
    TARGET explicit Utf8Block(const SubstitutionTable& table)
        : FTwoByte(table.Utf8OutputsNarrow()), FLatin1(AsciiOutputsLatin1(table)) {
        for (int k = 0; k < 16; ++k) {
            if (table.RowGroups() & (1u << k)) {
                const __m256i base = _mm256_set1_epi8(static_cast<char>(16 * k));
                if (k < 8) {
                    FMaps[FAsciiCount++] = {base, Delta(table.MapArray().data(), k)};
                }
                FGroups[FCount++] = {base, Broadcast(table.Utf8LeadDeltas().data() + 16 * k),
                                     Broadcast(table.Utf8SecondDeltas().data() + 16 * k)};
            }
        }
    }

    TARGET bool operator()(Utf8Cursor& cur, const unsigned char* end) const {
        while (end - cur.in >= 32) {
            // Blocks with other bytes tend to come a few in a row.
            if (FLatin1 && Mask(Load32(cur.in)) == 0) {
                AsciiRun(cur, end);
                if (end - cur.in < 32) {
                    break;
                }
            }
            if (!Block(cur)) {
                return false;
            }
        }
        return true;
    }

private:
    struct MapGroup {
        __m256i base, delta;
    };

    // Whether every ASCII byte becomes an ASCII byte or a Latin-1 character of the code page's
    // own code point (of two bytes that follow from it), as in every table the program has.
    TARGET static bool AsciiOutputsLatin1(const SubstitutionTable& table) {
        const unsigned char* leads = table.AsciiLeads().data();
        __m256i most = _mm256_setzero_si256();
        for (int i = 0; i < 128; i += 32) {
            most = _mm256_max_epu8(most,
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leads + i)));
        }
        return Mask(_mm256_cmpeq_epi8(
                   _mm256_max_epu8(most, _mm256_set1_epi8(static_cast<char>(0xC3))),
                   _mm256_set1_epi8(static_cast<char>(0xC3)))) == ~0u;
    }

    // Nearly all of a text is runs of ASCII blocks; their loop has the groups in registers,
    // so it comes in one version per number of groups.
    TARGET void AsciiRun(Utf8Cursor& cur, const unsigned char* end) const {
        switch (FAsciiCount) {
        case 0:
            return AsciiRun<0>(cur, end);
        case 1:
            return AsciiRun<1>(cur, end);
        case 2:
            return AsciiRun<2>(cur, end);
        case 3:
            return AsciiRun<3>(cur, end);
        case 4:
            return AsciiRun<4>(cur, end);
        case 5:
            return AsciiRun<5>(cur, end);
        case 6:
            return AsciiRun<6>(cur, end);
        case 7:
            return AsciiRun<7>(cur, end);
        default:
            return AsciiRun<8>(cur, end);
        }
    }

    // Converts whole blocks of ASCII bytes up to the first block with another byte, for tables
    // whose ASCII outputs are Latin-1: one shuffle per group gives the output byte, from which
    // the two bytes of a Latin-1 character follow (C2 or C3, then 80 plus its low six bits).
    // Unchanged bytes are counted in the bytes of a vector, at most 255 blocks at a time.
    template <int N> TARGET void AsciiRun(Utf8Cursor& cur, const unsigned char* end) const {
        std::array<MapGroup, N> groups;
        for (int g = 0; g < N; ++g) {
            groups[g] = FMaps[g];
        }
        const __m256i zero = _mm256_setzero_si256();
        const unsigned char* in = cur.in;
        unsigned char* out = cur.out;
        std::uint64_t kept = 0;
        for (bool ascii = true; ascii && end - in >= 32;) {
            const auto blocks = std::min<std::size_t>(static_cast<std::size_t>(end - in) / 32, 255);
            __m256i same = zero;
            for (std::size_t k = 0; k < blocks; ++k, in += 32) {
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
                if (Mask(x) != 0) {
                    ascii = false;
                    break;
                }
                __m256i m = x;
                for (const MapGroup& group : groups) {
                    m = _mm256_xor_si256(m,
                                         _mm256_shuffle_epi8(group.delta, IndexIn(group.base, x)));
                }
                same = _mm256_sub_epi8(same, _mm256_cmpeq_epi8(m, x));
                const std::uint32_t wide = Mask(m);
                if (wide == 0) {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), m);
                    out += 32;
                    continue;
                }
                const __m256i c3 = _mm256_cmpgt_epi8(m, Splat<-65>());
                const __m256i lead = _mm256_blendv_epi8(m, _mm256_sub_epi8(Splat<-62>(), c3), m);
                const __m256i second = _mm256_and_si256(m, Splat<-65>());
                StorePairs(out, _mm256_unpacklo_epi8(lead, second),
                           _mm256_unpackhi_epi8(lead, second), wide);
            }
            kept += Sum(_mm256_sad_epu8(same, zero));
        }
        const auto characters = static_cast<std::uint64_t>(in - cur.in);
        cur.characters += characters;
        cur.replaced += characters - kept;
        cur.in = in;
        cur.out = out;
    }

    // Converts what it takes of the next 32 bytes, at least one character unless it gives
    // false: then the character at the cursor is left to the scalar loop.
    TARGET bool Block(Utf8Cursor& cur) const {
        const __m256i x = Load32(cur.in);
        const std::uint32_t high = Mask(x);
        if (high != 0 && FTwoByte) {
            return Mixed(cur, x);
        }
        const unsigned ascii = high == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(high));
        if (ascii > 0) {
            Ascii(cur, x, ascii);
        }
        return ascii == 32;
    }

    // The first `ascii` bytes, all of them ASCII.
    TARGET void Ascii(Utf8Cursor& cur, __m256i x, unsigned ascii) const {
        const std::uint32_t live = ascii == 32 ? ~0u : (1u << ascii) - 1;
        __m256i lead = x, two = _mm256_setzero_si256();
        for (int g = 0; g < FAsciiCount; ++g) {
            const DeltaGroup& group = FGroups[g];
            const __m256i idx = IndexIn(group.base, x);
            lead = _mm256_xor_si256(lead, _mm256_shuffle_epi8(group.lead, idx));
            two = _mm256_or_si256(two, _mm256_shuffle_epi8(group.second, idx));
        }
        const auto same = Mask(_mm256_cmpeq_epi8(lead, x));
        cur.replaced += static_cast<std::uint64_t>(Popcount(~same & live));
        cur.characters += ascii;
        cur.in += ascii;
        const auto wide = live & ~ZeroMask(two);
        if (wide == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(cur.out), lead);
            cur.out += ascii;
            return;
        }
        const __m256i low = _mm256_unpacklo_epi8(lead, two), high = _mm256_unpackhi_epi8(lead, two);
        const __m128i pairs[4] = {_mm256_castsi256_si128(low), _mm256_castsi256_si128(high),
                                  _mm256_extracti128_si256(low, 1),
                                  _mm256_extracti128_si256(high, 1)};
        for (unsigned q = 0; q < 4 && 8 * q < ascii; ++q) {
            StorePairs(cur.out, pairs[q], (wide >> (8 * q)) & 0xFF, std::min(8u, ascii - 8 * q));
        }
    }

    // A block of ASCII bytes and two-byte sequences, up to the first other character.
    TARGET bool Mixed(Utf8Cursor& cur, __m256i x) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i next = Next(x);
        const __m256i cont = _mm256_cmpgt_epi8(Splat<-64>(), x);
        // C2 to DF, and those followed by a continuation.
        const __m256i leadByte = _mm256_and_si256(_mm256_cmpgt_epi8(x, Splat<-63>()),
                                                  _mm256_cmpgt_epi8(Splat<-32>(), x));
        const __m256i lead = _mm256_and_si256(leadByte, _mm256_cmpgt_epi8(Splat<-64>(), next));
        const std::uint32_t leads = Mask(lead);
        const std::uint32_t starts = ~Mask(x) | leads;
        const std::uint32_t other = ~(starts | (Mask(cont) & leads << 1));
        const unsigned n = other == 0 ? 32 : static_cast<unsigned>(__builtin_ctz(other));
        if (n == 0) {
            return false;
        }
        const std::uint32_t live = n == 32 ? ~0u : (1u << n) - 1;

        const CodePage cp = CodePageBytes(x, next, lead);
        __m256i first = zero, second = zero;
        for (int g = 0; g < FCount; ++g) {
            const DeltaGroup& group = FGroups[g];
            const __m256i idx = IndexIn(group.base, cp.bytes);
            first = _mm256_xor_si256(first, _mm256_shuffle_epi8(group.lead, idx));
            second = _mm256_xor_si256(second, _mm256_shuffle_epi8(group.second, idx));
        }
        first = _mm256_and_si256(first, cp.known);
        second = _mm256_and_si256(second, cp.known);
        cur.replaced += Popcount(~ZeroMask(_mm256_or_si256(first, second)) & live);
        cur.characters += Popcount(starts & live);
        cur.in += n;

        // A two-byte character's second byte goes to its continuation's place.
        first =
            _mm256_xor_si256(x, _mm256_or_si256(first, _mm256_and_si256(Previous(second), cont)));
        second = _mm256_and_si256(second, _mm256_cmpgt_epi8(x, Splat<-1>()));
        const __m256i shrunk = _mm256_and_si256(cont, _mm256_cmpeq_epi8(first, zero));
        cur.out = StoreMixed(cur.out, first, second, shrunk, n);
        // A sequence that the block cuts off opens the next one.
        return n == 32 || (n == 31 && (Mask(leadByte) >> 31) != 0);
    }

    std::array<DeltaGroup, 16> FGroups;
    std::array<MapGroup, 8> FMaps;
    int FCount = 0, FAsciiCount = 0;
    bool FTwoByte, FLatin1;
};

} // namespace

TARGET __attribute__((flatten)) Utf8Progress HackUtf8Avx2(const SubstitutionTable& table,
                                                          const unsigned char* in, std::size_t n,
                                                          bool final, unsigned char* out) {
    return HackUtf8Blocks(table, in, n, final, out, Utf8Block(table));
}

} // namespace textconv::detail
