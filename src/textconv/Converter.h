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

// A conversion of whole lines: the unfinished last line of a slice is held until its end comes.
class LineConverter : public Converter {
public:
    Counts Feed(std::string_view chunk, std::string& out) final;
    Counts Finish(std::string& out) final;

protected:
    // Lines that each end with a line break.
    virtual Counts Lines(std::string_view lines, std::string& out) = 0;
    // The text's last line, without a break after it; empty when the text ended with one.
    virtual Counts LastLine(std::string_view line, std::string& out) = 0;

private:
    std::string FHeld;
};

// The whole text in one call.
Counts ConvertWhole(Converter& converter, std::string_view text, std::string& out);

// The whole text in `slices` slices (SliceEnd), so that the caller can show progress between
// them: after each slice that ends with characters converted, `progress` hears how many so far.
Counts ConvertWithProgress(Converter& converter, std::string_view text, std::string& out,
                           std::size_t slices, const std::function<void(std::uint64_t)>& progress);

} // namespace textconv
