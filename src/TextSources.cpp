#include "TextSources.h"

#include "PasteBack.h"
#include "RemoteCommands.h"
#include "platform/Forms.h"

namespace {

remote::Source SourceOf(TextSource source) {
    return source == TextSource::Selection ? remote::Source::Selection : remote::Source::Clipboard;
}

} // namespace

std::optional<std::string> SourceText(TextSource source) {
    return ReadSource(platform::Application->Native(), SourceOf(source));
}

void ConvertFrom(TextSource source, const std::string& style, bool paste) {
    try {
        RunRemoteCommand(remote::Command::Style, style, {SourceOf(source), paste, true});
    } catch (const remote::Declined&) {
        // The source emptied since the picker read it, or the paste found no window to go
        // to: the clipboard holds what it held, or the result.
    }
}
