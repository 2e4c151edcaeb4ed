// AVX-512 with VBMI: a two-register byte permute looks 64 bytes up in 128 table entries at
// once, so two permutes and a blend on the top bit cover the whole table. VBMI2's compress
// closes the gaps when ASCII letters grow into two-byte UTF-8 characters.
#include "textconv/KernelsScalar.h"
#include "textconv/KernelsX86.h"

#include <array>
#include <immintrin.h>

// Runs the text conversions on 64-byte blocks: byte substitution, UTF-8 substitution, ASCII
// styling, line reversal and the search for marked bytes. TARGET compiles each function for these
// five features whatever the build flags, so the processor must have them all before one is
// called. What a block loop cannot take goes to a masked step or a scalar loop, or is left to the
// caller through the returned count. Many stores write a whole register and then advance by fewer
// bytes, so the next store overwrites the excess and the output needs room beyond the text.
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
    // The permute reads only the low seven bits of an index: bit 6 picks the register, bits 0 to 5
    // the byte. For x = 0xC5 both permutes use 0x45, and the top bit then picks byte 5 of t3,
    // which is entry 197.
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
            // Adding 64 selects the second register. For h = 1 and j = 3, slots 6 and 7 hold 35
            // and 99: byte 35 of `a`, then byte 35 of `b`.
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
        // Between 1 and 63 bytes remain here, so the shift stays below the mask's width. The
        // masked load does not touch memory past the input, and the masked store leaves the output
        // after n alone.
        const __mmask64 live = (__mmask64{1} << (n - i)) - 1;
        const __m512i x = _mm512_maskz_loadu_epi8(live, in + i);
        const __m512i r = Lookup(t0, t1, t2, t3, x);
        _mm512_mask_storeu_epi8(out + i, live, r);
        // The lanes past the input were loaded as zero, and the table may change zero, so they
        // must be masked out of the count.
        replaced += static_cast<std::uint64_t>(Popcount(live & ~_mm512_cmpeq_epi8_mask(r, x)));
    }
    return replaced;
}

namespace {

// Converts the ASCII bytes that open each next 64.
class AsciiBlock {
public:
    // FSlotInput drops the 64 that selects the second register, so both slots of a pair name the
    // same input byte: 35 and 99 both become 35. It is computed from FInterleave, which must
    // therefore stay declared before it.
    TARGET explicit AsciiBlock(const SubstitutionTable& table)
        : FLead0(Load(table.AsciiLeads().data())), FLead1(Load(table.AsciiLeads().data() + 64)),
          FSecond0(Load(table.AsciiSeconds().data())),
          FSecond1(Load(table.AsciiSeconds().data() + 64)),
          FInterleave{Load(kInterleave[0].data()), Load(kInterleave[1].data())},
          FSlotInput{_mm512_and_si512(FInterleave[0], _mm512_set1_epi8(63)),
                     _mm512_and_si512(FInterleave[1], _mm512_set1_epi8(63))} {}

    // False leaves the cursor on a byte beyond ASCII. HackUtf8Blocks then converts that one
    // character with the scalar loop and calls again, so each round moves forward.
    TARGET bool operator()(Utf8Cursor& cur, const unsigned char* end) const {
        while (end - cur.in >= 64) {
            if (Block(cur) < 64) {
                return false;
            }
        }
        return true;
    }

private:
    // Converts the ASCII bytes before the first byte beyond ASCII and returns how many there were,
    // from 0 to 64. The caller must have 64 readable bytes at the cursor.
    TARGET std::size_t Block(Utf8Cursor& cur) const {
        constexpr __mmask64 kLeads = 0x5555555555555555u;
        const __m512i x = Load(cur.in);
        const __mmask64 high = _mm512_movepi8_mask(x);
        // Counting trailing zeros is undefined for zero, hence the separate case. With the first
        // byte beyond ASCII at position 10, `ascii` is 10 and `live` becomes 0x3FF.
        const unsigned ascii = high == 0 ? 64 : static_cast<unsigned>(__builtin_ctzll(high));
        if (ascii == 0) {
            return 0;
        }
        const __mmask64 live = ascii == 64 ? ~__mmask64{0} : (__mmask64{1} << ascii) - 1;
        // The permutes ignore the top bit, so lanes from the first byte beyond ASCII on hold
        // meaningless results. `live` or the slot limit keeps them out of the counts and the
        // cursor's advance.
        const __m512i l = _mm512_permutex2var_epi8(FLead0, x, FLead1);
        const __m512i s = _mm512_permutex2var_epi8(FSecond0, x, FSecond1);
        cur.replaced += static_cast<std::uint64_t>(Popcount(live & ~_mm512_cmpeq_epi8_mask(l, x)));
        cur.characters += ascii;
        cur.in += ascii;
        // No live character has a second byte, so the leads are already the output. All 64 bytes
        // are stored, though the cursor moves by `ascii` only.
        if ((_mm512_test_epi8_mask(s, s) & live) == 0) {
            _mm512_storeu_si512(cur.out, l);
            cur.out += ascii;
            return ascii;
        }
        const __m512i limit = _mm512_set1_epi8(static_cast<char>(ascii));
        // Each half covers 32 input bytes, so the second is skipped when `ascii` is 32 or less.
        for (unsigned h = 0; h < 2 && 32 * h < ascii; ++h) {
            const __m512i pairs = _mm512_permutex2var_epi8(l, FInterleave[h], s);
            // Lead slots, the even ones, stay even when the lead is zero, so a NUL is not lost; a
            // second slot stays only when nonzero. For two characters of which only the second
            // grows, slots 0, 2 and 3 stay: keep is 0b1101 and the output moves by 3.
            const __mmask64 keep = (_mm512_test_epi8_mask(pairs, pairs) | kLeads) &
                                   _mm512_cmplt_epu8_mask(FSlotInput[h], limit);
            _mm512_storeu_si512(cur.out, _mm512_maskz_compress_epi8(keep, pairs));
            cur.out += Popcount(keep);
        }
        return ascii;
    }

    // The first and second output bytes of the 128 ASCII characters, 64 to a register; a zero
    // second byte means the output is one byte long.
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

namespace textconv::detail {
namespace {

// Lane j of four registers takes input byte j/4 of each 16 in turn, for byte j%4 of its value.
constexpr auto kSpread = [] {
    std::array<std::array<unsigned char, 64>, 4> idx{};
    for (int q = 0; q < 4; ++q) {
        // For q = 1 and j = 9 the index is 18: the lane takes input byte 18 and is to hold byte 1
        // of its value.
        for (int j = 0; j < 64; ++j)
            idx[q][j] = static_cast<unsigned char>(16 * q + j / 4);
    }
    return idx;
}();

// The place of each lane within its value, compared with the value's size to decide whether the
// lane is kept.
constexpr auto kSlot = [] {
    std::array<unsigned char, 64> slot{};
    for (int j = 0; j < 64; ++j)
        slot[j] = static_cast<unsigned char>(j % 4);
    return slot;
}();

} // namespace

// Every value's four bytes looked up at once, then the bytes past each value's size squeezed out
// by VBMI2's compress.
TARGET AsciiProgress StyleAsciiAvx512(const NarrowAscii& style, const unsigned char* in,
                                      std::size_t n, unsigned char* out) {
    // bytes[k] holds output byte k of all 128 characters, split over two registers.
    __m512i bytes[4][2];
    for (int k = 0; k < 4; ++k) {
        bytes[k][0] = Load(style.bytes[k].data());
        bytes[k][1] = Load(style.bytes[k].data() + 64);
    }
    const __m512i size0 = Load(style.sizes.data()), size1 = Load(style.sizes.data() + 64);
    const __m512i changed0 = Load(style.changed.data()), changed1 = Load(style.changed.data() + 64);
    const __m512i spread[4] = {Load(kSpread[0].data()), Load(kSpread[1].data()),
                               Load(kSpread[2].data()), Load(kSpread[3].data())};
    const __m512i slot = Load(kSlot.data());
    // Bits 1, 2 and 3 of every group of four; bit 0 is in none of them, so those lanes keep the
    // look-up from bytes[0].
    constexpr __mmask64 kSecond = 0x2222222222222222u, kThird = 0x4444444444444444u,
                        kFourth = 0x8888888888888888u;
    AsciiProgress p;
    unsigned char* o = out;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i x = Load(in + i);
        // A block with any byte beyond ASCII is left whole, so `consumed` is a multiple of 64: 150
        // ASCII bytes give 128, and the last 22 are not converted here.
        if (_mm512_movepi8_mask(x) != 0)
            break;
        const __m512i changed = _mm512_permutex2var_epi8(changed0, x, changed1);
        p.replaced += static_cast<std::uint64_t>(Popcount(_mm512_test_epi8_mask(changed, changed)));
        for (const __m512i& s : spread) {
            // The zeroing form: the plain one makes GCC 12 warn of an undefined register.
            const __m512i c = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, s, x);
            __m512i r = _mm512_permutex2var_epi8(bytes[0][0], c, bytes[0][1]);
            r = _mm512_mask_blend_epi8(kSecond, r,
                                       _mm512_permutex2var_epi8(bytes[1][0], c, bytes[1][1]));
            r = _mm512_mask_blend_epi8(kThird, r,
                                       _mm512_permutex2var_epi8(bytes[2][0], c, bytes[2][1]));
            r = _mm512_mask_blend_epi8(kFourth, r,
                                       _mm512_permutex2var_epi8(bytes[3][0], c, bytes[3][1]));
            const __m512i size = _mm512_permutex2var_epi8(size0, c, size1);
            // A value of size 3 keeps its slots 0, 1 and 2 and drops slot 3.
            const __mmask64 keep = _mm512_cmplt_epu8_mask(slot, size);
            // Sixteen input bytes give one 64-byte store and an advance of at most 64, so four
            // output bytes for each input byte are room enough.
            _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, r));
            o += Popcount(keep);
        }
    }
    p.consumed = i;
    p.produced = static_cast<std::size_t>(o - out);
    return p;
}

} // namespace textconv::detail

namespace textconv::detail {
namespace {

// Shifting by 64 would be undefined, so a full mask is a case of its own; n = 0 gives an empty
// mask.
TARGET __mmask64 FirstBytes(std::size_t n) {
    return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

} // namespace

// A line's end found 64 bytes at a time, then the line turned round 64 bytes a step by a byte
// permute.
TARGET std::size_t ReverseAsciiLinesAvx512(const unsigned char* in, std::size_t n,
                                           unsigned char* to) {
    alignas(64) static constexpr auto kIota = [] {
        std::array<unsigned char, 64> iota{};
        for (int j = 0; j < 64; ++j)
            iota[j] = static_cast<unsigned char>(j);
        return iota;
    }();
    const __m512i iota = Load(kIota.data());
    const __m512i newline = _mm512_set1_epi8('\n');
    std::size_t begin = 0;
    // Each round finishes one line with its break. A byte beyond ASCII in a line ends the work and
    // returns that line's start, so only the output before the returned position is finished.
    while (begin < n) {
        std::size_t end = n, next = n;
        bool turnedAtOnce = false;
        for (std::size_t at = begin; at < n; at += 64) {
            // A masked load costs more than a whole one: it is kept for the last bytes.
            const __mmask64 live = FirstBytes(n - at);
            const __m512i x = n - at >= 64 ? Load(in + at) : _mm512_maskz_loadu_epi8(live, in + at);
            const __mmask64 breaks = _mm512_cmpeq_epi8_mask(x, newline) & live;
            const __mmask64 high = _mm512_movepi8_mask(x) & live;
            if (breaks != 0) {
                // Isolating the lowest break and subtracting 1 leaves the bits before it: breaks
                // 0b10100 gives 0b00011. Bytes beyond ASCII after the break belong to later lines
                // and must not stop this one.
                if ((high & ((breaks & (~breaks + 1)) - 1)) != 0)
                    return begin;
                end = at + static_cast<std::size_t>(__builtin_ctzll(breaks));
                next = end + 1;
                if (at == begin) {
                    // The line and its break in the bytes at hand, as most are: turned round
                    // from them at once.
                    std::size_t body = end;
                    // A carriage return at the line's end belongs to the break and keeps its
                    // place; the test against `begin` avoids looking into the line before.
                    if (body > begin && in[body - 1] == '\r')
                        --body;
                    const std::size_t size = body - begin;
                    // Lane j takes byte size - 1 - j: for size 5, lanes 0 to 4 take bytes 4 to 0.
                    // The later lanes wrap round, and the blend gives them the input unchanged,
                    // which copies the break too. An empty line is thus copied as it stands.
                    const __m512i index =
                        _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(size - 1)), iota);
                    const __mmask64 turned = FirstBytes(size);
                    _mm512_storeu_si512(
                        to + begin,
                        _mm512_mask_blend_epi8(
                            turned, x, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, x)));
                    turnedAtOnce = true;
                }
                break;
            }
            // No break in this block, so every byte of it is part of the current line.
            if (high != 0)
                return begin;
        }
        if (turnedAtOnce) {
            begin = next;
            continue;
        }
        // Reached by a line whose break lies beyond its first 64 bytes, or by a last line without
        // a break, where `end` and `next` are both n.
        std::size_t body = end;
        if (body > begin && in[body - 1] == '\r')
            --body;
        const std::size_t size = body - begin;
        // Reads from the line's end backwards while writing forwards, so `in` and `to` must not
        // overlap. A line of 100 takes its last 64 bytes first, then its first 36. A store begins
        // inside the line, so it can reach at most 63 bytes past n.
        for (std::size_t done = 0; done < size; done += 64) {
            const std::size_t m = std::min<std::size_t>(64, size - done);
            const __mmask64 live = FirstBytes(m);
            const __m512i x = _mm512_maskz_loadu_epi8(live, in + body - done - m);
            const __m512i index = _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(m - 1)), iota);
            // Whole: what lands past the line is written again later, or is the slack.
            _mm512_storeu_si512(to + begin + done,
                                _mm512_maskz_permutexvar_epi8(~__mmask64{0}, index, x));
        }
        // Must follow the loop above, whose whole stores may have written over the break's place.
        for (std::size_t i = body; i < next; ++i)
            to[i] = in[i];
        begin = next;
    }
    return begin;
}

namespace {

// Bytes from `low` to `low + count - 1`.
TARGET __mmask64 Within(__m512i v, char low, char count) {
    // Bytes below `low` wrap round to large unsigned values, so one comparison checks both ends:
    // '/' less '0' is 255, not below 10.
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8(low)),
                                  _mm512_set1_epi8(count));
}

TARGET __mmask64 Letters(__m512i v) {
    // Setting 0x20 folds capitals onto small letters without letting neighbours in: '@' becomes
    // 0x60, just before 'a', and '[' becomes 0x7B, just after 'z'.
    return Within(_mm512_or_si512(v, _mm512_set1_epi8(0x20)), 'a', 26);
}

TARGET __mmask64 Is(__m512i v, char c) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(c));
}

} // namespace

TARGET std::size_t FindMarkedAvx512(const unsigned char* in, std::size_t n, std::size_t from) {
    std::size_t at = from;
    // The loop reads the byte before each block, so position 0 is tested alone and the loop then
    // starts at 1.
    if (FirstMarked(in, n, at))
        return 0;
    // 65 bytes, not 64, because `after` reads one byte past the block.
    for (; at + 65 <= n; at += 64) {
        const __m512i v = Load(in + at), before = Load(in + at - 1), after = Load(in + at + 1);
        const __mmask64 letterAfter = Letters(after);
        const __mmask64 wordAfter =
            letterAfter | Within(after, '0', 10) | Is(after, '$') | Is(after, '|') | Is(after, '?');
        // A digit counts only beside a letter and '?' only before a word byte. In "x 12?b" neither
        // digit touches a letter, so the result is 4, the '?'.
        const __mmask64 marked = (Within(v, '0', 10) & (Letters(before) | letterAfter)) |
                                 Is(v, '$') | Is(v, '|') | (Is(v, '?') & wordAfter) |
                                 _mm512_movepi8_mask(v);
        if (marked != 0)
            return at + static_cast<std::size_t>(__builtin_ctzll(marked));
    }
    // Fewer than 65 bytes are left; the scalar search also handles the last byte, which has none
    // after it, and returns n when nothing is marked.
    return FindMarkedScalar(in, n, at);
}

} // namespace textconv::detail
