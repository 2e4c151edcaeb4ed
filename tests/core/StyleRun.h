// Running a named conversion of the catalogue over a text: whole, or in slices cut anywhere.
#pragma once

#include "textconv/Styles.h"

#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace style_run {

inline const textconv::StyleCatalogue& Catalogue() {
    static const textconv::StyleCatalogue catalogue;
    return catalogue;
}

inline std::unique_ptr<textconv::Converter> Open(const textconv::StyleCatalogue& catalogue,
                                                 std::string_view name) {
    auto opened = catalogue.Open(name);
    if (auto* error = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<textconv::Converter>>(opened));
}

struct Result {
    std::string text;
    textconv::Counts counts;
};

inline Result Run(std::string_view name, std::string_view text,
                  const textconv::StyleCatalogue& catalogue = Catalogue()) {
    Result r;
    if (auto converter = Open(catalogue, name))
        r.counts = textconv::ConvertWhole(*converter, text, r.text);
    return r;
}

// Slices of 0 to `longest` bytes, drawn by a generator started from `start`.
inline Result RunSliced(std::string_view name, std::string_view text, unsigned start,
                        std::size_t longest,
                        const textconv::StyleCatalogue& catalogue = Catalogue()) {
    Result r;
    auto converter = Open(catalogue, name);
    if (!converter)
        return r;
    std::mt19937 rng(start);
    std::uniform_int_distribution<std::size_t> size(0, longest);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(size(rng), text.size() - at);
        r.counts += converter->Feed(text.substr(at, n), r.text);
        at += n;
    }
    r.counts += converter->Finish(r.text);
    return r;
}

// The whole text, then byte by byte and in random slices: each must give the same.
inline Result RunEveryWay(std::string_view name, std::string_view text,
                          const textconv::StyleCatalogue& catalogue = Catalogue()) {
    Result whole = Run(name, text, catalogue);
    EXPECT_EQ(whole.counts.replaced + whole.counts.kept, whole.counts.total) << name;
    for (const auto& [start, longest] :
         {std::pair{1u, std::size_t{1}}, std::pair{2u, std::size_t{7}},
          std::pair{3u, std::size_t{64}}}) {
        const Result sliced = RunSliced(name, text, start, longest, catalogue);
        EXPECT_EQ(sliced.text, whole.text) << name << " in slices up to " << longest;
        EXPECT_EQ(sliced.counts, whole.counts) << name << " in slices up to " << longest;
    }
    return whole;
}

// A case of a named conversion: the text in, the text and the counts out.
struct StyleCase {
    const char* style;
    std::string in, out;
    textconv::Counts counts;
};

inline void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.style << " of \"" << c.in << "\"";
}

// The case's text and counts, whole and however sliced.
inline void ExpectCase(const StyleCase& c) {
    const Result r = RunEveryWay(c.style, c.in);
    EXPECT_EQ(r.text, c.out);
    EXPECT_EQ(r.counts, c.counts);
}

} // namespace style_run
