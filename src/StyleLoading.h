// The styles as both executables load them: the built-in ones and the user's own. No toolkit
// here: the filter uses it too.
#pragma once

#include "textconv/Styles.h"

#include <string>
#include <vector>

// A file of the user's that could not be read adds a line "FILE:LINE: what is wrong" to errors;
// the other styles stay in use.
textconv::StyleCatalogue LoadStyleCatalogue(std::vector<std::string>& errors);
