// The command line of vadoduvo, which the launcher reads.
#pragma once

#include "remote/Command.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace remote {

struct CommandLine {
    std::optional<Command> command; // none: start the program, or show the running one
    bool stats = false;
    std::optional<std::string> display; // the X server named by -display, the last one named
    std::string style;                  // for Command::Style: the style's name, or a chain of names
    ConversionOptions options = {};     // --from and --paste, with a conversion only
};

// The command's word as the command line gives it: the style for Command::Style.
std::string WordOf(const CommandLine& line);

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
    std::string message; // one line, without the program's name
};

using ParsedCommandLine = std::variant<CommandLine, ShowHelp, ShowVersion, UsageError>;

// The arguments after the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// Answers what needs no program: help, the version, a wrong command line (on standard error,
// with the usage). Gives the exit status then; nullopt for a command line to carry out.
std::optional<int> AnswerDirectly(const ParsedCommandLine& parsed);

// A command that only a running program can carry out (undo, hide, quit) when none runs:
// says so on standard error and gives the exit status; nullopt for the others.
std::optional<int> AnswerNotRunning(Command command);

// What `pick` says of what it came to, for the source named (the clipboard when empty), and its
// exit status: 1 when nothing opened.
int AnswerPicked(Picked picked, std::string_view source);

// One line that shows every form of the command line.
extern const char* const Usage;
extern const char* const Help;

} // namespace remote
