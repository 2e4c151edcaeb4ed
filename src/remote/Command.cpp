/*
 * Turns commands, pick results and text sources into the words used for them outside the program
 * and back, and supplies time limits and messages for callers. Both directions of a mapping read
 * the same table or function, so they can't drift apart. A word that is not known gives nullopt,
 * and a value without a word gives an empty view. The functions keep no state.
 */
#include "remote/Command.h"

#include <array>
#include <utility>

namespace remote {
namespace {

// Style is left out, so NameOf gives an empty view for it. The size must match the entries: a
// spare slot would be zero-filled, pairing the first enumerator with an empty word, which
// CommandNamed would then find for empty input.
constexpr std::array<std::pair<Command, std::string_view>, 9> Names{{
    {Command::Glyph, "glyph"},
    {Command::Digit, "digit"},
    {Command::Upper, "upper"},
    {Command::Lower, "lower"},
    {Command::Undo, "undo"},
    {Command::Show, "show"},
    {Command::Hide, "hide"},
    {Command::Quit, "quit"},
    {Command::Pick, "pick"},
}};

constexpr std::array<std::pair<Picked, std::string_view>, 4> PickedWords{{
    {Picked::Opened, "opened"},
    {Picked::Raised, "raised"},
    {Picked::NoText, "no-text"},
    {Picked::DialogOpen, "dialog-open"},
}};

} // namespace

std::string_view NameOf(Command command) {
    for (const auto& [c, name] : Names)
        if (c == command)
            return name;
    return {};
}

std::optional<Command> CommandNamed(std::string_view name) {
    for (const auto& [c, n] : Names)
        if (n == name)
            return c;
    return std::nullopt;
}

bool IsConversion(Command command) {
    return command == Command::Glyph || command == Command::Digit || command == Command::Upper ||
           command == Command::Lower || command == Command::Style;
}

bool IsStyleWord(std::string_view word) {
    // Long enough for any chain a person writes; a longer word is a text pasted by mistake.
    constexpr std::size_t Longest = 200;
    if (word.empty() || word.size() > Longest)
        return false;
    // True while the current part has no character yet, which refuses ",trim" and "trim,,glyph" at
    // a comma and "trim," at the end. A lone "-" passes.
    bool partEmpty = true;
    for (const char c : word) {
        if (c == ',') {
            if (partEmpty)
                return false;
            partEmpty = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return !partEmpty;
}

std::string_view WordOf(Picked picked) {
    for (const auto& [p, word] : PickedWords)
        if (p == picked)
            return word;
    return {};
}

std::optional<Picked> PickedNamed(std::string_view word) {
    for (const auto& [p, w] : PickedWords)
        if (w == word)
            return p;
    return std::nullopt;
}

std::string_view NameOf(Source source) {
    return source == Source::Selection ? SelectionSource : ClipboardSource;
}

std::optional<Source> SourceNamed(std::string_view name) {
    // A new Source must be added to this list, and to NameOf, which calls everything but Selection
    // the clipboard.
    for (const Source source : {Source::Clipboard, Source::Selection})
        if (NameOf(source) == name)
            return source;
    return std::nullopt;
}

std::string NothingToConvertText(Source source) {
    return source == Source::Selection ? "the selection holds no text; nothing changed"
                                       : "the clipboard holds no text; nothing changed";
}

int AnswerWithinMs(Command command) {
    // The picker reads the whole clipboard to count it, as a conversion does.
    return IsConversion(command) || command == Command::Pick ? 15000 : 3000;
}

std::string ProgramSilent(std::optional<std::uint32_t> process) {
    // Tests presence, not value, so a process number of 0 would still be printed.
    if (!process)
        return "the running program does not answer";
    return "the running program (process " + std::to_string(*process) + ") does not answer";
}

} // namespace remote
