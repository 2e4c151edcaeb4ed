// The command line of the filter.
#pragma once

#include "textconv/Counts.h"
#include "textconv/SubstitutionTable.h"

#include <string>
#include <variant>
#include <vector>

namespace cli {

struct Options {
    // The table of glyph, digit, upper and lower; null for a style, named in `style`.
    const textconv::SubstitutionTable* table = nullptr;
    std::string style; // a style's name or a chain of names: the catalogue knows which exist
    textconv::Encoding encoding = textconv::Encoding::Utf8;
    bool stats = false;
    // "-" is standard input; none means standard input.
    std::vector<std::string> files;
};

struct ShowHelp {};
struct ShowVersion {};
struct ListStyles {};
struct UsageError {
    std::string message;
};

using Parsed = std::variant<Options, ShowHelp, ShowVersion, ListStyles, UsageError>;

Parsed ParseArguments(const std::vector<std::string>& args);

extern const char* const kHelp;

} // namespace cli
