// Writes ICO files for tests: bitmap entries of any depth the format allows, with or without
// their mask, and PNG entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct BitmapEntry {
    int width = 0;
    int height = 0;
    unsigned bits = 32;
    std::vector<std::uint32_t> palette; // 0xRRGGBB; bits <= 8
    std::vector<std::uint32_t> pixels;  // rows from the top: palette indices, or 0xAARRGGBB
    std::vector<bool> transparent;      // the AND mask, rows from the top; empty: left out
};

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline std::vector<std::uint8_t> EncodeBitmap(const BitmapEntry& e) {
    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(e.width));
    Put32(out, static_cast<std::uint32_t>(e.height * 2));
    Put16(out, 1);
    Put16(out, e.bits);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0); // no compression, sizes, resolution, all palette entries used
    if (e.bits <= 8)
        for (std::uint32_t i = 0; i < (1u << e.bits); ++i)
            Put32(out, i < e.palette.size() ? e.palette[i] : 0);
    const auto row = [](int width, unsigned bits) { return (width * bits + 31) / 32 * 4; };
    for (int y = e.height - 1; y >= 0; --y) { // bottom row first
        std::vector<std::uint8_t> line(row(e.width, e.bits), 0);
        for (int x = 0; x < e.width; ++x) {
            const std::uint32_t v = e.pixels[y * e.width + x];
            switch (e.bits) {
            case 1:
                line[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                break;
            case 4:
                line[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                break;
            case 8:
                line[x] = static_cast<std::uint8_t>(v);
                break;
            case 24:
                for (int c = 0; c < 3; ++c)
                    line[x * 3 + c] = static_cast<std::uint8_t>(v >> (8 * c));
                break;
            default:
                for (int c = 0; c < 4; ++c)
                    line[x * 4 + c] = static_cast<std::uint8_t>(v >> (8 * c));
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    if (!e.transparent.empty())
        for (int y = e.height - 1; y >= 0; --y) {
            std::vector<std::uint8_t> line(row(e.width, 1), 0);
            for (int x = 0; x < e.width; ++x)
                if (e.transparent[y * e.width + x])
                    line[x / 8] |= static_cast<std::uint8_t>(1 << (7 - x % 8));
            out.insert(out.end(), line.begin(), line.end());
        }
    return out;
}

// An ICO file of ENTRIES: each the declared width and height, and the entry's bytes.
inline std::vector<std::uint8_t>
MakeIco(const std::vector<std::pair<std::pair<int, int>, std::vector<std::uint8_t>>>& entries) {
    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const auto& [size, bytes] : entries) {
        out.push_back(static_cast<std::uint8_t>(size.first));
        out.push_back(static_cast<std::uint8_t>(size.second));
        out.push_back(0); // colour count
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(bytes.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(bytes.size());
    }
    for (const auto& entry : entries)
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    return out;
}

inline std::vector<std::uint8_t> MakeIco(const BitmapEntry& e) {
    return MakeIco({{{e.width, e.height}, EncodeBitmap(e)}});
}

// A WIDTH x HEIGHT entry of BITS per pixel with pixels and mask drawn from the number PATTERN.
inline BitmapEntry PatternEntry(int width, int height, unsigned bits, std::uint32_t pattern,
                                bool withMask = true) {
    std::uint32_t state = pattern * 2654435761u + 1;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    BitmapEntry e;
    e.width = width;
    e.height = height;
    e.bits = bits;
    if (bits <= 8)
        for (std::uint32_t i = 0; i < (1u << bits); ++i)
            e.palette.push_back(next() & 0xFFFFFF);
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t v = next();
        e.pixels.push_back(bits <= 8 ? v % (1u << bits) : bits == 24 ? v & 0xFFFFFF : v);
        if (withMask)
            e.transparent.push_back((next() & 3) == 0);
    }
    return e;
}

} // namespace testing_support
