/*
 * Rewrites UTF-8 text through a table of keys and values, whole or slice by slice, and can turn
 * the characters of lines backwards. Set and SetMarkAfterLetters fill FSingle, FLong and FMark,
 * and Rebuild mirrors the ASCII part into flat tables for Convert's fast loops. Convert returns
 * how many bytes it settled; the streaming converter keeps the rest in FHeld for the next Feed, so
 * Finish must come last. The line converter holds back an unfinished line likewise. It reverses
 * whole lines and then maps them, or maps first when a line has invalid bytes.
 */
#include "textconv/CharMap.h"

#include "textconv/KernelsScalar.h"
#include "textconv/Utf8.h"

#include <algorithm>
#include <cstring>
#include <unicode/uchar.h>

namespace textconv {
namespace {

// Output collects in a buffer that stays in the cache; a value longer than the slack goes
// straight to the string.
constexpr std::size_t kBuffer = 1 << 15;
// Convert reserves this much before its small stores that check no room themselves, such as a
// copied character or a stray byte.
constexpr std::size_t kSlack = 64;

bool IsLetterOrDigit(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) || u_isdigit(static_cast<UChar32>(c));
}

std::size_t CountCharactersOf(std::string_view key) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < key.size();) {
        char32_t c;
        const int len = utf8::Decode(reinterpret_cast<const unsigned char*>(key.data()) + at,
                                     key.size() - at, c);
        // A stray or unfinished byte counts as one character, as in Convert, and a step of at
        // least 1 keeps the loop moving.
        at += len > 0 ? static_cast<std::size_t>(len) : 1;
        ++n;
    }
    return n;
}

bool AsciiOnly(const unsigned char* in, std::size_t n) {
    std::uint64_t bits = 0;
    // Only whole groups of 8 are examined, so n must be a multiple of 8; a tail would pass unseen.
    // Convert asks for 64.
    for (std::size_t k = 0; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + k, sizeof word);
        bits |= word;
    }
    return (bits & 0x8080808080808080ULL) == 0;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    std::size_t n;
    if (c < 0x80) {
        bytes[0] = static_cast<char>(c);
        n = 1;
    } else if (c < 0x800) {
        // For example ı, U+0131, gives 0xC0 | 4 = 0xC4 and 0x80 | 0x31 = 0xB1.
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        n = 4;
    }
    out.append(bytes, n);
}

bool IsMark(char32_t c) {
    // Looked up once for the Basic Multilingual Plane: lines are full of these questions.
    static const std::vector<bool> marks = [] {
        std::vector<bool> m(0x10000);
        for (UChar32 x = 0x300; x < 0x10000; ++x)
            m[static_cast<std::size_t>(x)] = (U_GET_GC_MASK(x) & U_GC_M_MASK) != 0;
        return m;
    }();
    if (c < 0x300)
        return false;
    if (c < 0x10000)
        return marks[c];
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

std::array<CharMap::Ascii, 128> CharMap::InitialAscii() {
    std::array<Ascii, 128> table{};
    for (std::size_t b = 0; b < 128; ++b)
        table[b].bytes[0] = static_cast<char>(b);
    return table;
}

CharMap::CharMap() {
    // Brings the tables that Rebuild derives from FAscii into line with it before the first
    // Convert.
    for (char32_t c = 0; c < 0x80; ++c)
        Rebuild(c);
}

void CharMap::Set(char32_t key, char32_t value) {
    std::string k, v;
    AppendUtf8(k, key);
    AppendUtf8(v, value);
    Set(k, v);
}

void CharMap::Set(std::string_view key, std::string_view value) {
    if (key.empty())
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(key.data());
    char32_t first;
    int len = utf8::Decode(p, key.size(), first);
    if (len <= 0) {
        // A key that begins with a stray byte matches that byte.
        first = static_cast<char32_t>(0xDC00 + p[0]);
        len = 1;
    }
    // Characters from 0xDC00 up become long keys even when they stand alone, U+1F600 for one.
    // FSingle thus never holds a number that Convert uses for a stray byte.
    if (static_cast<std::size_t>(len) == key.size() && first < 0xDC00) {
        // A character mapped to itself needs no entry: Convert then copies it as not replaced,
        // unless the mark for letters applies to it.
        if (value == key)
            FSingle.erase(first);
        else
            FSingle[first] = std::string(value);
    } else {
        auto& keys = FLong[first];
        // A key set again loses its earlier value. The sort below puts longer keys first, which
        // lets Longest return the first match it meets.
        std::erase_if(keys, [&](const LongKey& k) { return k.key == key; });
        keys.push_back({std::string(key), CountCharactersOf(key), std::string(value)});
        std::stable_sort(keys.begin(), keys.end(), [](const LongKey& a, const LongKey& b) {
            return a.key.size() > b.key.size();
        });
        FLongestKey = std::max(FLongestKey, key.size());
    }
    // An ASCII start changes the flat tables; any other start ends Convert's plain copying of
    // characters beyond ASCII.
    if (first < 0x80)
        Rebuild(first);
    else
        FBeyondAsciiKept = false;
}

void CharMap::SetMarkAfterLetters(char32_t mark) {
    FMark = mark;
    FMarkBytes.clear();
    AppendUtf8(FMarkBytes, mark);
    // The mark changes what letters and digits without a value of their own give, so the ASCII
    // entries are all derived again.
    for (char32_t c = 0; c < 0x80; ++c)
        Rebuild(c);
}

void CharMap::Rebuild(char32_t c) {
    Ascii& a = FAscii[c];
    a = Ascii{};
    a.bytes[0] = static_cast<char>(c);
    std::string value;
    if (const auto found = FSingle.find(c); found != FSingle.end()) {
        value = found->second;
    } else if (FMark != 0 && IsLetterOrDigit(c)) {
        value = static_cast<char>(c);
        AppendUtf8(value, FMark);
    }
    // An entry with an empty value deletes the character: its size is 0, yet it counts as changed.
    // Without the second test it would look like a character with no entry.
    if (!value.empty() || FSingle.contains(c)) {
        a.changed = 1;
        a.size = static_cast<std::uint8_t>(std::min<std::size_t>(value.size(), 255));
        std::memcpy(a.bytes.data(), value.data(), std::min(value.size(), a.bytes.size()));
    }
    // A character that begins a long key, or whose value does not fit in bytes, needs Convert's
    // general path. A single such entry turns off the fast loops for all ASCII.
    a.slow = FLong.contains(c) || value.size() > a.bytes.size() ? 1 : 0;
    FAsciiFast = std::none_of(FAscii.begin(), FAscii.end(), [](const Ascii& e) { return e.slow; });
    std::memcpy(&FAsciiWords[c], a.bytes.data(), sizeof(std::uint64_t));
    FAsciiSizes[c] = a.size;
    FAsciiChanged[c] = a.changed;
    for (std::size_t k = 0; k < FNarrow.bytes.size(); ++k)
        FNarrow.bytes[k][c] = static_cast<unsigned char>(a.bytes[k]);
    std::uint32_t narrow = 0;
    std::memcpy(&narrow, a.bytes.data(), sizeof narrow);
    // The value's first 4 bytes fill bits 0 to 31, the size starts at bit 32 and the changed flag
    // is bit 40: a changed 2-byte value adds 2 << 32 and 1 << 40. Convert reads this only while no
    // size exceeds 4.
    FNarrow.packed[c] = narrow | std::uint64_t{a.size} << 32 | std::uint64_t{a.changed} << 40;
    FNarrow.sizes[c] = a.size;
    FNarrow.changed[c] = a.changed;
    FAsciiNarrow = std::all_of(FAsciiSizes.begin(), FAsciiSizes.end(),
                               [](std::uint8_t size) { return size <= 4; });
}

const std::string* CharMap::Find(char32_t c) const {
    const auto found = FSingle.find(c);
    // Null means no entry, while a pointer to an empty string means that the character is dropped.
    return found == FSingle.end() ? nullptr : &found->second;
}

bool CharMap::Empty() const {
    return FSingle.empty() && FLong.empty() && FMark == 0;
}

const CharMap::LongKey* CharMap::Longest(const unsigned char* in, std::size_t n, char32_t first,
                                         bool final, bool& need) const {
    const auto found = FLong.find(first);
    if (found == FLong.end())
        return nullptr;
    for (const LongKey& k : found->second) {
        // With keys "ab" and "abc" and only "ab" left, input that may go on sets need and waits,
        // since "abc" could still match; final input skips "abc" and takes "ab".
        if (k.key.size() <= n) {
            if (std::memcmp(in, k.key.data(), k.key.size()) == 0)
                return &k;
        } else if (!final && std::memcmp(in, k.key.data(), n) == 0) {
            need = true;
            return nullptr;
        }
    }
    return nullptr;
}

// Returns how many bytes were settled. Without final it may stop before an unfinished sequence or
// a possible long key, and the caller must offer those bytes again; with final it takes them all.
// Output is appended and counts are added to.
std::size_t CharMap::Convert(const unsigned char* in, std::size_t n, bool final, std::string& out,
                             Counts& counts) const {
    // Written into a buffer of its own and appended from there: growing `out` ahead of the
    // writes would clear every byte it grew by, a pass more over the output than the copy.
    std::array<char, kBuffer + 4 * kSlack> buffer;
    char* o = buffer.data();
    const auto flush = [&] {
        out.append(buffer.data(), static_cast<std::size_t>(o - buffer.data()));
        o = buffer.data();
    };
    // `need` is at most kBuffer and the kernels' slack.
    const auto room = [&](std::size_t need) {
        if (static_cast<std::size_t>(buffer.data() + buffer.size() - o) < need)
            flush();
    };
    const auto put = [&](const char* bytes, std::size_t size) {
        // The buffer is flushed first so that the long value lands after the characters written
        // before it.
        if (size > kBuffer) {
            flush();
            out.append(bytes, size);
            return;
        }
        room(size);
        std::memcpy(o, bytes, size);
        o += size;
    };
    static const detail::Kernel& kernel = detail::ChosenKernel();
    std::uint64_t characters = 0, replaced = 0;
    std::size_t i = 0;
    room(kSlack);
    while (i < n) {
        if (FAsciiFast && FAsciiNarrow) {
            // The kernel where 64 ASCII bytes follow; among other characters, the kernel's
            // start would cost more than it saves.
            if (n - i >= 64 && AsciiOnly(in + i, 64)) {
                // At most 8192 characters of at most 4 bytes each make 32768 bytes, so an emptied
                // buffer holds a block's whole output.
                const std::size_t block = std::min(n - i, kBuffer / 4);
                room(4 * block + detail::kOutSlack);
                auto* target = reinterpret_cast<unsigned char*>(o);
                detail::AsciiProgress p = kernel.styleAscii(FNarrow, in + i, block, target);
                // What the chosen kernel left of the block is offered to the scalar one, which
                // goes on from the places where reading and writing stopped.
                if (kernel.styleAscii != detail::StyleAsciiScalar) {
                    const detail::AsciiProgress rest = detail::StyleAsciiScalar(
                        FNarrow, in + i + p.consumed, block - p.consumed, target + p.produced);
                    p.consumed += rest.consumed;
                    p.produced += rest.produced;
                    p.replaced += rest.replaced;
                }
                o += p.produced;
                i += p.consumed;
                characters += p.consumed;
                replaced += p.replaced;
                if (p.consumed == block)
                    continue;
            }
            room(4 * 64 + kSlack);
            // The room reserved above covers 64 characters of 4 bytes, so the loop must not pass
            // that many.
            const std::size_t stop = std::min(n, i + 64);
            const std::size_t start = i;
            for (; i < stop && in[i] < 0x80; ++i) {
                const std::uint64_t e = FNarrow.packed[in[i]];
                const auto bytes = static_cast<std::uint32_t>(e);
                // Four bytes are stored whatever the size; o moves by the size alone, so the next
                // store overwrites the spare ones.
                std::memcpy(o, &bytes, sizeof bytes);
                o += (e >> 32) & 0xFF;
                replaced += e >> 40;
            }
            characters += i - start;
            if (i == n)
                break;
            // Still ASCII means that the 64 characters were used up, so the kernel gets another
            // try.
            if (in[i] < 0x80)
                continue;
        } else if (FAsciiFast) {
            // Eight ASCII characters at a time, each one fixed-size store.
            std::size_t start = i;
            while (i + 8 <= n) {
                room(8 * sizeof(std::uint64_t));
                std::uint64_t word;
                std::memcpy(&word, in + i, sizeof word);
                // A word with a byte beyond ASCII is left to the code below, which takes one
                // character and then lets the outer loop try whole words again.
                if (word & 0x8080808080808080ULL)
                    break;
                for (std::size_t k = 0; k < 8; ++k) {
                    const unsigned char b = in[i + k];
                    std::memcpy(o, &FAsciiWords[b], sizeof(std::uint64_t));
                    o += FAsciiSizes[b];
                    replaced += FAsciiChanged[b];
                }
                i += 8;
            }
            characters += i - start;
            if (i == n)
                break;
        }
        room(kSlack);
        const unsigned char b = in[i];
        if (b < 0x80 && FAscii[b].slow == 0) {
            const Ascii& a = FAscii[b];
            std::memcpy(o, a.bytes.data(), a.bytes.size());
            o += a.size;
            replaced += a.changed;
            ++characters;
            ++i;
            continue;
        }
        char32_t c;
        int len = utf8::Decode(in + i, n - i, c);
        // The next slice may complete the sequence, so it is left unread. In final input nothing
        // can follow, and its first byte is treated as a stray one.
        if (len == utf8::kUnfinished) {
            if (!final)
                break;
            len = utf8::kInvalid;
        }
        if (len == utf8::kInvalid) {
            // The same number that Set gives to a key beginning with this byte: 0xFF becomes
            // 0xDCFF.
            c = 0xDC00 + b;
            len = 1;
        }
        // With no key that starts beyond ASCII and no mark, these characters need no lookup. Stray
        // bytes are numbered from 0xDC00 and go on below.
        if (FBeyondAsciiKept && c >= 0x80 && c < 0xDC00 && FMark == 0) {
            std::memcpy(o, in + i, static_cast<std::size_t>(len));
            o += len;
            i += static_cast<std::size_t>(len);
            ++characters;
            continue;
        }
        bool need = false;
        // Long keys are tried before single characters, so a longer match wins over the value of
        // its first character.
        if (const LongKey* k = FLong.empty() ? nullptr : Longest(in + i, n - i, c, final, need)) {
            put(k->value.data(), k->value.size());
            characters += k->characters;
            // Counted by the key's characters, not the value's: a 3-character key that becomes 1
            // character counts 3, and a key mapped to itself counts as kept.
            replaced += k->value == k->key ? 0 : k->characters;
            i += k->key.size();
            continue;
        }
        if (need)
            break;
        ++characters;
        const auto* bytes = reinterpret_cast<const char*>(in + i);
        i += static_cast<std::size_t>(len);
        // A stray byte without a key of its own passes unchanged and counts as a character that
        // was not replaced.
        if (c >= 0xDC00 && c < 0xDD00) {
            *o++ = static_cast<char>(b);
            continue;
        }
        // Slow ASCII characters come here too, since FSingle has the whole value where the flat
        // table has only its start.
        if (const std::string* value = Find(c)) {
            put(value->data(), value->size());
            ++replaced;
        } else if (FMark != 0 && IsLetterOrDigit(c)) {
            put(bytes, static_cast<std::size_t>(len));
            put(FMarkBytes.data(), FMarkBytes.size());
            ++replaced;
        } else {
            put(bytes, static_cast<std::size_t>(len));
        }
    }
    flush();
    counts += {characters, replaced, characters - replaced};
    return i;
}

Counts CharMapConverter::Feed(std::string_view chunk, std::string& out) {
    Counts counts;
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t n = chunk.size();
    if (!FHeld.empty()) {
        // The held bytes and enough of the slice to settle them: they are shorter than any key.
        const std::size_t held = FHeld.size();
        FHeld.append(chunk.substr(0, FMap->LongestKey()));
        const std::size_t consumed = FMap->Convert(
            reinterpret_cast<const unsigned char*>(FHeld.data()), FHeld.size(), false, out, counts);
        // A possible key that still waits here is longer than all that follows it, so fewer bytes
        // than LongestKey were appended: the whole slice is already in FHeld and none of it is
        // lost.
        if (consumed < held) {
            FHeld.erase(0, consumed);
            return counts;
        }
        in += consumed - held;
        // The part of the slice converted along with the held bytes is skipped: with 2 bytes held
        // and 6 consumed, the rest starts 4 bytes in.
        n -= consumed - held;
        FHeld.clear();
    }
    const std::size_t consumed = FMap->Convert(in, n, false, out, counts);
    // The start of a character or of a long key waits here for the next slice or for Finish.
    FHeld.assign(reinterpret_cast<const char*>(in + consumed), n - consumed);
    return counts;
}

Counts CharMapConverter::Finish(std::string& out) {
    Counts counts;
    // As final input, the held start of a key is read as shorter keys and single characters, and
    // an unfinished sequence as stray bytes.
    FMap->Convert(reinterpret_cast<const unsigned char*>(FHeld.data()), FHeld.size(), true, out,
                  counts);
    FHeld.clear();
    return counts;
}

void ReverseCharacters(std::string_view line, std::string& out) {
    // Each character with its marks goes to the mirrored place of a region made ready at once.
    const std::size_t base = out.size();
    out.resize(base + line.size());
    char* const mirror = out.data() + base + line.size();
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    // Input [from, to) to its mirrored place; a short one with one 8-byte move whose spare
    // bytes land where later characters go.
    const auto put = [&](std::size_t from, std::size_t to) {
        const std::size_t len = to - from;
        // The move needs 8 bytes up to the character's end in the input and 8 in the region. With
        // n = 20, input byte 8 belongs at offset 11; the move writes offsets 4 to 11, and later
        // characters fill 4 to 10.
        if (len <= 8 && to >= 8 && n - to + len >= 8) {
            std::memcpy(mirror - to + len - 8, p + to - 8, 8);
        } else {
            std::memcpy(mirror - to, p + from, len);
        }
    };
    std::size_t cluster = 0;
    for (std::size_t at = 0; at < line.size();) {
        char32_t c = p[at];
        int len = 1;
        if (c >= 0x80) {
            len = utf8::Decode(p + at, line.size() - at, c);
            if (len <= 0) {
                c = 0; // an invalid byte: a character of its own
                len = 1;
            }
        }
        // A character that is no mark closes the cluster before it, which is copied in input order
        // so that marks stay behind their base.
        if (at > cluster && !(c >= 0x300 && IsMark(c))) {
            put(cluster, at);
            cluster = at;
        }
        // A real NUL also gives c = 0, so the input byte tells the two apart. Moving cluster past
        // the invalid byte makes a mark after it start a cluster of its own.
        if (c == 0 && p[at] != 0) {
            // Nothing joins an invalid byte.
            put(at, at + 1);
            cluster = at + 1;
        }
        at += static_cast<std::size_t>(len);
    }
    put(cluster, n);
}

Counts LineReversingConverter::Lines(std::string_view lines, std::string& out) {
    // In pieces of whole lines that stay in the cache.
    constexpr std::size_t kPiece = 1 << 15;
    Counts counts;
    while (lines.size() > kPiece) {
        std::size_t end = lines.rfind('\n', kPiece);
        // When no break lies in the first 32769 bytes, the piece runs to the end of that long
        // line, or of the text, so a line is never split.
        end = end == std::string_view::npos ? lines.find('\n', kPiece) : end;
        end = end == std::string_view::npos ? lines.size() : end + 1;
        counts += Piece(lines.substr(0, end), out);
        lines.remove_prefix(end);
    }
    return counts += Piece(lines, out);
}

namespace {

// Writes a line's characters backwards into `to` (as many bytes), each base before its marks;
// false at a byte of no valid sequence, where the order of bytes could make a new one.
bool ReverseValidLine(const unsigned char* p, std::size_t n, unsigned char* to) {
    std::size_t e = n;
    unsigned char* w = to;
    while (e > 0) {
        if (e >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + e - 8, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                // The swap reverses eight ASCII characters at once. A mark behind the last of them
                // was met earlier, going backwards, and has already taken its base.
                word = __builtin_bswap64(word);
                std::memcpy(w, &word, sizeof word);
                w += 8;
                e -= 8;
                continue;
            }
        }
        if (p[e - 1] < 0x80) {
            *w++ = p[--e];
            continue;
        }
        // A character beyond ASCII; a mark takes the characters before it up to its base.
        const std::size_t end = e;
        for (;;) {
            std::size_t s = e - 1;
            // Steps back over continuation bytes to the lead byte, at most 4 bytes in all. The
            // decoder must then use exactly these bytes, or the line is not valid.
            while (s > 0 && e - s < 4 && (p[s] & 0xC0) == 0x80)
                --s;
            char32_t c = 0;
            if (utf8::Decode(p + s, e - s, c) != static_cast<int>(e - s))
                return false;
            e = s;
            if (!(c >= 0x300 && IsMark(c)) || e == 0)
                break;
            // An ASCII character before a mark is its base and ends the search. For e followed by
            // U+0301, the mark's 2 bytes are read first, then the e, and all 3 are copied in input
            // order.
            if (p[e - 1] < 0x80) {
                --e;
                break;
            }
        }
        std::memcpy(w, p + e, end - e);
        w += end - e;
    }
    return true;
}

} // namespace

Counts LineReversingConverter::Piece(std::string_view lines, std::string& out) {
    // Each line backwards first, then the map over them all: it goes character by character and
    // its values are characters that join nothing, so the order does not change what it gives.
    // Grown, never cut: its zeroes are written once.
    if (FMapped.size() < lines.size() + detail::kOutSlack)
        FMapped.resize(lines.size() + detail::kOutSlack);
    const auto* p = reinterpret_cast<const unsigned char*>(lines.data());
    auto* to = reinterpret_cast<unsigned char*>(FMapped.data());
    static const detail::Kernel& kernel = detail::ChosenKernel();
    bool valid = true;
    for (std::size_t begin = 0; begin < lines.size() && valid;) {
        // The code below takes begin as the start of a line, so it relies on the kernel stopping
        // only at such a place.
        begin += kernel.reverseAsciiLines(p + begin, lines.size() - begin, to + begin);
        if (begin == lines.size())
            break;
        const void* found = std::memchr(p + begin, '\n', lines.size() - begin);
        const std::size_t end =
            found == nullptr
                ? lines.size()
                : static_cast<std::size_t>(static_cast<const unsigned char*>(found) - p);
        std::size_t body = end;
        // A carriage return at the line's end stays there with the break: "ab\r\n" becomes
        // "ba\r\n".
        if (body > begin && p[body - 1] == '\r')
            --body;
        valid = ReverseValidLine(p + begin, body - begin, to + begin);
        std::memcpy(to + body, p + body, end - body + (found != nullptr ? 1 : 0));
        // Without a break at the end this passes the size by one, which also ends the loop.
        begin = end + 1;
    }
    // Nothing has been appended to out yet, so after an invalid line the whole piece can be done
    // again from the original lines.
    if (valid) {
        Counts counts;
        FMap->Convert(to, lines.size(), true, out, counts);
        return counts;
    }
    return MapThenReverse(lines, out);
}

Counts LineReversingConverter::MapThenReverse(std::string_view lines, std::string& out) {
    // Mapped at once, then each line written backwards; the map keeps line breaks.
    FMapped.clear();
    Counts counts;
    FMap->Convert(reinterpret_cast<const unsigned char*>(lines.data()), lines.size(), true, FMapped,
                  counts);
    std::string_view rest = FMapped;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.remove_suffix(1);
        ReverseCharacters(line, out);
        if (cr)
            out += '\r';
        if (end == std::string_view::npos)
            break;
        out += '\n';
        // Text that ends in a break leaves nothing here, so no empty line is added after it.
        rest.remove_prefix(end + 1);
    }
    return counts;
}

Counts LineReversingConverter::Feed(std::string_view chunk, std::string& out) {
    const std::size_t last = chunk.rfind('\n');
    // A line's last character is written first, so nothing of it can go out before its break: it
    // is held whole, however long it grows.
    if (last == std::string_view::npos) {
        FHeld.append(chunk);
        return {};
    }
    Counts counts;
    std::size_t begin = 0;
    // With "ab" held, the slice "c\nde\nf" first completes "abc\n", then gives "de\n" as the whole
    // lines, and "f" is held.
    if (!FHeld.empty()) {
        begin = chunk.find('\n') + 1;
        FHeld.append(chunk.substr(0, begin));
        counts += Lines(FHeld, out);
        FHeld.clear();
    }
    counts += Lines(chunk.substr(begin, last + 1 - begin), out);
    FHeld.assign(chunk.substr(last + 1));
    return counts;
}

Counts LineReversingConverter::Finish(std::string& out) {
    // The held text is a last line without a break; it is reversed as it stands and no break is
    // added.
    const Counts counts = Lines(FHeld, out);
    FHeld.clear();
    return counts;
}

} // namespace textconv
