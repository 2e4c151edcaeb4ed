/*
 * Turns the bytes of an icon file into a list of pictures. DecodeIconFile checks the header and
 * directory, then each entry's byte range, before handing the entry on: a PNG stream is copied
 * whole, other data goes to DecodeBitmap. That function settles sizes, palette and mask first,
 * then writes the pixels, then applies the mask where alpha does not already decide. U16 and U32
 * take a bare pointer without a length, so their callers check ranges first.
 */
#include "platform/IconFile.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kDirSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr std::int32_t kMaxSide = 1024; // far above any icon; keeps a hostile header cheap

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Built from single bytes, so neither alignment nor the host's byte order matters. The casts keep
// the shift by 24 out of signed int.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsPng(const std::uint8_t* p, std::size_t size) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof kSignature && std::memcmp(p, kSignature, sizeof kSignature) == 0;
}

// Bytes in one stored row of WIDTH pixels at BITS per pixel: rows end on a 4-byte boundary.
std::size_t Stride(std::int32_t width, unsigned bits) {
    // A 33-pixel row at 1 bit needs 33 bits, which round up to 64, or 8 bytes.
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// Decodes the bitmap entry at P (SIZE bytes); false when it is not one this decoder reads.
bool DecodeBitmap(const std::uint8_t* p, std::size_t size, IconPicture& picture) {
    // The tests that can fail all come before the first write to picture, so a false result leaves
    // it untouched.
    if (size < kInfoHeaderSize)
        return false;
    const std::uint32_t headerSize = U32(p);
    const auto width = static_cast<std::int32_t>(U32(p + 4));
    // The height counts the colour rows and the mask rows together.
    const auto height = static_cast<std::int32_t>(U32(p + 8)) / 2;
    const unsigned bits = U16(p + 14);
    const std::uint32_t compression = U32(p + 16);
    const std::uint32_t colorsUsed = U32(p + 32);
    // The side limit also bounds the byte counts computed below; a negative height is refused, so
    // rows are taken as bottom-up from here on.
    if (headerSize < kInfoHeaderSize || headerSize > size || width <= 0 || height <= 0 ||
        width > kMaxSide || height > kMaxSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    if (compression != kCompressionNone && !(compression == kCompressionBitFields && bits == 32))
        return false;

    std::size_t offset = headerSize;
    if (compression == kCompressionBitFields && headerSize == kInfoHeaderSize)
        offset += 12; // the three channel masks follow a short header
    std::vector<std::uint32_t> palette;
    if (bits <= 8) {
        const std::size_t full = std::size_t{1} << bits;
        const std::size_t count = colorsUsed == 0 || colorsUsed > full ? full : colorsUsed;
        if (offset + count * 4 > size)
            return false;
        // Filled to the full index range, so a pixel that names an unstored colour finds opaque
        // black: with 10 colours at 4 bits, indexes 10 to 15.
        palette.resize(full, 0xFF000000u);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* q = p + offset + i * 4;
            palette[i] = 0xFF000000u | std::uint32_t{q[2]} << 16 | std::uint32_t{q[1]} << 8 | q[0];
        }
        offset += count * 4;
    }

    const std::size_t colorStride = Stride(width, bits);
    const std::size_t maskStride = Stride(width, 1);
    const std::size_t colorBytes = colorStride * static_cast<std::size_t>(height);
    // The first test keeps the unsigned subtraction from wrapping.
    if (offset > size || size - offset < colorBytes)
        return false;
    const std::uint8_t* colors = p + offset;
    // Some writers leave the mask out of 32-bit entries; the alpha channel stands alone then.
    const bool hasMask =
        size - offset - colorBytes >= maskStride * static_cast<std::size_t>(height);
    if (!hasMask && bits != 32)
        return false;
    const std::uint8_t* mask = colors + colorBytes;

    picture.width = width;
    picture.height = height;
    picture.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    bool anyAlpha = false;
    for (std::int32_t y = 0; y < height; ++y) {
        // Stored rows run from the bottom up, so output row 0 comes from the last one.
        const std::uint8_t* row = colors + colorStride * static_cast<std::size_t>(height - 1 - y);
        std::uint32_t* out = picture.argb.data() + static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                out[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F];
                break;
            case 8:
                out[x] = palette[row[x]];
                break;
            case 24: {
                const std::uint8_t* q = row + x * 3;
                out[x] = 0xFF000000u | std::uint32_t{q[2]} << 16 | std::uint32_t{q[1]} << 8 | q[0];
                break;
            }
            default: {
                const std::uint32_t v = U32(row + x * 4);
                anyAlpha |= (v >> 24) != 0;
                out[x] = v;
                break;
            }
            }
        }
    }
    // A 32-bit entry with an alpha channel needs no mask; one whose alpha is all zero was
    // written by a tool that only knew the mask, and is opaque where the mask says so.
    if (bits == 32 && anyAlpha)
        return true;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row =
            hasMask ? mask + maskStride * static_cast<std::size_t>(height - 1 - y) : nullptr;
        std::uint32_t* out = picture.argb.data() + static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            // A set mask bit clears alpha but keeps the colour; without a mask every pixel becomes
            // opaque.
            const bool transparent = row && ((row[x / 8] >> (7 - x % 8)) & 1);
            out[x] = transparent ? out[x] & 0x00FFFFFFu : out[x] | 0xFF000000u;
        }
    }
    return true;
}

} // namespace

std::vector<IconPicture> DecodeIconFile(const IconData& data) {
    std::vector<IconPicture> pictures;
    // The first word must be 0 and the second 1, the type of an icon; a cursor file has 2 there.
    if (data.size() < kDirSize || U16(data.data()) != 0 || U16(data.data() + 2) != 1)
        return pictures;
    const std::size_t count = U16(data.data() + 4);
    if (data.size() < kDirSize + count * kEntrySize)
        return pictures;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data.data() + kDirSize + i * kEntrySize;
        const std::size_t size = U32(entry + 8);
        const std::size_t offset = U32(entry + 12);
        // Comparing size with what remains after offset avoids a sum that could wrap in a 32-bit
        // size_t; a bad entry is skipped and the rest still count.
        if (offset > data.size() || size > data.size() - offset || size == 0)
            continue;
        const std::uint8_t* p = data.data() + offset;
        IconPicture picture;
        if (IsPng(p, size)) {
            // The directory holds each side in one byte, where 0 stands for 256. The PNG stream's
            // own size is not read.
            picture.width = entry[0] == 0 ? 256 : entry[0];
            picture.height = entry[1] == 0 ? 256 : entry[1];
            picture.png.assign(p, p + size);
        } else if (!DecodeBitmap(p, size, picture)) {
            continue;
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace platform
