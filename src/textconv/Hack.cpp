#include "textconv/Hack.h"

#include "textconv/Kernels.h"

#include <algorithm>
#include <cstring>

namespace textconv {
namespace {

// Input bytes per kernel call. The output goes through a buffer small enough to stay in the
// first-level cache, which costs less than growing `out` with zeroes and overwriting them.
constexpr std::size_t kBlock = 8192;

Counts Tally(std::uint64_t characters, std::uint64_t replaced) {
    return {characters, replaced, characters - replaced};
}

} // namespace

Counts Hack(const SubstitutionTable& table, std::string_view in, std::string& out,
            Encoding encoding) {
    HackStream stream(table, encoding);
    stream.Feed(in, out);
    stream.Finish(out);
    return stream.Totals();
}

HackStream::HackStream(const SubstitutionTable& table, Encoding encoding)
    : FTable(&table), FEncoding(encoding), FKernel(&detail::ChosenKernel()) {}

// Gives how many bytes were consumed: all of them, except an unfinished sequence at the end
// when not `final`.
std::size_t HackStream::Convert(const unsigned char* in, std::size_t n, bool final,
                                std::string& out, Counts& counts) {
    unsigned char buffer[3 * kBlock + detail::kOutSlack];
    std::size_t done = 0;
    while (done < n) {
        const std::size_t size = std::min(kBlock, n - done);
        if (FEncoding == Encoding::Cp1254) {
            const std::uint64_t replaced = FKernel->bytes(*FTable, in + done, size, buffer);
            out.append(reinterpret_cast<const char*>(buffer), size);
            counts += Tally(size, replaced);
            done += size;
            continue;
        }
        // Past an inner block's end the text goes on, so a sequence cut there is unfinished.
        const bool last = done + size == n;
        const detail::Utf8Progress p =
            FKernel->utf8(*FTable, in + done, size, final && last, buffer);
        out.append(reinterpret_cast<const char*>(buffer), p.produced);
        counts += Tally(p.characters, p.replaced);
        done += p.consumed;
        if (last && p.consumed < size) {
            break;
        }
    }
    return done;
}

Counts HackStream::Feed(std::string_view chunk, std::string& out) {
    const auto* in = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t n = chunk.size();
    Counts counts;
    if (FHeldSize > 0) {
        // The held bytes and the first bytes of the slice: enough to finish the held
        // sequence or to show it invalid.
        std::array<unsigned char, 6> joined{};
        std::memcpy(joined.data(), FHeld.data(), FHeldSize);
        const std::size_t taken = std::min<std::size_t>(n, 3);
        std::memcpy(joined.data() + FHeldSize, in, taken);
        const std::size_t size = FHeldSize + taken;
        const std::size_t consumed = Convert(joined.data(), size, false, out, counts);
        if (consumed < FHeldSize) {
            // Still unfinished, so the slice was too short to settle it.
            FHeldSize = size - consumed;
            std::memcpy(FHeld.data(), joined.data() + consumed, FHeldSize);
            FTotals += counts;
            return counts;
        }
        in += consumed - FHeldSize;
        n -= consumed - FHeldSize;
        FHeldSize = 0;
    }
    const std::size_t consumed = Convert(in, n, false, out, counts);
    FHeldSize = n - consumed;
    if (FHeldSize != 0) // an empty slice may have no bytes to point at
        std::memcpy(FHeld.data(), in + consumed, FHeldSize);
    FTotals += counts;
    return counts;
}

Counts HackStream::Finish(std::string& out) {
    Counts counts;
    Convert(FHeld.data(), FHeldSize, true, out, counts);
    FHeldSize = 0;
    FTotals += counts;
    return counts;
}

std::size_t SliceEnd(std::size_t size, std::size_t slice, std::size_t slices) {
    return size / slices * slice + (slice == slices ? size % slices : 0);
}

Counts HackWithProgress(const SubstitutionTable& table, std::string_view text, std::string& out,
                        std::size_t slices, const std::function<void(std::uint64_t)>& progress) {
    HackStream stream(table);
    for (std::size_t slice = 1, from = 0; slice <= slices; ++slice) {
        const std::size_t to = SliceEnd(text.size(), slice, slices);
        stream.Feed(text.substr(from, to - from), out);
        from = to;
        if (stream.Totals().total > 0) {
            progress(stream.Totals().total);
        }
    }
    stream.Finish(out);
    return stream.Totals();
}

} // namespace textconv
