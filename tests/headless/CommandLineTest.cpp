// The command line of vadoduvo, as the launcher reads it, and what the launcher hands the
// desktop program.
#include "remote/CommandLine.h"

#include "remote/ProgramArguments.h"

#include <gtest/gtest.h>

using namespace remote;

namespace {

// Lets a test write the words as a braced list. The views point at string literals, so they stay
// valid after the vector is gone.
ParsedCommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

} // namespace

TEST(CommandLineTest, CommandsAndOptions) {
    // The fields from display on have defaults, so a short row states only where it departs from a
    // plain command.
    struct Case {
        std::vector<std::string_view> args;
        // Empty when no command word was given, which is a valid command line and not a mistake.
        std::optional<Command> command;
        bool stats;
        std::optional<std::string> display = std::nullopt;
        // Holds the word itself for Command::Style, and for Command::Pick the source word; the
        // other commands leave it empty.
        std::string style = "";
        ConversionOptions options = {};
    };
    // The third value tells that a source or paste was asked for at all. It sets "--from
    // clipboard" apart from no option, though both mean the clipboard and no paste.
    const ConversionOptions selection{Source::Selection, false, true};
    const ConversionOptions pasted{Source::Clipboard, true, true};
    const ConversionOptions both{Source::Selection, true, true};
    // An option takes the word after it whatever that word is: in "glyph --display hide", hide
    // becomes the display name and not a second command, which would have been an error.
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"glyph"}, Command::Glyph, false},
        {{"digit", "--stats"}, Command::Digit, true},
        {{"--stats", "upper"}, Command::Upper, true},
        {{"lower"}, Command::Lower, false},
        {{"undo"}, Command::Undo, false},
        {{"show"}, Command::Show, false},
        {{"hide"}, Command::Hide, false},
        {{"quit"}, Command::Quit, false},
        {{"pick"}, Command::Pick, false},
        {{"-display", ":3", "glyph"}, Command::Glyph, false, ":3"},
        {{"glyph", "--display", "hide"}, Command::Glyph, false, "hide"},    // any name will do
        {{"-display", ":3", "--display", ":4"}, std::nullopt, false, ":4"}, // the last one counts
        // Any word of a style's form: only the program knows its styles.
        {{"plain"}, Command::Style, false, std::nullopt, "plain"},
        {{"bold-italic", "--stats"}, Command::Style, true, std::nullopt, "bold-italic"},
        {{"trim,glyph"}, Command::Style, false, std::nullopt, "trim,glyph"},
        {{"upper-tr", "-display", ":3"}, Command::Style, false, ":3", "upper-tr"},
        {{"no-such-style"}, Command::Style, false, std::nullopt, "no-such-style"},
        // A conversion's source and paste, in any order and with any command that converts.
        {{"glyph", "--from", "selection"}, Command::Glyph, false, std::nullopt, "", selection},
        {{"--from=selection", "digit"}, Command::Digit, false, std::nullopt, "", selection},
        {{"upper", "--paste"}, Command::Upper, false, std::nullopt, "", pasted},
        {{"--paste", "--from", "selection", "bold", "--stats"},
         Command::Style,
         true,
         std::nullopt,
         "bold",
         both},
        {{"lower", "--from", "clipboard"},
         Command::Lower,
         false,
         std::nullopt,
         "",
         {Source::Clipboard, false, true}},
        // The picker's source goes as its word.
        {{"pick", "--from", "selection"}, Command::Pick, false, std::nullopt, "selection"},
        {{"--from=clipboard", "pick"}, Command::Pick, false, std::nullopt, "clipboard"},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.args);
        // The parser returns a variant, and get_if gives null when it holds an error or a help
        // request. The assertion below must therefore come before the first use of line.
        const auto* line = std::get_if<CommandLine>(&parsed);
        ASSERT_NE(line, nullptr) << testing::PrintToString(c.args);
        EXPECT_EQ(line->command, c.command);
        EXPECT_EQ(line->stats, c.stats);
        EXPECT_EQ(line->display, c.display) << testing::PrintToString(c.args);
        EXPECT_EQ(line->style, c.style) << testing::PrintToString(c.args);
        EXPECT_EQ(line->options, c.options) << testing::PrintToString(c.args);
    }
    // Asking for help wins over a valid command on the same line.
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"glyph", "--help"})));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"-h"})));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(Parse({"--version"})));
}

TEST(CommandLineTest, MistakesAreUsageErrorsThatSayWhat) {
    struct Case {
        std::vector<std::string_view> args;
        // Compared whole, so a change of wording in the parser has to be made here too.
        std::string message;
    };
    // A word in the form of a style passes as one, so these rows also mark the limits of that
    // form: no capital, space, question mark or letter outside ASCII, and no empty part beside a
    // comma. "--from=" counts as a wrong value, the empty one, while a bare "--from" lacks its
    // value. With pick the message names --paste alone, because pick does accept --from.
    const Case cases[] = {
        {{"x?"}, "unknown command 'x?'"},
        {{"Glyph"}, "unknown command 'Glyph'"},
        {{"--colour"}, "unknown option '--colour'"},
        {{"-platform", "xcb"}, "unknown option '-platform'"},
        {{"glyph", "digit"}, "one command at a time ('glyph' and 'digit')"},
        {{"--display"}, "option '--display' needs a display name"},
        {{"--stats"}, "'--stats' goes with glyph, digit, upper, lower or a style"},
        {{"undo", "--stats"}, "'--stats' goes with glyph, digit, upper, lower or a style"},
        {{"pick", "--stats"}, "'--stats' goes with glyph, digit, upper, lower or a style"},
        {{"Bold"}, "unknown command 'Bold'"},
        {{"trim,,glyph"}, "unknown command 'trim,,glyph'"},
        {{"trim,"}, "unknown command 'trim,'"},
        {{",glyph"}, "unknown command ',glyph'"},
        {{"trim glyph"}, "unknown command 'trim glyph'"},
        {{"kalın"}, "unknown command 'kalın'"},
        {{"bold", "glyph"}, "one command at a time ('bold' and 'glyph')"},
        {{"glyph", "trim,bold"}, "one command at a time ('glyph' and 'trim,bold')"},
        {{"glyph", "--from"}, "option '--from' needs clipboard or selection"},
        {{"glyph", "--from", "primary"}, "'--from' takes clipboard or selection, not 'primary'"},
        {{"glyph", "--from="}, "'--from' takes clipboard or selection, not ''"},
        {{"--paste"}, "'--from' and '--paste' go with glyph, digit, upper, lower or a style"},
        {{"undo", "--from", "selection"},
         "'--from' and '--paste' go with glyph, digit, upper, lower or a style"},
        {{"show", "--paste"},
         "'--from' and '--paste' go with glyph, digit, upper, lower or a style"},
        {{"pick", "--paste"}, "'--paste' goes with glyph, digit, upper, lower or a style"},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.args);
        // A row that parses after all gives null here, and the assertion then prints its words.
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << testing::PrintToString(c.args);
        EXPECT_EQ(error->message, c.message);
    }
    EXPECT_EQ(std::string(Usage).find('\n'), std::string::npos) << "the usage is one line";
}

TEST(CommandLineTest, NamesGoBothWays) {
    // The commands with a fixed word of their own. Style and Pick are not part of this round trip.
    for (Command c : {Command::Glyph, Command::Digit, Command::Upper, Command::Lower, Command::Undo,
                      Command::Show, Command::Hide, Command::Quit})
        EXPECT_EQ(CommandNamed(NameOf(c)), c);
    // The empty name is no command; a start without one is expressed by the empty optional.
    EXPECT_EQ(CommandNamed(""), std::nullopt);
}

// Every command line that starts the desktop program reaches it as the launcher parsed it.
TEST(ProgramArgumentsTest, WhatTheLauncherWritesTheProgramReads) {
    struct Asked {
        std::optional<Command> command;
        std::string style;
    };
    // Style appears with one word, a list and a hyphenated name, and Pick with and without a
    // source, because both send their style text along. Undo, Hide and Quit are not among the
    // rows.
    const Asked asked[] = {{std::nullopt, ""},           {Command::Glyph, ""},
                           {Command::Digit, ""},         {Command::Upper, ""},
                           {Command::Lower, ""},         {Command::Show, ""},
                           {Command::Style, "plain"},    {Command::Style, "trim,single-line,glyph"},
                           {Command::Style, "upper-tr"}, {Command::Pick, ""},
                           {Command::Pick, "selection"}};
    // The first entry stands for no option given. The other four are the two sources, each without
    // and with paste.
    const ConversionOptions options[] = {{},
                                         {Source::Clipboard, false, true},
                                         {Source::Selection, false, true},
                                         {Source::Clipboard, true, true},
                                         {Source::Selection, true, true}};
    for (const Asked& a : asked) {
        // Pairs of the statistics flag and the options, picked so that the flag travels both alone
        // and next to a source with paste.
        for (const auto& [stats, given] : {std::pair{false, options[0]},
                                           {true, options[0]},
                                           {false, options[1]},
                                           {false, options[2]},
                                           {true, options[3]},
                                           {false, options[4]}}) {
            // The optional is tested first, because an empty one has nothing to dereference.
            const bool conversion = a.command && IsConversion(*a.command);
            // The launcher's parser refuses these options without a conversion, so such a line
            // never gets as far as being written. A bare start, show and pick run with the first
            // pair alone; a conversion runs with all six.
            if ((stats || given.given) && !conversion)
                continue;
            // The display is filled in but not compared after the reading.
            const CommandLine line{a.command, stats, ":5", a.style, given};
            // Needs a name of its own: the reader below is handed views into these strings, which
            // must outlive the call.
            const std::vector<std::string> written = ProgramArguments(line, "/opt/bin/vadoduvo");
            const auto read = ReadProgramArguments(
                std::vector<std::string_view>(written.begin(), written.end()), VADODUVO_VERSION);
            // The reader has to be given the build that the writer names; with another one the
            // variant would hold OtherBuild and this pointer would be null.
            const auto* start = std::get_if<ProgramStart>(&read);
            ASSERT_NE(start, nullptr) << testing::PrintToString(written);
            EXPECT_EQ(start->line.command, a.command);
            EXPECT_EQ(start->line.style, a.style);
            EXPECT_EQ(start->line.stats, stats);
            EXPECT_EQ(start->line.options, given) << testing::PrintToString(written);
            // The launcher's path goes through unchanged, so the program knows who started it.
            EXPECT_EQ(start->launcher, "/opt/bin/vadoduvo");
        }
    }
}

TEST(ProgramArgumentsTest, AnotherBuildOrAnotherFormIsRefused) {
    // A fixed build in place of the real version keeps the rows below valid from release to
    // release.
    const auto read = [](std::vector<std::string_view> args) {
        return ReadProgramArguments(args, "1.2.0");
    };
    // Run by hand, with nothing: the program starts.
    const auto none = read({});
    ASSERT_TRUE(std::holds_alternative<ProgramStart>(none));
    EXPECT_EQ(std::get<ProgramStart>(none).line.command, std::nullopt);
    EXPECT_EQ(std::get<ProgramStart>(none).launcher, "");

    // A well-formed line from another build is told apart from a foreign one, and the result
    // carries that build's number.
    const auto other = read({"--build", "1.1.0", "--launcher", "/usr/bin/vadoduvo"});
    ASSERT_TRUE(std::holds_alternative<OtherBuild>(other));
    EXPECT_EQ(std::get<OtherBuild>(other).build, "1.1.0");

    // The reader takes the writer's exact form and nothing looser: build, then a launcher that is
    // not empty, then the command and its options. A lone --paste is refused, and so is --paste
    // ahead of --from, though the launcher's own command line accepts both. The rules on commands
    // hold here again, so "show" with a source fails as well.
    const std::vector<std::vector<std::string_view>> foreign = {
        {"glyph"},
        {"--build"},
        {"--build", "1.2.0"},
        {"--build", "1.2.0", "--launcher", ""},
        {"--build", "1.2.0", "--launcher", "/b", "--run"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "Bogus"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "trim,,glyph"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "undo", "--stats"},
        {"--build", "1.2.0", "--launcher", "/b", "--stats"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "glyph", "--stats", "x"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "glyph", "--from", "primary"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "glyph", "--paste"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "show", "--from", "selection"},
        {"--build", "1.2.0", "--launcher", "/b", "--run", "glyph", "--paste", "--from",
         "selection"},
    };
    for (const auto& args : foreign)
        EXPECT_TRUE(std::holds_alternative<NotFromLauncher>(read(args)))
            << testing::PrintToString(args);
}
