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
void PrintTo(Isa isa, std::ostream* os) {
    *os << IsaName(isa);
}
} // namespace textconv::detail

namespace {

using textconv::Counts;
using textconv::Encoding;
using textconv::SubstitutionTable;
using textconv::detail::Isa;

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
    for (const std::size_t n : {0, 1, 2, 3, 31, 32, 33, 63, 64, 65, 200, 1000, 20000}) {
        texts.push_back(encoding == Encoding::Utf8 ? testing_text::RandomUtf8(rng, n)
                                                   : testing_text::RandomBytes(rng, n));
    }
    texts.push_back(testing_text::RandomBytes(rng, 3000));
    return texts;
}

struct Converted {
    std::string out;
    std::size_t consumed = 0;
    std::uint64_t characters = 0, replaced = 0;
};

Converted RunKernel(Isa isa, const SubstitutionTable& table, std::string_view in, Encoding encoding,
                    bool final) {
    std::vector<unsigned char> buffer(3 * in.size() + textconv::detail::kOutSlack);
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    Converted c;
    if (encoding == Encoding::Cp1254) {
        c.replaced = textconv::detail::HackBytes(isa, table, p, in.size(), buffer.data());
        c.out.assign(reinterpret_cast<const char*>(buffer.data()), in.size());
        c.consumed = c.characters = in.size();
        return c;
    }
    const auto r = textconv::detail::HackUtf8(isa, table, p, in.size(), final, buffer.data());
    c.out.assign(reinterpret_cast<const char*>(buffer.data()), r.produced);
    c.consumed = r.consumed;
    c.characters = r.characters;
    c.replaced = r.replaced;
    return c;
}

class Kernels : public testing::TestWithParam<Isa> {};

TEST_P(Kernels, MatchTheReference) {
    std::mt19937 rng(1);
    for (const SubstitutionTable& table : Tables(rng)) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Cp1254}) {
            for (const std::string& text : Texts(rng, encoding)) {
                std::string expected;
                const Counts counts = reference::Hack(table, text, expected, encoding);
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
        std::uniform_int_distribution<std::size_t> cut(0, text.size());
        for (int i = 0; i < 50; ++i) {
            const std::size_t at = cut(rng);
            const Converted head =
                RunKernel(GetParam(), table, text.substr(0, at), Encoding::Utf8, false);
            ASSERT_LE(at - head.consumed, 3u);
            const Converted tail =
                RunKernel(GetParam(), table, text.substr(head.consumed), Encoding::Utf8, true);
            ASSERT_EQ(head.out + tail.out, expected) << "cut at " << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Isas, Kernels,
                         testing::ValuesIn(textconv::detail::AvailableIsas().begin(),
                                           textconv::detail::AvailableIsas().end()),
                         [](const testing::TestParamInfo<Isa>& param_info) {
                             return std::string(textconv::detail::IsaName(param_info.param));
                         });

TEST(ChooseIsa, PinsAnAvailableKernelAndSaysWhyItCannot) {
    using textconv::detail::ChooseIsa;
    const std::vector<Isa> scalarOnly{Isa::Scalar};
    const std::vector<Isa> all{Isa::Scalar, Isa::Avx2, Isa::Avx512};
    struct Case {
        const char* pinned;
        const std::vector<Isa>& available;
        Isa chosen;
        std::string warning;
    };
    const Case cases[] = {
        {nullptr, all, Isa::Avx512, ""},
        {"", all, Isa::Avx512, ""},
        {"scalar", all, Isa::Scalar, ""},
        {"avx2", all, Isa::Avx2, ""},
        {"avx512", all, Isa::Avx512, ""},
        {"avx2", scalarOnly, Isa::Scalar,
         "VADODUVO_ISA=avx2: this processor has no avx2 kernel; using scalar"},
        {"AVX2", all, Isa::Avx512,
         "VADODUVO_ISA=AVX2: not one of scalar, avx2, avx512; using avx512"},
        {"sse", scalarOnly, Isa::Scalar,
         "VADODUVO_ISA=sse: not one of scalar, avx2, avx512; using scalar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pinned ? c.pinned : "(unset)");
        std::string warning = "stale";
        EXPECT_EQ(ChooseIsa(c.pinned, c.available, warning), c.chosen);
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
                std::uniform_int_distribution<std::size_t> slice(0, maxSlice);
                textconv::HackStream stream(table, encoding);
                std::string out;
                Counts fed;
                for (std::size_t at = 0; at < text.size();) {
                    const std::size_t n = std::min(slice(rng), text.size() - at);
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
    EXPECT_EQ(stream.Feed("a\xC3", out), (Counts{1, 1, 0}));
    EXPECT_EQ(out, "â");
    EXPECT_EQ(stream.Feed("", out), Counts{});
    EXPECT_EQ(stream.Feed("\xA7", out), (Counts{1, 1, 0}));
    EXPECT_EQ(out, "â¢");
    EXPECT_EQ(stream.Feed("\xF0\x9F", out), Counts{});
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
    EXPECT_EQ(textconv::CountCharacters("çalışkan 😀\r\n\xFF"), 13u);
}

} // namespace
