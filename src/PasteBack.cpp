/*
 * Runs a conversion in a fixed order: note the paste target, read the source, save the clipboard,
 * convert, then paste and give back. Without options.paste only the reading and the conversion
 * remain. A failure leaves as a remote::Declined, thrown before convert runs when there is no
 * text, or after it when the paste did not happen.
 */
#include "PasteBack.h"

using platform::PasteResult;

std::optional<std::string> ReadSource(platform::Backend& backend, remote::Source source) {
    std::optional<std::string> text =
        source == remote::Source::Selection ? backend.SelectionText() : backend.ClipboardText();
    if (text && text->empty())
        return std::nullopt;
    return text;
}

remote::Outcome ConvertWithOptions(platform::Backend& backend,
                                   const remote::ConversionOptions& options,
                                   const std::function<remote::Outcome(std::string)>& convert) {
    // The focus first: reading a slow owner's clipboard must not let a window that opens
    // meanwhile become the target.
    if (options.paste)
        backend.NotePasteTarget();
    std::optional<std::string> text = ReadSource(backend, options.source);
    if (!text)
        throw remote::Declined{remote::NothingToConvertText(options.source)};
    std::optional<platform::ClipboardContents> before;
    // Saved before convert runs, since convert puts its own result on the clipboard; a later save
    // would give back that result instead of what the user had.
    if (options.paste)
        before = backend.SaveClipboard();
    const remote::Outcome outcome = convert(std::move(*text));
    if (!options.paste)
        return outcome;
    switch (backend.PasteAndGiveBack(before ? &*before : nullptr).result) {
    case PasteResult::Pasted:
        return outcome;
    case PasteResult::TargetGone:
        throw remote::Declined{"the window to paste into has gone; the result stays on the "
                               "clipboard"};
    case PasteResult::NotOffered:
        break;
    }
    throw remote::Declined{"this desktop lets no program paste; the result stays on the "
                           "clipboard"};
}
