#include "textconv/Converter.h"

#include "textconv/Hack.h"

namespace textconv {

Counts ConvertWhole(Converter& converter, std::string_view text, std::string& out) {
    Counts counts = converter.Feed(text, out);
    counts += converter.Finish(out);
    return counts;
}

Counts ConvertWithProgress(Converter& converter, std::string_view text, std::string& out,
                           std::size_t slices, const std::function<void(std::uint64_t)>& progress) {
    Counts counts;
    std::size_t begin = 0;
    for (std::size_t slice = 1; slice <= slices; ++slice) {
        const std::size_t end = SliceEnd(text.size(), slice, slices);
        const Counts done = converter.Feed(text.substr(begin, end - begin), out);
        begin = end;
        counts += done;
        if (done.total != 0 && progress)
            progress(counts.total);
    }
    counts += converter.Finish(out);
    return counts;
}

} // namespace textconv
