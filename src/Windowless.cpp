#include "Windowless.h"

#include "platform/HugePages.h"
#include "remote/Conversion.h"
#include "textconv/Hack.h"

#include <cassert>

using remote::Command;

remote::Outcome RunWindowless(platform::Backend& backend, Command conversion,
                              std::optional<std::string> given) {
    assert(remote::IsConversion(conversion));
    const remote::Conversion convert = remote::ConversionOf(conversion);
    std::string text = given ? std::move(*given) : backend.ClipboardText().value_or(std::string());
    remote::Outcome outcome;
    if (convert.table) {
        std::string result;
        // No row of a table more than doubles a byte.
        platform::ReserveWithHugePages(result, text.size() * 2);
        outcome.counts = textconv::Hack(*convert.table, text, result);
        text = std::move(result);
    } else {
        convert.changeCase(text);
    }
    // As the window's commands copy an empty result: not at all, so that a clipboard without
    // text (a picture, an owner that never answered) keeps what it holds.
    if (!text.empty())
        backend.SetClipboardText(std::move(text));
    return outcome;
}

remote::Outcome RunWindowless(platform::Backend& backend, textconv::Converter& converter,
                              std::optional<std::string> given) {
    const std::string text =
        given ? std::move(*given) : backend.ClipboardText().value_or(std::string());
    remote::Outcome outcome;
    std::string result;
    platform::ReserveWithHugePages(result, text.size() * 2);
    outcome.counts = textconv::ConvertWhole(converter, text, result);
    if (!result.empty())
        backend.SetClipboardText(std::move(result));
    return outcome;
}
