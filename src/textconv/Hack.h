// Runs a text through a substitution table in one linear pass.
//
// In UTF-8 a character finds its row through its Windows-1254 byte and is replaced by the
// character of the row's byte; a character outside Windows-1254 and each invalid byte pass
// unchanged and count as kept. In Windows-1254 every byte is a character.
#pragma once

#include "textconv/Counts.h"
#include "textconv/SubstitutionTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace textconv {

namespace detail {
struct Kernel;
}

// Converts a whole text in one call, appending the result to `out`.
Counts Hack(const SubstitutionTable& table, std::string_view in, std::string& out,
            Encoding encoding = Encoding::Utf8);

// The same conversion over a text that arrives in slices cut anywhere: a UTF-8 character
// split between slices is converted as one, so any slicing gives exactly the result and
// counts of Hack on the whole text.
class HackStream {
public:
    explicit HackStream(const SubstitutionTable& table, Encoding encoding = Encoding::Utf8);

    // Appends what the slice completes; gives the counts of the characters it completed.
    Counts Feed(std::string_view chunk, std::string& out);
    // Ends the text: the unfinished sequence held back, if any, passes as invalid bytes.
    // The stream may then take a new text; the totals go on adding up.
    Counts Finish(std::string& out);

    const Counts& Totals() const { return FTotals; }

private:
    std::size_t Convert(const unsigned char* in, std::size_t n, bool final, std::string& out,
                        Counts& counts);

    const SubstitutionTable* FTable;
    Encoding FEncoding;
    const detail::Kernel* FKernel;
    Counts FTotals;
    std::array<unsigned char, 3> FHeld{};
    std::size_t FHeldSize = 0;
};

// The end of slice `slice` (1 to `slices`) of a text of `size` bytes cut into `slices` slices of
// one size, the last of which also takes what the division leaves over.
std::size_t SliceEnd(std::size_t size, std::size_t slice, std::size_t slices);

// Converts a whole text as Hack does, in `slices` such slices, so that the caller can show
// progress between them: after each slice that ends with characters converted, `progress` hears
// how many so far.
Counts HackWithProgress(const SubstitutionTable& table, std::string_view text, std::string& out,
                        std::size_t slices, const std::function<void(std::uint64_t)>& progress);

} // namespace textconv
