// Whether a screen reader reads a styled text as the plain one: screen readers fold letters'
// compatibility forms (bold, circled, full-width...) to the letters themselves, as NFKC does.
#pragma once

#include <string_view>

namespace textconv {

// NFKC of styled equals source, byte for byte; bytes that are no UTF-8 pass as they are.
bool ReadsAsPlain(std::string_view styled, std::string_view source);

} // namespace textconv
