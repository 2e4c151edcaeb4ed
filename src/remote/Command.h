// The commands that reach the running program from outside it: from its command line, from
// other programs over D-Bus, from the desktop's launchers and shortcuts.
#pragma once

#include "textconv/Counts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace remote {

// Style converts with a style of the program's catalogue, or a chain of them, named beside the
// command; the others are fixed words. Pick opens the style picker.
enum class Command { Glyph, Digit, Upper, Lower, Undo, Show, Hide, Quit, Style, Pick };

// The command's word on the command line; conversions take the filter's table names. Style has
// no word of its own.
std::string_view NameOf(Command command);
std::optional<Command> CommandNamed(std::string_view name);
// The four that rewrite the clipboard, and Style.
bool IsConversion(Command command);

// Whether a word has the form of a style's name or of a chain ("trim,glyph"): words of a-z, 0-9
// and hyphens, joined by commas. Whether such styles exist only the catalogue knows.
bool IsStyleWord(std::string_view word);

// What `pick` came to: the picker opened, it was open already and came to the front, the
// source held no text, or a dialog of the program is open (one that lets no other window take
// input); in the last two nothing opened.
enum class Picked { Opened, Raised, NoText, DialogOpen };
// As Pick answers on the bus.
std::string_view WordOf(Picked picked);
std::optional<Picked> PickedNamed(std::string_view word);

// Where `pick` takes its text from, as Pick takes it on the bus.
inline constexpr std::string_view ClipboardSource = "clipboard";
inline constexpr std::string_view SelectionSource = "selection";

// Where a conversion takes its text from: the clipboard, or the primary selection (the text
// selected last, on X11 PRIMARY).
enum class Source { Clipboard, Selection };
std::string_view NameOf(Source source);
std::optional<Source> SourceNamed(std::string_view name);

// How a conversion runs beside its command: its source, and whether its result is pasted into
// the window that has the focus, the clipboard then given back as it was.
struct ConversionOptions {
    Source source = Source::Clipboard;
    bool paste = false;
    // Options asked for on purpose: an empty source is then an error the caller hears of.
    bool given = false;
    friend bool operator==(const ConversionOptions&, const ConversionOptions&) = default;
};

// A conversion with options did not do all it was asked for: its source held no text (nothing
// changed), or its result could not be pasted (it stays on the clipboard). The text is the
// caller's one line, without the program's name; the program itself shows nothing for it.
struct Declined {
    std::string text;
};
std::string NothingToConvertText(Source source);

// What a command leaves for its caller: the counters after a conversion, whether an undo found
// something to put back, and what a pick came to.
struct Outcome {
    textconv::Counts counts;
    bool restored = false;
    Picked picked = Picked::Opened;
};

// How long a caller gives the session bus to let it in, and to name the running program's
// process when that does not answer. A bus that is alive answers within milliseconds.
inline constexpr int BusAnswerMs = 3000;
// How long a caller gives the running program to carry out a command and answer: a few seconds
// for what only touches its window or its memory; for a conversion, time to read, convert and
// own a large clipboard (100 MB took 1.6 to 2.6 s here) and to outlast the program's own five
// seconds of waiting for a clipboard owner that has gone silent, so that it can say so itself.
int AnswerWithinMs(Command command);

// What a caller says when the one it waits for has not answered in time, without the
// program's name; the process is the running program's, when the bus has named it.
inline constexpr const char* BusSilent = "the session bus does not answer";
std::string ProgramSilent(std::optional<std::uint32_t> process);

// The name, object and interface that the running program serves on the session bus.
inline constexpr const char* BusName = "io.github.korvel.vadoduvo";
inline constexpr const char* ObjectPath = "/io/github/korvel/vadoduvo";
inline constexpr const char* Interface = "io.github.korvel.vadoduvo";
// The error that answers a conversion that was Declined.
inline constexpr const char* DeclinedError = "io.github.korvel.vadoduvo.Error.Declined";

} // namespace remote
