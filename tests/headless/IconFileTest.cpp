// Decoding ICO files: every bitmap depth with its mask, the 32-bit variants, PNG entries, the
// program's own icons, and files that are cut short or lie about their contents.
#include "platform/IconFile.h"

#include "support/IconWriter.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using platform::DecodeIconFile;
using platform::IconData;
using testing_support::BitmapEntry;
using testing_support::EncodeBitmap;
using testing_support::MakeIco;
using testing_support::PatternEntry;

// What a decoder must give for ENTRY: colours from the palette or the pixel, transparent
// where the mask says so, except that a 32-bit alpha channel, when it has any non-zero
// value, stands alone.
std::vector<std::uint32_t> Expected(const BitmapEntry& e) {
    bool alpha = false;
    if (e.bits == 32)
        for (std::uint32_t v : e.pixels)
            alpha |= (v >> 24) != 0;
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < e.pixels.size(); ++i) {
        std::uint32_t v = e.bits <= 8 ? e.palette[e.pixels[i]] : e.pixels[i];
        if (e.bits == 32 && alpha)
            out.push_back(v);
        else if (!e.transparent.empty() && e.transparent[i])
            out.push_back(v & 0xFFFFFF);
        else
            out.push_back(v | 0xFF000000u);
    }
    return out;
}

IconData ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return IconData(std::istreambuf_iterator<char>(in), {});
}

TEST(IconFile, EveryDepthWithItsMask) {
    struct Case {
        int width, height;
        unsigned bits;
    };
    // Odd widths leave padding at the end of each row, of the pixels and of the mask.
    for (const Case& c :
         {Case{16, 16, 1}, Case{17, 5, 1}, Case{32, 32, 4}, Case{7, 9, 4}, Case{16, 16, 8},
          Case{3, 2, 8}, Case{24, 24, 24}, Case{5, 3, 24}, Case{32, 32, 32}, Case{1, 1, 32}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
        const BitmapEntry entry = PatternEntry(c.width, c.height, c.bits, c.bits + c.width);
        const auto pictures = DecodeIconFile(MakeIco(entry));
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].width, c.width);
        EXPECT_EQ(pictures[0].height, c.height);
        EXPECT_TRUE(pictures[0].png.empty());
        EXPECT_EQ(pictures[0].argb, Expected(entry));
    }
}

TEST(IconFile, ThirtyTwoBitsWithoutAlphaOrWithoutMask) {
    // All alpha zero: written by a tool that only knew the mask, which then decides.
    BitmapEntry noAlpha = PatternEntry(8, 8, 32, 3);
    for (std::uint32_t& v : noAlpha.pixels)
        v &= 0xFFFFFF;
    auto pictures = DecodeIconFile(MakeIco(noAlpha));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].argb, Expected(noAlpha));
    EXPECT_EQ(pictures[0].argb[0] >> 24, noAlpha.transparent[0] ? 0u : 0xFFu);

    // No mask stored: the alpha channel alone.
    const BitmapEntry noMask = PatternEntry(8, 8, 32, 4, /*withMask=*/false);
    pictures = DecodeIconFile(MakeIco(noMask));
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].argb, noMask.pixels);

    // A smaller depth without its mask is cut short.
    EXPECT_TRUE(DecodeIconFile(MakeIco(PatternEntry(8, 8, 4, 5, false))).empty());
}

TEST(IconFile, PngEntriesAreHandedBackWhole) {
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
    const auto pictures = DecodeIconFile(
        MakeIco({{{0, 0}, png}, {{16, 16}, EncodeBitmap(PatternEntry(16, 16, 8, 6))}}));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].png, png);
    EXPECT_EQ(pictures[0].width, 256); // 0 in the directory means 256
    EXPECT_EQ(pictures[0].height, 256);
    EXPECT_EQ(pictures[1].width, 16);
}

TEST(IconFile, TheProgramsOwnIcons) {
    const auto main = DecodeIconFile(ReadFile(ICON_DIR "/MAINICON.ico"));
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0].width, 32);
    const auto about = DecodeIconFile(ReadFile(ICON_DIR "/AboutIcon.ico"));
    ASSERT_EQ(about.size(), 2u);
    EXPECT_EQ(about[0].width, 16);
    EXPECT_EQ(about[1].width, 32);
    for (const auto& pictures : {main, about}) {
        for (const auto& picture : pictures) {
            bool opaque = false, clear = false;
            for (std::uint32_t v : picture.argb)
                (v >> 24 ? opaque : clear) = true;
            EXPECT_TRUE(opaque && clear) << "drawn on a transparent ground";
        }
    }
}

TEST(IconFile, FilesCutShortLoseOnlyWhatIsMissing) {
    const BitmapEntry small = PatternEntry(16, 16, 4, 7);
    const BitmapEntry large = PatternEntry(32, 32, 32, 8);
    const IconData whole =
        MakeIco({{{16, 16}, EncodeBitmap(small)}, {{32, 32}, EncodeBitmap(large)}});
    const auto full = DecodeIconFile(whole);
    ASSERT_EQ(full.size(), 2u);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const auto pictures = DecodeIconFile(IconData(whole.begin(), whole.begin() + n));
        // The first entry lies wholly before the second: a cut keeps it or loses both.
        ASSERT_LE(pictures.size(), 1u) << n;
        if (!pictures.empty()) {
            EXPECT_EQ(pictures[0].argb, full[0].argb) << n;
        }
    }
}

TEST(IconFile, HeadersThatLie) {
    const IconData good = MakeIco(PatternEntry(16, 16, 8, 9));
    ASSERT_EQ(DecodeIconFile(good).size(), 1u);
    const std::size_t entry = 6, info = 22;
    struct Case {
        const char* name;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {"reserved word set", 0, {1, 0}, false},
        {"a cursor file", 2, {2, 0}, false},
        {"more entries than the file holds", 4, {200, 0}, false},
        {"entry size past the end", entry + 8, {0xFF, 0xFF, 0xFF, 0x7F}, false},
        {"entry offset past the end", entry + 12, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"zero width", info + 4, {0, 0, 0, 0}, false},
        {"negative width", info + 4, {0xF0, 0xFF, 0xFF, 0xFF}, false},
        {"enormous height", info + 8, {0, 0, 0, 0x40}, false},
        {"top-down rows", info + 8, {0xE0, 0xFF, 0xFF, 0xFF}, false},
        {"2 bits per pixel", info + 14, {2, 0}, false},
        {"run-length compression", info + 16, {1, 0, 0, 0}, false},
        {"header larger than the entry", info, {0, 0, 1, 0}, false},
        {"more palette entries than the depth allows", info + 32, {0, 0x10, 0, 0}, true},
    };
    for (const Case& c : cases) {
        IconData bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<long>(c.at));
        EXPECT_EQ(DecodeIconFile(bad).size(), c.decodes ? 1u : 0u) << c.name;
    }
    EXPECT_TRUE(DecodeIconFile({}).empty());
    EXPECT_TRUE(DecodeIconFile({0, 0, 1, 0, 0}).empty());
}

} // namespace
