// The pictures inside an ICO file, decoded without a toolkit.
//
// An entry is either a device-independent bitmap (1, 4, 8, 24 or 32 bits per pixel, with the
// 1-bit AND mask that makes pixels transparent) or a PNG stream, which is handed back as it
// stands for the caller to decode. Entries that are cut short, point outside the file or use
// a compression other than none (or bit fields at 32 bits) are skipped; a file that is not an
// icon gives no pictures.
#pragma once

#include "platform/Backend.h"

#include <cstdint>
#include <vector>

namespace platform {

struct IconPicture {
    int width = 0;
    int height = 0;
    // Rows from the top, 0xAARRGGBB, alpha not premultiplied. Empty for a PNG entry.
    std::vector<std::uint32_t> argb;
    // The entry's bytes when it is a PNG stream.
    std::vector<std::uint8_t> png;
};

std::vector<IconPicture> DecodeIconFile(const IconData& data);

} // namespace platform
