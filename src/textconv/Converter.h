// A conversion of a text that arrives in slices cut anywhere, as HackStream converts: whatever
// the slicing, the result and the counts are those of the whole text in one slice.
#pragma once

#include "textconv/Counts.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace textconv {

class Converter {
public:
    virtual ~Converter() = default;

    // Appends what the slice completes; gives the counts of the characters it completed.
    virtual Counts Feed(std::string_view chunk, std::string& out) = 0;
    // Ends the text: what was held back is converted or passes as it is.
    virtual Counts Finish(std::string& out) = 0;
};

// The whole text in one call.
Counts ConvertWhole(Converter& converter, std::string_view text, std::string& out);

// The whole text in `slices` slices (SliceEnd), so that the caller can show progress between
// them: after each slice that ends with characters converted, `progress` hears how many so far.
Counts ConvertWithProgress(Converter& converter, std::string_view text, std::string& out,
                           std::size_t slices, const std::function<void(std::uint64_t)>& progress);

} // namespace textconv
