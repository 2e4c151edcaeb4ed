// Streams the inputs through one conversion to standard output in fixed-size chunks, so
// memory stays flat for any input size.
#pragma once

#include "cli/Options.h"
#include "textconv/Converter.h"

namespace cli {

// Gives the exit status: 0, or 1 when an input or the output failed. A file that cannot be
// read is reported and skipped; a failing output ends the run. With a style's converter the text
// goes through it, else through the options' table.
int RunFilter(const Options& options, textconv::Converter* style = nullptr);

} // namespace cli
