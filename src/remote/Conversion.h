// What each of the four conversion commands does to a text, for every way that runs one: the
// window's buttons, the bus's calls, the start without a window.
#pragma once

#include "remote/Command.h"
#include "textconv/SubstitutionTable.h"

#include <string>

namespace remote {

// A hack with a table, or else a change of the ASCII letters' case.
struct Conversion {
    const textconv::SubstitutionTable* table = nullptr;
    void (*changeCase)(std::string& text) = nullptr;
};

// Only for a conversion (IsConversion).
Conversion ConversionOf(Command command);

} // namespace remote
