/*
 * Decides what a D-Bus call asks for, from its parts alone, without touching the bus.
 * ReadMethodCall gives a CallReading that holds a command to run, a request to list the styles, or
 * an error's name and text; one with none of these means an unknown method, which DBusService
 * leaves to Qt to answer. The style names come through the callbacks in StyleNames, either of
 * which may be unset.
 */
#include "remote/MethodCall.h"

#include <array>
#include <utility>

namespace remote {
namespace {

// How much of a wrong argument an error quotes: the rest of a long one (the bus lets through
// over a hundred megabytes) would only make the answer as large.
constexpr std::size_t QuotedAtMost = 40;
// Counted in UTF-16 units; a longer text is never converted to UTF-8, which spares a copy of many
// megabytes.
constexpr std::size_t LongestName = 1000;

// The bus carries valid UTF-8 only, so the text holds no lone surrogate.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair and steps over its second half: D835 DC00 gives 0x10000 + (0x35
        // << 10) + 0 = 0x1D400, written below as F0 9D 90 80.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The error's name is what marks a refusal: DBusService looks at it before anything else in the
// reading.
CallReading Refused(std::string text) {
    return {std::nullopt, {}, false, InvalidArgsError, std::move(text), {}};
}

// Ends in "not " for the caller to finish with the quoted name or its length. Both forms must
// begin with "Hack takes ", which ReadMethodCall cuts off to word Convert's message.
std::string HackTakes(const StyleNames& styles) {
    const std::string list = styles.list ? styles.list() : std::string();
    if (list.empty())
        return "Hack takes one of glyph, digit, upper or lower, not ";
    return "Hack takes glyph, digit, upper, lower, or a style or a chain of styles joined by "
           "commas (" +
           list + "), not ";
}

} // namespace

CallReading ReadMethodCall(const MethodCall& call, const StyleNames& styles) {
    // D-Bus lets a call leave its interface out, so an empty one is accepted.
    if (!call.interface.empty() && call.interface != Interface)
        return {};
    const bool hack = call.member == "Hack";
    if (hack || call.member == "Convert") {
        // Convert is Hack with the source and the paste beside the name.
        const std::string_view signature = hack ? "s" : "ssb";
        // Its length counted as the bus library's strings count it, in UTF-16 units.
        const std::u16string_view name =
            call.signature == signature ? call.text : std::u16string_view();
        const std::string takes =
            hack ? HackTakes(styles)
                 : "Convert takes (s command, s from, b paste): " +
                       HackTakes(styles).substr(std::string_view("Hack takes ").size());
        ConversionOptions options;
        // With a wrong signature, from is not looked at, and the refusal below tells the arguments
        // expected instead.
        if (!hack && call.signature == signature) {
            const auto source = SourceNamed(call.from);
            if (!source)
                return Refused("Convert takes 'clipboard' or 'selection' as from, not '" +
                               std::string(call.from.substr(0, QuotedAtMost)) + "'");
            options = {*source, call.paste, true};
        }
        // A chain may run past what an error quotes; a text of megabytes is no name at all.
        const std::string named = name.size() > LongestName ? std::string() : ToUtf8(name);
        // Only conversions pass: 'quit' is a command but no conversion, and the test below keeps
        // it from being tried as a style, so it is refused.
        if (const auto command = CommandNamed(named); command && IsConversion(*command))
            return {command, {}, false, {}, {}, options};
        if (!CommandNamed(named) && IsStyleWord(named) && styles.opens && styles.opens(named))
            return {Command::Style, named, false, {}, {}, options};
        // A valid chain of over 40 units has been accepted above; only a refused one is described
        // by its length, as in "a text of 41 characters".
        if (name.size() > QuotedAtMost)
            return Refused(takes + "a text of " + std::to_string(name.size()) + " characters");
        // A wrong signature leaves the name empty, so the quotes then enclose nothing.
        return Refused(takes + "'" + named + "'");
    }
    if (call.member == "Pick") {
        if (call.signature != "s")
            return Refused("Pick takes the source of the text: clipboard or selection");
        const std::string source =
            call.text.size() > LongestName ? std::string() : ToUtf8(call.text);
        if (source != ClipboardSource && source != SelectionSource)
            return Refused("Pick takes clipboard or selection, not '" +
                           source.substr(0, QuotedAtMost) + "'");
        // The source travels in the style field, as it does for pick on the command line.
        return {Command::Pick, source, false, {}, {}};
    }
    if (call.member == "Styles") {
        if (!call.signature.empty())
            return Refused("Styles takes no arguments");
        return {std::nullopt, {}, true, {}, {}, {}};
    }
    constexpr std::array<std::pair<std::string_view, Command>, 4> WithoutArguments = {
        {{"Undo", Command::Undo},
         {"Show", Command::Show},
         {"Hide", Command::Hide},
         {"Quit", Command::Quit}}};
    for (const auto& [member, command] : WithoutArguments) {
        if (call.member != member)
            continue;
        // Arguments are refused rather than ignored, so a call meant for another form of the
        // method does not run the command.
        if (!call.signature.empty())
            return Refused(std::string(member) + " takes no arguments");
        return {command, {}, false, {}, {}, {}};
    }
    return {};
}

} // namespace remote
