// A conversion beside its options: its text taken from the clipboard or the primary selection,
// and its result pasted into the window that had the focus, after which the clipboard gets
// back every form it held before. The window's labels, the bus's commands and the start
// without a window all convert through here when options are given; a picker reads its text
// with ReadSource and converts with ConvertWithOptions.
#pragma once

#include "platform/Backend.h"
#include "remote/Command.h"

#include <functional>
#include <optional>
#include <string>

// The source's text; nullopt when it holds none (an empty text counts as none).
std::optional<std::string> ReadSource(platform::Backend& backend, remote::Source source);

// Converts the source's text with convert, which puts its result on the clipboard and gives
// the counts; with options.paste, pastes that result and gives the clipboard back. Throws a
// remote::Declined when the source holds no text (before anything changed) or the result
// could not be pasted (it stays on the clipboard then).
remote::Outcome ConvertWithOptions(platform::Backend& backend,
                                   const remote::ConversionOptions& options,
                                   const std::function<remote::Outcome(std::string)>& convert);
