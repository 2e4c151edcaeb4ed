// A conversion for when the program does not run: the clipboard's text in, the result out,
// with no window and no icon. The result stays on the clipboard as the window's command would
// leave it; the backend hands it over when it ends.
#pragma once

#include "platform/Backend.h"
#include "remote/Command.h"
#include "textconv/Converter.h"

#include <optional>
#include <string>

// The counts are those the window's counters would show afterwards: none for a case change.
// text: the text to convert, read from another source already; none: the clipboard's.
remote::Outcome RunWindowless(platform::Backend& backend, remote::Command conversion,
                              std::optional<std::string> text = std::nullopt);
// A style, or a chain of them, opened already.
remote::Outcome RunWindowless(platform::Backend& backend, textconv::Converter& converter,
                              std::optional<std::string> text = std::nullopt);
