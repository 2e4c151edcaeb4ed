// How the running program reads the calls that come over the session bus: the command, or the
// error that the caller gets.
#include "remote/MethodCall.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace remote;

namespace {
// Repeats a whole string, for characters such as "ç" that take more than one byte in UTF-8 and so
// cannot be given to the string constructor that repeats a char. Zero or fewer times gives an
// empty string.
std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}
} // namespace

// Reads calls without a style list, so Hack knows just its four words. A row has one of three
// outcomes: a command, an error with its text, or neither, which leaves the call to the bus
// library.
TEST(MethodCallTest, CallsRunTheirCommandOrGetTheErrorTheyDeserve) {
    const std::string hackTakes = "Hack takes one of glyph, digit, upper or lower, not ";
    // Forty units is the longest argument that an error repeats word for word; beyond that it
    // gives the length instead. This text sits exactly on the limit.
    const std::u16string longest(40, u'a');
    // 40 characters, one of them outside the Basic Multilingual Plane: 41 UTF-16 units.
    const std::u16string pastLongest = std::u16string(39, u'ç') + u"😀";
    // The emoji is a surrogate pair, so 38 + 2 = 40 units and the text is still quoted, though it
    // has 39 characters. The one above comes to 39 + 2 = 41 and is not.
    const std::u16string fortyUnits = std::u16string(38, u'ç') + u"😀";
    // Far past the limit, to show that the error stays short whatever the caller sends.
    const std::u16string huge(100'000, u'x');
    // The error name has no field of its own: it follows from errorText, being either empty or the
    // invalid arguments error.
    struct Case {
        const char* name;
        MethodCall call;
        std::optional<Command> command;
        std::string errorText; // empty: no error
    };
    const std::string invalid = InvalidArgsError;
    // Interface and method are matched before the arguments: a foreign interface or an unknown
    // method gives no error here, while a known method with a wrong signature does. When the
    // signature is wrong the argument is not quoted, so even "ss" with "glyph" ends in ''. A call
    // that names no interface is accepted. Method names and conversion names are case-sensitive.
    const Case cases[] = {
        {"glyph", {Interface, "Hack", "s", u"glyph"}, Command::Glyph, ""},
        {"digit", {Interface, "Hack", "s", u"digit"}, Command::Digit, ""},
        {"upper", {Interface, "Hack", "s", u"upper"}, Command::Upper, ""},
        {"lower", {Interface, "Hack", "s", u"lower"}, Command::Lower, ""},
        {"no interface named", {"", "Hack", "s", u"glyph"}, Command::Glyph, ""},
        {"undo", {Interface, "Undo", "", u""}, Command::Undo, ""},
        {"show", {Interface, "Show", "", u""}, Command::Show, ""},
        {"hide", {Interface, "Hide", "", u""}, Command::Hide, ""},
        {"quit", {Interface, "Quit", "", u""}, Command::Quit, ""},
        {"unknown conversion", {Interface, "Hack", "s", u"x"}, std::nullopt, hackTakes + "'x'"},
        {"not a conversion", {Interface, "Hack", "s", u"undo"}, std::nullopt, hackTakes + "'undo'"},
        {"names are lower case",
         {Interface, "Hack", "s", u"GLYPH"},
         std::nullopt,
         hackTakes + "'GLYPH'"},
        {"quoted as sent",
         {Interface, "Hack", "s", u"çarşı😀"},
         std::nullopt,
         hackTakes + "'çarşı😀'"},
        {"longest quoted",
         {Interface, "Hack", "s", longest},
         std::nullopt,
         hackTakes + "'" + std::string(40, 'a') + "'"},
        {"longest quoted, in UTF-16 units",
         {Interface, "Hack", "s", fortyUnits},
         std::nullopt,
         hackTakes + "'" + Repeated("ç", 38) + "😀'"},
        {"counted in UTF-16 units",
         {Interface, "Hack", "s", pastLongest},
         std::nullopt,
         hackTakes + "a text of 41 characters"},
        {"huge",
         {Interface, "Hack", "s", huge},
         std::nullopt,
         hackTakes + "a text of 100000 characters"},
        {"wrong type", {Interface, "Hack", "i", u""}, std::nullopt, hackTakes + "''"},
        {"missing argument", {Interface, "Hack", "", u""}, std::nullopt, hackTakes + "''"},
        {"extra argument", {Interface, "Hack", "ss", u"glyph"}, std::nullopt, hackTakes + "''"},
        {"argument to undo",
         {Interface, "Undo", "b", u""},
         std::nullopt,
         "Undo takes no arguments"},
        {"argument to show",
         {Interface, "Show", "s", u"1"},
         std::nullopt,
         "Show takes no arguments"},
        {"argument to hide",
         {Interface, "Hide", "i", u""},
         std::nullopt,
         "Hide takes no arguments"},
        {"argument to quit",
         {Interface, "Quit", "s", u"now"},
         std::nullopt,
         "Quit takes no arguments"},
        // Left to the bus library, which answers that there is no such method.
        {"unknown method", {Interface, "Bogus", "", u""}, std::nullopt, ""},
        {"lower-case method", {Interface, "hack", "s", u"glyph"}, std::nullopt, ""},
        {"other interface",
         {"io.github.korvel.vadoduvo.Other", "Hack", "s", u"glyph"},
         std::nullopt,
         ""},
        {"introspection",
         {"org.freedesktop.DBus.Introspectable", "Introspect", "", u""},
         std::nullopt,
         ""},
    };
    // The three fields are compared in each row, so a refused call must carry no command and an
    // accepted one no error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CallReading reading = ReadMethodCall(c.call);
        EXPECT_EQ(reading.command, c.command);
        EXPECT_EQ(reading.errorName, c.errorText.empty() ? "" : invalid);
        EXPECT_EQ(reading.errorText, c.errorText);
    }
}

// Hack takes every name and chain that the program's styles open, beside the four words; the
// refusal names the valid ones.
TEST(MethodCallTest, HackTakesTheProgramsStylesAndStylesListsThem) {
    // The names that this test's style list opens. "glyph" and "digit" are here as well as among
    // the fixed words, while "upper" and "lower" are not; several rows below depend on that
    // difference.
    const std::vector<std::string> known = {"plain", "glyph", "digit", "bold", "trim", "runik"};
    // Stands in for the program's styles: the first function tells whether a chain opens, the
    // second gives the list that a refusal prints. A chain opens if each of its steps is a known
    // name. The list of names is captured by reference and outlives this object.
    const StyleNames styles{[&](std::string_view chain) {
                                std::size_t begin = 0;
                                for (;;) {
                                    const std::size_t comma = chain.find(',', begin);
                                    // After the last comma find returns npos. The count is then
                                    // larger than what is left, and substr cuts it off at the end
                                    // of the chain.
                                    const std::string name(chain.substr(begin, comma - begin));
                                    // An empty step is refused here, since no known name is empty.
                                    // In "trim,,bold" the first comma is at 4, so the second step
                                    // starts at 5, where the next comma already stands, and has no
                                    // letters.
                                    if (std::find(known.begin(), known.end(), name) == known.end())
                                        return false;
                                    if (comma == std::string_view::npos)
                                        return true;
                                    // Never beyond the end of the chain: after a trailing comma
                                    // begin equals its size, which substr accepts and answers with
                                    // an empty name.
                                    begin = comma + 1;
                                }
                            },
                            [] { return std::string("plain, glyph, digit, bold, trim, runik"); }};
    const std::string hackTakes = "Hack takes glyph, digit, upper, lower, or a style or a chain "
                                  "of styles joined by commas (plain, glyph, digit, bold, trim, "
                                  "runik), not ";
    // 47 characters, more than the 40 that an error will quote. It must still be accepted, because
    // the limit concerns the wording of errors and not the argument itself.
    const std::u16string longChain = u"trim,plain,bold,trim,plain,bold,trim,plain,bold";
    const std::u16string huge(100'000, u'a');
    // style holds the argument that goes with the command: the name or chain for Style and the
    // source for Pick. It is empty for the fixed words and for refused calls.
    struct Case {
        const char* name;
        MethodCall call;
        std::optional<Command> command;
        std::string style;
        std::string errorText; // empty: no error
    };
    // A fixed word on its own wins over a style of the same name: "glyph" gives Command::Glyph
    // with no style, though the list knows it too. Within a chain just the style list counts, so
    // "trim,glyph" opens and "trim,upper" is refused. Pick has two messages, one for a wrong
    // source and one for a call without any.
    const Case cases[] = {
        {"a fixed word stays itself", {Interface, "Hack", "s", u"glyph"}, Command::Glyph, "", ""},
        {"upper stays ASCII", {Interface, "Hack", "s", u"upper"}, Command::Upper, "", ""},
        {"a style", {Interface, "Hack", "s", u"bold"}, Command::Style, "bold", ""},
        {"plain", {Interface, "Hack", "s", u"plain"}, Command::Style, "plain", ""},
        {"the user's own", {Interface, "Hack", "s", u"runik"}, Command::Style, "runik", ""},
        {"a chain", {Interface, "Hack", "s", u"trim,glyph"}, Command::Style, "trim,glyph", ""},
        {"a chain longer than an error quotes",
         {Interface, "Hack", "s", longChain},
         Command::Style,
         "trim,plain,bold,trim,plain,bold,trim,plain,bold",
         ""},
        {"unknown style",
         {Interface, "Hack", "s", u"bolder"},
         std::nullopt,
         "",
         hackTakes + "'bolder'"},
        {"a chain with an unknown step",
         {Interface, "Hack", "s", u"trim,bolder"},
         std::nullopt,
         "",
         hackTakes + "'trim,bolder'"},
        {"a fixed word in a chain is a style's name",
         {Interface, "Hack", "s", u"trim,upper"},
         std::nullopt,
         "",
         hackTakes + "'trim,upper'"},
        {"an empty step",
         {Interface, "Hack", "s", u"trim,,bold"},
         std::nullopt,
         "",
         hackTakes + "'trim,,bold'"},
        {"not a conversion",
         {Interface, "Hack", "s", u"undo"},
         std::nullopt,
         "",
         hackTakes + "'undo'"},
        {"huge",
         {Interface, "Hack", "s", huge},
         std::nullopt,
         "",
         hackTakes + "a text of 100000 characters"},
        {"Pick from the clipboard",
         {Interface, "Pick", "s", u"clipboard"},
         Command::Pick,
         "clipboard",
         ""},
        {"Pick from the selection",
         {Interface, "Pick", "s", u"selection"},
         Command::Pick,
         "selection",
         ""},
        {"Pick from elsewhere",
         {Interface, "Pick", "s", u"primary"},
         std::nullopt,
         "",
         "Pick takes clipboard or selection, not 'primary'"},
        {"Pick without its source",
         {Interface, "Pick", "", u""},
         std::nullopt,
         "",
         "Pick takes the source of the text: clipboard or selection"},
        {"argument to Styles",
         {Interface, "Styles", "s", u"x"},
         std::nullopt,
         "",
         "Styles takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CallReading reading = ReadMethodCall(c.call, styles);
        EXPECT_EQ(reading.command, c.command);
        EXPECT_EQ(reading.style, c.style);
        // Holds for each row of the table, including the refused Styles call with an argument; the
        // accepted one is read after the loop.
        EXPECT_FALSE(reading.listStyles);
        EXPECT_EQ(reading.errorName, c.errorText.empty() ? "" : InvalidArgsError);
        EXPECT_EQ(reading.errorText, c.errorText);
    }
    // Styles without arguments is neither a command nor an error: the reading just sets
    // listStyles, and the caller has to look at that flag as well as at command.
    const CallReading list = ReadMethodCall({Interface, "Styles", "", u""}, styles);
    EXPECT_TRUE(list.listStyles);
    EXPECT_EQ(list.command, std::nullopt);
    EXPECT_EQ(list.errorName, "");
}

// Convert is Hack with a source and a paste beside the name: the same names, and the options as
// given; a wrong source or a wrong form of call is refused with what it takes.
TEST(MethodCallTest, ConvertCarriesTheSourceAndThePaste) {
    // Knows one name and no chains, which is enough here: the splitting of chains is covered by
    // the test above.
    const StyleNames styles{[](std::string_view name) { return name == "bold"; },
                            [] { return std::string("bold"); }};
    // The refusal for a wrong name or a wrong signature. A wrong source has a message of its own,
    // written out in its row.
    const std::string takes =
        "Convert takes (s command, s from, b paste): glyph, digit, upper, "
        "lower, or a style or a chain of styles joined by commas (bold), not ";
    // from and paste travel in the last two fields of MethodCall, which the Hack rows leave out.
    struct Case {
        const char* name;
        MethodCall call;
        std::optional<Command> command;
        ConversionOptions options;
        std::string errorText;
    };
    // The first two rows differ in source and paste, and the options must follow both. The third
    // option is true in the two accepted Convert calls, pasted or not. The call with the name
    // alone has the signature "s", so its argument is not read and the message ends in ''. The
    // Hack row shows that a call without options gets the defaults.
    const Case cases[] = {
        {"from the selection, pasted",
         {Interface, "Convert", "ssb", u"glyph", "selection", true},
         Command::Glyph,
         {Source::Selection, true, true},
         ""},
        {"from the clipboard",
         {Interface, "Convert", "ssb", u"bold", "clipboard", false},
         Command::Style,
         {Source::Clipboard, false, true},
         ""},
        {"an unknown source",
         {Interface, "Convert", "ssb", u"glyph", "primary", true},
         std::nullopt,
         {},
         "Convert takes 'clipboard' or 'selection' as from, not 'primary'"},
        {"not a conversion",
         {Interface, "Convert", "ssb", u"undo", "selection", true},
         std::nullopt,
         {},
         takes + "'undo'"},
        {"the name alone", {Interface, "Convert", "s", u"glyph"}, std::nullopt, {}, takes + "''"},
        {"Hack's options stay the defaults",
         {Interface, "Hack", "s", u"glyph"},
         Command::Glyph,
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CallReading reading = ReadMethodCall(c.call, styles);
        EXPECT_EQ(reading.command, c.command);
        // Compares the options as a whole, so a field added to ConversionOptions with its own
        // default is covered once its comparison takes it in.
        EXPECT_EQ(reading.options, c.options);
        EXPECT_EQ(reading.errorText, c.errorText);
    }
}
