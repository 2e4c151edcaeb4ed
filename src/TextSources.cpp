#include "TextSources.h"

#include "platform/Forms.h"

#include <stdexcept>

std::optional<std::string> SourceText(TextSource source) {
    if (source == TextSource::Selection)
        return SelectionText();
    return platform::Application->Native().ClipboardText();
}

std::optional<std::string> SelectionText() {
    return std::nullopt;
}

void ConvertSelectedText(const std::string&) {
    // Unreached while SelectionText gives nothing: the picker then has no row to choose.
    throw std::runtime_error("the selected text cannot be read");
}
