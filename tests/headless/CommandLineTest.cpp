// The command line of vadoduvo, as the launcher and the program read it.
#include "remote/CommandLine.h"

#include <gtest/gtest.h>

using namespace remote;

namespace {

ParsedCommandLine Parse(std::vector<std::string_view> args) {
    return ParseCommandLine(args);
}

} // namespace

TEST(CommandLineTest, CommandsAndOptions) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<Command> command;
        bool stats;
    };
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
        {{"-display", ":3", "glyph"}, Command::Glyph, false},
        {{"glyph", "--display", "hide"}, Command::Glyph, false}, // a display may have any name
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.args);
        const auto* line = std::get_if<CommandLine>(&parsed);
        ASSERT_NE(line, nullptr) << testing::PrintToString(c.args);
        EXPECT_EQ(line->command, c.command);
        EXPECT_EQ(line->stats, c.stats);
    }
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"glyph", "--help"})));
    EXPECT_TRUE(std::holds_alternative<ShowHelp>(Parse({"-h"})));
    EXPECT_TRUE(std::holds_alternative<ShowVersion>(Parse({"--version"})));
}

TEST(CommandLineTest, MistakesAreUsageErrorsThatSayWhat) {
    struct Case {
        std::vector<std::string_view> args;
        std::string message;
    };
    const Case cases[] = {
        {{"x"}, "unknown command 'x'"},
        {{"Glyph"}, "unknown command 'Glyph'"},
        {{"--colour"}, "unknown option '--colour'"},
        {{"-platform", "xcb"}, "unknown option '-platform'"},
        {{"glyph", "digit"}, "one command at a time ('glyph' and 'digit')"},
        {{"--display"}, "option '--display' needs a display name"},
        {{"--stats"}, "'--stats' goes with glyph, digit, upper or lower"},
        {{"undo", "--stats"}, "'--stats' goes with glyph, digit, upper or lower"},
    };
    for (const Case& c : cases) {
        const auto parsed = Parse(c.args);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << testing::PrintToString(c.args);
        EXPECT_EQ(error->message, c.message);
    }
    EXPECT_EQ(std::string(Usage).find('\n'), std::string::npos) << "the usage is one line";
}

TEST(CommandLineTest, NamesGoBothWays) {
    for (Command c : {Command::Glyph, Command::Digit, Command::Upper, Command::Lower, Command::Undo,
                      Command::Show, Command::Hide, Command::Quit})
        EXPECT_EQ(CommandNamed(NameOf(c)), c);
    EXPECT_EQ(CommandNamed(""), std::nullopt);
}
