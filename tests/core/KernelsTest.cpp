/*
 * Runs the functions of each available kernel directly and compares them with a separate reference
 * or with a plain loop written in the test. Text lengths and character positions are chosen around
 * 32 and 64 bytes, where a vector loop hands over to its next block or to its tail. Random input
 * comes from fixed seeds, so a failure can be run again. The later tests leave the kernels for the
 * code around them: the choice of a kernel by name, HackStream, the counting of characters, the
 * UTF-8 check and the Latin-1 conversion.
 */
#include "textconv/Kernels.h"

#include "RandomText.h"
#include "Reference.h"
#include "textconv/Case.h"
#include "textconv/Hack.h"
#include "textconv/Tables.h"
#include "textconv/Utf8.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace textconv::detail {
// Stands in the kernel's own namespace because googletest looks it up there; without it a failure
// would print the raw bytes of a struct of function pointers.
void PrintTo(const Kernel& kernel, std::ostream* os) {
    *os << kernel.name;
}
} // namespace textconv::detail

namespace {

using textconv::Counts;
using textconv::Encoding;
using textconv::SubstitutionTable;
using textconv::detail::Kernel;

// The built-in tables, the case tables, a table given no rows and twelve random ones. The random
// tables draw from the caller's generator, so a test that draws anything before this call gets
// other tables from the same seed.
std::vector<SubstitutionTable> Tables(std::mt19937& rng) {
    std::vector<SubstitutionTable> tables = {textconv::GlyphTable, textconv::DigitTable,
                                             textconv::UpperCaseTable, textconv::LowerCaseTable,
                                             SubstitutionTable{}};
    for (int i = 0; i < 12; ++i) {
        tables.push_back(testing_text::RandomTable(rng, i % 2 == 0));
    }
    return tables;
}

std::vector<std::string> Texts(std::mt19937& rng, Encoding encoding) {
    std::vector<std::string> texts;
    // The lengths lie just below, at and just above 32 and 64, the bytes in an AVX2 and an AVX-512
    // register, with tiny texts that never fill one and long ones that keep the main loop running.
    for (const std::size_t n : {0, 1, 2, 3, 31, 32, 33, 63, 64, 65, 200, 1000, 20000}) {
        texts.push_back(encoding == Encoding::Utf8 ? testing_text::RandomUtf8(rng, n)
                                                   : testing_text::RandomBytes(rng, n));
    }
    // Added for UTF-8 too, so that the kernels also meet long stretches of malformed input.
    texts.push_back(testing_text::RandomBytes(rng, 3000));
    return texts;
}

struct Converted {
    std::string out;
    std::size_t consumed = 0;
    std::uint64_t characters = 0, replaced = 0;
};

// Calls the kernel's function with no Hack or HackStream around it, and brings both encodings to
// one form of result. `final` says whether the text ends with `in`; it matters for UTF-8 only, as
// a cp1254 character cannot be cut.
Converted RunKernel(const Kernel& kernel, const SubstitutionTable& table, std::string_view in,
                    Encoding encoding, bool final) {
    // One input byte can become a character of three UTF-8 bytes, such as €, so the output may be
    // three times as long; kOutSlack comes on top of that.
    std::vector<unsigned char> buffer(3 * in.size() + textconv::detail::kOutSlack);
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    Converted c;
    if (encoding == Encoding::Cp1254) {
        c.replaced = kernel.bytes(table, p, in.size(), buffer.data());
        c.out.assign(reinterpret_cast<const char*>(buffer.data()), in.size());
        // One byte in gives one byte out, so the input size serves as length, bytes consumed and
        // characters at once.
        c.consumed = c.characters = in.size();
        return c;
    }
    const auto r = kernel.utf8(table, p, in.size(), final, buffer.data());
    c.out.assign(reinterpret_cast<const char*>(buffer.data()), r.produced);
    c.consumed = r.consumed;
    c.characters = r.characters;
    c.replaced = r.replaced;
    return c;
}

class Kernels : public testing::TestWithParam<Kernel> {};

TEST_P(Kernels, MatchTheReference) {
    std::mt19937 rng(1);
    for (const SubstitutionTable& table : Tables(rng)) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1254}) {
            for (const std::string& text : Texts(rng, encoding)) {
                std::string expected;
                const Counts counts = reference::Hack(table, text, expected, encoding);
                // With the end of the text announced, nothing may be held back, so all of the
                // input must be consumed, even a sequence cut off at the end.
                const Converted got = RunKernel(GetParam(), table, text, encoding, true);
                ASSERT_EQ(got.out, expected) << "length " << text.size();
                ASSERT_EQ(got.consumed, text.size());
                ASSERT_EQ(got.characters, counts.total);
                ASSERT_EQ(got.replaced, counts.replaced);
            }
        }
    }
}

// Unless told the text ends, a kernel holds back a cut sequence, and only that: converting the
// rest afterwards gives the whole text's result.
TEST_P(Kernels, HoldBackOnlyACutSequence) {
    std::mt19937 rng(2);
    for (const SubstitutionTable& table : Tables(rng)) {
        const std::string text = testing_text::RandomUtf8(rng, 3000);
        std::string expected;
        reference::Hack(table, text, expected, Encoding::Utf8);
        // Both ends are possible cuts, so the head or the tail can be empty.
        std::uniform_int_distribution<std::size_t> cut(0, text.size());
        for (int i = 0; i < 50; ++i) {
            const std::size_t at = cut(rng);
            const Converted head =
                RunKernel(GetParam(), table, text.substr(0, at), Encoding::Utf8, false);
            // Three bytes is the most a cut can leave waiting, a four-byte character that lacks
            // its last.
            ASSERT_LE(at - head.consumed, 3u);
            // The tail begins where the kernel stopped and not at the cut, so held bytes are read
            // again: with a cut after two bytes of a €, it begins two bytes before the cut.
            const Converted tail =
                RunKernel(GetParam(), table, text.substr(head.consumed), Encoding::Utf8, true);
            ASSERT_EQ(head.out + tail.out, expected) << "cut at " << at;
        }
    }
}

// A row for every byte, to the next byte that has a character (of at most two UTF-8 bytes when
// `narrow`), so that a character taken for the wrong byte shows.
SubstitutionTable EveryByteTable(bool narrow) {
    // Filled in rising order, which the binary search further down depends on.
    std::vector<unsigned char> outputs;
    for (int b = 0; b < 256; ++b) {
        const auto c = textconv::Cp1254ToUnicode(static_cast<unsigned char>(b));
        // Below 0x800 a character takes at most two bytes in UTF-8.
        if (c && (!narrow || *c < 0x800)) {
            outputs.push_back(static_cast<unsigned char>(b));
        }
    }
    std::vector<textconv::Row> rows;
    for (int b = 0; b < 256; ++b) {
        // Finds the first usable byte above b; past the last one the row wraps round to the first.
        // Byte 0x80 goes to 0x82, since 0x81 has no character, and in the narrow table to 0x83,
        // the next whose character fits in two bytes. No byte is mapped to itself, so every
        // character of the page counts as replaced.
        const auto next = std::upper_bound(outputs.begin(), outputs.end(), b);
        rows.push_back({static_cast<unsigned char>(b), next == outputs.end() ? outputs[0] : *next});
    }
    return SubstitutionTable(std::span<const textconv::Row>(rows));
}

// Each character of two UTF-8 bytes, in the code page or not (Ð, Œ, π, U+0080), between ASCII
// runs of varied length or packed, so that they fall at every place of a block and across its
// end.
TEST_P(Kernels, TakeEveryTwoByteCharacterForItsOwnByte) {
    std::string spaced, packed;
    for (char32_t c = 0x80; c < 0x800; ++c) {
        // The run before each character is 0 to 36 letters long, which keeps shifting the
        // characters against the blocks.
        spaced.append(c % 37, static_cast<char>('a' + c % 26));
        spaced += reference::EncodeUtf8(c);
        packed += reference::EncodeUtf8(c);
    }
    // In `packed` each character starts at an even offset and so none crosses the end of a block
    // of even size. The x in front moves them all to odd offsets, and then one lies across each
    // such end.
    const std::string texts[] = {spaced, packed, "x" + packed};
    const struct {
        const char* name;
        SubstitutionTable table;
    } tables[] = {{"every byte, narrow", EveryByteTable(true)},
                  {"every byte", EveryByteTable(false)},
                  {"glyph", textconv::GlyphTable},
                  {"digit", textconv::DigitTable}};
    for (const auto& [name, table] : tables) {
        for (const std::string& text : texts) {
            std::string expected;
            const Counts counts = reference::Hack(table, text, expected, Encoding::Utf8);
            const Converted got = RunKernel(GetParam(), table, text, Encoding::Utf8, true);
            ASSERT_EQ(got.out, expected) << name;
            ASSERT_EQ(got.characters, counts.total);
            ASSERT_EQ(got.replaced, counts.replaced);
        }
    }
}

// A character whose form shrinks (ş becomes $) or grows at every place of texts one or two
// blocks long, and just past them: a kernel must neither lose nor add a character at the end.
TEST_P(Kernels, ConvertTextsOfWholeBlocks) {
    for (const std::size_t size : {32, 33, 64, 65}) {
        for (const std::string letter : {"ş", "ç", "ğ"}) {
            // The text keeps the same size in bytes while the letter moves from its start to its
            // very end.
            for (std::size_t at = 0; at + letter.size() <= size; ++at) {
                // The letters a in front grow to â, two bytes each, so output and input drift
                // apart before the letter comes: 30 of them and a final ş fill 32 bytes and become
                // 61.
                const std::string text =
                    std::string(at, 'a') + letter + std::string(size - at - letter.size(), 'x');
                std::string expected;
                const Counts counts =
                    reference::Hack(textconv::GlyphTable, text, expected, Encoding::Utf8);
                const Converted got =
                    RunKernel(GetParam(), textconv::GlyphTable, text, Encoding::Utf8, true);
                ASSERT_EQ(got.out, expected) << letter << " at " << at << " of " << size;
                ASSERT_EQ(got.characters, counts.total);
                ASSERT_EQ(got.replaced, counts.replaced);
            }
        }
    }
}

// ASCII runs far longer than a vector kernel counts in one go, of bytes with and without rows,
// one of them broken by a Turkish letter.
TEST_P(Kernels, CountLongAsciiRuns) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> ascii(0, 127);
    std::string mixed(40000, '\0');
    for (char& c : mixed) {
        c = static_cast<char>(ascii(rng));
    }
    // A count kept in single bytes would wrap after 255, and runs of 40000 pass that many times
    // over. With the every-byte table each character is a replacement, so the count to reach is as
    // large as the text allows.
    const std::string texts[] = {std::string(40000, 'x'), std::string(40000, 'a'), mixed,
                                 std::string(20000, 'x') + "ş" + std::string(20000, 'a')};
    for (const SubstitutionTable& table :
         {textconv::GlyphTable, textconv::DigitTable, EveryByteTable(true)}) {
        for (const std::string& text : texts) {
            std::string expected;
            const Counts counts = reference::Hack(table, text, expected, Encoding::Utf8);
            const Converted got = RunKernel(GetParam(), table, text, Encoding::Utf8, true);
            ASSERT_EQ(got.out, expected);
            ASSERT_EQ(got.characters, counts.total);
            ASSERT_EQ(got.replaced, counts.replaced);
        }
    }
}

// A style's values of one to four bytes for the ASCII characters, some of them unchanged.
textconv::detail::NarrowAscii RandomStyle(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255), size(1, 4), kind(0, 2);
    textconv::detail::NarrowAscii style;
    for (std::size_t c = 0; c < 128; ++c) {
        // About one character in three is kept: its value is the character itself, its size 1 and
        // its change mark 0.
        const bool kept = kind(rng) == 0;
        style.sizes[c] = static_cast<unsigned char>(kept ? 1 : size(rng));
        style.changed[c] = kept ? 0 : 1;
        for (std::size_t k = 0; k < 4; ++k) {
            // All four bytes are filled even when the size is smaller, so a kernel that counts a
            // byte too many gives visibly wrong text.
            style.bytes[k][c] = static_cast<unsigned char>(kept && k == 0 ? c : byte(rng));
            // The same style a second time, in one number for each character: the value's bytes
            // from the lowest up, the size from bit 32 and the change mark from bit 40. Both forms
            // must agree, since a kernel may read either. Bits are only added, so packed has to
            // start at zero.
            style.packed[c] |= std::uint64_t{style.bytes[k][c]} << (8 * k);
        }
        style.packed[c] |= std::uint64_t{style.sizes[c]} << 32 | std::uint64_t{style.changed[c]}
                                                                     << 40;
    }
    return style;
}

// Every kernel writes each ASCII character's value in turn, as the plain loop would, and stops
// short of the first byte beyond ASCII by less than one of its blocks.
TEST_P(Kernels, WriteAStylesAsciiValues) {
    std::mt19937 rng(31);
    for (int round = 0; round < 20; ++round) {
        const textconv::detail::NarrowAscii style = RandomStyle(rng);
        for (const std::size_t n : {0, 7, 8, 63, 64, 65, 200, 1000, 20000}) {
            std::string text = testing_text::RandomUtf8(rng, n);
            // Even rounds are made pure ASCII so that the kernel can run through the whole text;
            // odd rounds keep the longer characters, where it has to stop.
            if (round % 2 == 0)
                std::replace_if(
                    text.begin(), text.end(), [](char c) { return c & 0x80; }, 'q');
            const auto* in = reinterpret_cast<const unsigned char*>(text.data());
            // Four bytes is the longest value a style holds.
            std::vector<unsigned char> out(4 * n + textconv::detail::kOutSlack);
            const auto p = GetParam().styleAscii(style, in, n, out.data());
            // Where the first byte beyond ASCII stands, or the length of the text when there is
            // none.
            const std::size_t ascii = static_cast<std::size_t>(
                std::find_if(text.begin(), text.end(), [](char c) { return c & 0x80; }) -
                text.begin());
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " bytes");
            ASSERT_LE(p.consumed, ascii);
            // A kernel may stop early and leave the rest to its caller, but by less than 64 bytes,
            // the largest block.
            EXPECT_LT(ascii - p.consumed, 64u);
            std::string expected;
            std::uint64_t replaced = 0;
            // Only the part the kernel says it consumed is worked out, as different kernels may
            // stop at different places.
            for (std::size_t i = 0; i < p.consumed; ++i) {
                for (std::size_t k = 0; k < style.sizes[in[i]]; ++k)
                    expected += static_cast<char>(style.bytes[k][in[i]]);
                replaced += style.changed[in[i]];
            }
            // Compared up to `produced` only; what lies behind it in the buffer is of no account.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), p.produced), expected);
            EXPECT_EQ(p.replaced, replaced);
        }
    }
}

// Lines turned round byte by byte, breaks in place, as far as a kernel goes; one that turns
// any goes up to the first line with a byte beyond ASCII.
TEST_P(Kernels, TurnAsciiLinesRound) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(0, 150), kind(0, 5);
    for (int round = 0; round < 50; ++round) {
        std::string text;
        // Gives 0, 3, 6, 9, 12 or 15 lines, so the empty text comes up too.
        for (int line = kind(rng) * 3; line > 0; --line) {
            std::string body = testing_text::RandomUtf8(rng, static_cast<std::size_t>(length(rng)));
            // A line break inside the body would split the line, so the only breaks are those
            // added below.
            std::replace(body.begin(), body.end(), '\n', ' ');
            // Five lines in six are made pure ASCII, so that the kernel often gets some way before
            // a line stops it.
            if (kind(rng) > 0)
                std::replace_if(
                    body.begin(), body.end(), [](char c) { return c & 0x80; }, 'x');
            text += body + (kind(rng) == 0 ? "\r\n" : "\n");
        }
        if (kind(rng) == 0)
            text += "no break at the end";
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        // Turning a line round keeps its length, so the output needs the input's size and the
        // slack.
        std::string out(text.size() + textconv::detail::kOutSlack, '\0');
        const std::size_t done = GetParam().reverseAsciiLines(
            in, text.size(), reinterpret_cast<unsigned char*>(out.data()));
        std::string expected;
        // The text's size stands for no such line found; the test inside the loop uses that to
        // keep the first one only.
        std::size_t firstWide = text.size();
        for (std::size_t begin = 0; begin < text.size();) {
            std::size_t end = text.find('\n', begin);
            end = end == std::string::npos ? text.size() : end;
            std::size_t body = end;
            // A carriage return before the break belongs to the break and stays behind the turned
            // text: ab\r\n becomes ba\r\n.
            if (body > begin && text[body - 1] == '\r')
                --body;
            const std::string line = text.substr(begin, body - begin);
            if (firstWide == text.size() &&
                std::any_of(line.begin(), line.end(), [](char c) { return c & 0x80; }))
                firstWide = begin;
            // The break is copied from the text as it stands. On a last line without one, the min
            // keeps the count from running past the end.
            expected += std::string(line.rbegin(), line.rend()) +
                        text.substr(body, std::min(end + 1, text.size()) - body);
            begin = end + 1;
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        // A kernel may decline and return 0, which leaves all the work to its caller, but it may
        // not stop at any other line than the first wide one.
        EXPECT_TRUE(done == 0 || done == firstWide) << done << " of " << firstWide;
        EXPECT_EQ(out.substr(0, done), expected.substr(0, done));
    }
}

// Where plain must look: a byte beyond ASCII, `$` or `|`, a digit beside an ASCII letter, or a
// `?` before a letter, digit, `$`, `|` or `?`. Texts of those bytes and their neighbours, every
// length around the vector widths, searched from every start.
TEST_P(Kernels, FindWhatPlainLooksAt) {
    // Setting bit 0x20 folds capitals onto small letters, so one range test serves both: Z becomes
    // z, while @ and [ become ` and {, just outside the range.
    const auto letter = [](unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; };
    const auto digit = [](unsigned char b) { return b >= '0' && b <= '9'; };
    const auto marked = [&](const std::string& t, std::size_t i) {
        const auto b = static_cast<unsigned char>(t[i]);
        const auto at = [&](std::size_t j) { return static_cast<unsigned char>(t[j]); };
        // A ? at the very end has nothing after it and is not marked.
        const bool after = i + 1 < t.size();
        return b >= 0x80 || b == '$' || b == '|' ||
               (digit(b) && ((i > 0 && letter(at(i - 1))) || (after && letter(at(i + 1))))) ||
               (b == '?' && after &&
                (letter(at(i + 1)) || digit(at(i + 1)) ||
                 std::string("$|?").find(t[i + 1]) != std::string::npos));
    };
    // Besides the marking bytes it holds the direct neighbours of the ranges, such as @ and [
    // around the capitals and / and : around the digits, where a comparison off by one would show.
    const std::string alphabet = "aZ09$|?- .\n\x7f@[`{/:";
    std::mt19937 rng(11);
    // The upper bound is one past the last index on purpose; that extra value stands for the byte
    // \xC3.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size()), sparse(0, 40);
    for (std::size_t n = 0; n < 200; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) {
            // Mostly bytes that mark nothing, so that the vector loops run on.
            const std::size_t k = sparse(rng) == 0 ? pick(rng) : 7 + pick(rng) % 8;
            text += k == alphabet.size() ? '\xC3' : alphabet[k];
        }
        const auto* in = reinterpret_cast<const unsigned char*>(text.data());
        // A start at n is allowed and must return n. The byte before the start still counts: a
        // digit there at `from` is marked if a letter stands just before it.
        for (std::size_t from = 0; from <= n; ++from) {
            std::size_t expected = from;
            while (expected < n && !marked(text, expected))
                ++expected;
            ASSERT_EQ(GetParam().findMarked(in, n, from), expected)
                << "from " << from << " in \"" << text << "\"";
        }
    }
}

// The list is asked for twice, once for each end, so both calls have to refer to the same
// sequence.
INSTANTIATE_TEST_SUITE_P(Available, Kernels,
                         testing::ValuesIn(textconv::detail::AvailableKernels().begin(),
                                           textconv::detail::AvailableKernels().end()),
                         [](const testing::TestParamInfo<Kernel>& param_info) {
                             // The kernel's name becomes part of the test's name and so may hold
                             // only letters and digits.
                             return std::string(param_info.param.name);
                         });

// The choice goes by name alone, so kernels that run nothing stand in for a processor's.
TEST(ChooseKernel, PinsAnAvailableKernelAndSaysWhyItCannot) {
    using textconv::detail::ChooseKernel;
    const std::vector<Kernel> scalarOnly{{"scalar", nullptr, nullptr, nullptr, nullptr, nullptr}};
    const std::vector<Kernel> all{{"scalar", nullptr, nullptr, nullptr, nullptr, nullptr},
                                  {"avx2", nullptr, nullptr, nullptr, nullptr, nullptr},
                                  {"avx512", nullptr, nullptr, nullptr, nullptr, nullptr}};
    struct Case {
        const char* pinned;
        const std::vector<Kernel>& available;
        std::string chosen;
        std::string warning;
    };
    // With nothing pinned, by null or by an empty string, the last kernel of the list wins, so the
    // list must run from plainest to best. A known name that is not available and a name not known
    // at all both fall back to that kernel, with different warnings. Names are compared with case:
    // AVX2 is unknown.
    const Case cases[] = {
        {nullptr, all, "avx512", ""},
        {"", all, "avx512", ""},
        {"scalar", all, "scalar", ""},
        {"avx2", all, "avx2", ""},
        {"avx512", all, "avx512", ""},
        {"avx2", scalarOnly, "scalar",
         "VADODUVO_ISA=avx2: this processor has no avx2 kernel; using scalar"},
        {"AVX2", all, "avx512", "VADODUVO_ISA=AVX2: not one of scalar, avx2, avx512; using avx512"},
        {"sse", scalarOnly, "scalar",
         "VADODUVO_ISA=sse: not one of scalar, avx2, avx512; using scalar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pinned ? c.pinned : "(unset)");
        // Starts with old text, so the rows that expect no warning also prove that the call clears
        // it.
        std::string warning = "stale";
        EXPECT_EQ(ChooseKernel(c.pinned, c.available, warning).name, c.chosen);
        EXPECT_EQ(warning, c.warning);
    }
}

// Slices cut anywhere, even inside characters, add up to the one-shot conversion.
TEST(HackStream, AnySlicingGivesTheWholeResult) {
    std::mt19937 rng(3);
    for (const SubstitutionTable& table : Tables(rng)) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1254}) {
            const std::string text = encoding == Encoding::Utf8
                                         ? testing_text::RandomUtf8(rng, 40000)
                                         : testing_text::RandomBytes(rng, 40000);
            std::string whole;
            const Counts counts = textconv::Hack(table, text, whole, encoding);
            for (const std::size_t maxSlice :
                 {std::size_t{5}, std::size_t{400}, text.size() / 100}) {
                // Sizes start at 0, so empty slices are fed as well and must change nothing.
                std::uniform_int_distribution<std::size_t> slice(0, maxSlice);
                textconv::HackStream stream(table, encoding);
                std::string out;
                Counts fed;
                for (std::size_t at = 0; at < text.size();) {
                    const std::size_t n = std::min(slice(rng), text.size() - at);
                    // Each Feed returns the counts of its own call only, so their sum with those
                    // of Finish has to equal the stream's running totals.
                    fed += stream.Feed(std::string_view(text).substr(at, n), out);
                    at += n;
                }
                fed += stream.Finish(out);
                ASSERT_EQ(out, whole) << "slices up to " << maxSlice;
                ASSERT_EQ(stream.Totals(), counts);
                ASSERT_EQ(fed, counts);
            }
        }
    }
}

TEST(HackStream, HoldsACutCharacterUntilItEnds) {
    textconv::HackStream stream(textconv::GlyphTable);
    std::string out;
    // The a is finished and counted at once, while \xC3 waits uncounted. The next byte, \xA7,
    // completes it to ç, which then counts as one character.
    EXPECT_EQ(stream.Feed("a\xC3", out), (Counts{1, 1, 0}));
    EXPECT_EQ(out, "â");
    EXPECT_EQ(stream.Feed("", out), Counts{});
    EXPECT_EQ(stream.Feed("\xA7", out), (Counts{1, 1, 0}));
    EXPECT_EQ(out, "â¢");
    EXPECT_EQ(stream.Feed("\xF0\x9F", out), Counts{});
    // No more bytes can come, so the unfinished \xF0\x9F passes unchanged as two kept characters,
    // which brings the total to 4.
    EXPECT_EQ(stream.Finish(out), (Counts{2, 0, 2}));
    EXPECT_EQ(out, "â¢\xF0\x9F");
    EXPECT_EQ(stream.Totals(), (Counts{4, 2, 2}));
}

TEST(CountCharacters, MatchesTheReference) {
    std::mt19937 rng(4);
    for (const std::size_t n : {0, 1, 7, 8, 9, 100, 5000}) {
        for (const std::string& text :
             {testing_text::RandomUtf8(rng, n), testing_text::RandomBytes(rng, n)}) {
            EXPECT_EQ(textconv::CountCharacters(text), reference::CountCharacters(text));
        }
    }
    EXPECT_EQ(textconv::CountCharacters("Vado Duvo"), 9u);
    // Eight letters, a space, the emoji, CR and LF apart, and the stray byte make 13.
    EXPECT_EQ(textconv::CountCharacters("çalışkan 😀\r\n\xFF"), 13u);
}

TEST(IsValidUtf8, RefusesEveryFormThatIsNotShortestWellFormedUtf8) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"Şişli çarşı 😀 €", true},
        {"\xC0\x80", false},         // overlong NUL
        {"\xE0\x9F\xBF", false},     // overlong three bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xEF\xBF\xBE", true},      // a noncharacter is still a character
        {"\xE2\x82", false},         // cut off at the end
        {"\x80", false},
        {"\xFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textconv::IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    // A bad byte on either side of the sixteen-byte steps over ASCII.
    for (std::size_t at = 0; at < 40; ++at) {
        // Forty bytes are two steps of sixteen and a rest of eight, so the bad byte visits each
        // part.
        std::string text(40, 'a');
        text[at] = '\xFF';
        EXPECT_FALSE(textconv::IsValidUtf8(text)) << at;
    }
    // Every character of every length, at every offset from the steps.
    for (const std::string_view character : {"ç", "€", "😀"}) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text = std::string(at, 'a') + std::string(character) + std::string(20, 'b');
            EXPECT_TRUE(textconv::IsValidUtf8(text)) << character << " at " << at;
            // Cuts the text just before the character's last byte, so that it ends in an
            // unfinished sequence.
            text.resize(at + character.size() - 1);
            EXPECT_FALSE(textconv::IsValidUtf8(text)) << character << " cut at " << at;
        }
    }
}

TEST(Latin1ToUtf8, EachByteBecomesTheCharacterOfItsValue) {
    EXPECT_EQ(textconv::Latin1ToUtf8(""), "");
    EXPECT_EQ(textconv::Latin1ToUtf8("Vado Duvo\n"), "Vado Duvo\n");
    // Byte 0x80 becomes the control character U+0080, where cp1254 would give €.
    EXPECT_EQ(textconv::Latin1ToUtf8("caf\xE9 \x80\xFF"), "café \u0080ÿ");
    // The length is passed because a plain literal would end at the NUL, which has to come through
    // like any other byte.
    EXPECT_EQ(textconv::Latin1ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

} // namespace
