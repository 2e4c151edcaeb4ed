/*
 * Cuts a text into whole lines for subclasses, and drives any converter over a text in one call or
 * in slices. Feed passes on what ends in a line break and keeps the tail in FHeld, which the next
 * Feed completes or Finish hands to LastLine. Finish must therefore follow the last Feed.
 */
#include "textconv/Converter.h"

#include "textconv/Hack.h"

namespace textconv {

Counts LineConverter::Feed(std::string_view chunk, std::string& out) {
    const std::size_t last = chunk.rfind('\n');
    if (last == std::string_view::npos) {
        FHeld.append(chunk);
        return {};
    }
    Counts counts;
    std::string_view lines = chunk.substr(0, last + 1);
    // With "ab" held, the slice "c\nd\ne" gives Lines("abc\n"), then Lines("d\n"), and "e" is
    // held.
    if (!FHeld.empty()) {
        const std::size_t first = chunk.find('\n');
        FHeld.append(chunk.substr(0, first + 1));
        counts += Lines(FHeld, out);
        lines.remove_prefix(first + 1);
    }
    counts += Lines(lines, out);
    FHeld.assign(chunk.substr(last + 1));
    return counts;
}

Counts LineConverter::Finish(std::string& out) {
    const Counts counts = LastLine(FHeld, out);
    FHeld.clear();
    return counts;
}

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
    // Characters completed only here are in the returned counts but are not reported to
    // `progress`.
    counts += converter.Finish(out);
    return counts;
}

} // namespace textconv
