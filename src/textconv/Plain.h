// `plain`: look-alike text back to plain text. It undoes every letter-form style, both tables
// inside words that show them, Latin look-alikes from other scripts inside Latin words, and the
// user's one-to-one maps handed to it; numbers, Turkish letters and whatever it does not know
// stay. It holds each line until the line ends.
#pragma once

#include "textconv/Converter.h"

#include <memory>
#include <vector>

namespace textconv {

class CharMap;

// `userReversed`: maps from a user style's values back to its keys, run before the rest.
std::unique_ptr<Converter> OpenPlain(std::vector<std::shared_ptr<const CharMap>> userReversed = {});

} // namespace textconv
