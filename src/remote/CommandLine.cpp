/*
 * Turns the launcher's arguments into a ParsedCommandLine and words the answers that go to the
 * terminal, with their exit statuses. ParseCommandLine prints nothing: it returns a command line
 * to carry out, a request for help or the version, or a usage error. AnswerDirectly then settles
 * the last three and gives nullopt for the first. AnswerNotRunning and AnswerPicked serve later
 * moments, when no program runs or when a pick has come to its outcome. No state is kept between
 * calls.
 */
#include "remote/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace remote {

// Ends without a newline: AnswerDirectly prints it after the error's text, on the same line, and
// ends the line itself.
const char* const Usage =
    "usage: vadoduvo [glyph|digit|upper|lower|undo|show|hide|quit|pick|STYLE|CHAIN] [--stats] "
    "[--from clipboard|selection] [--paste] [--display NAME]";

// Printed as it stands, so it carries its own last newline. The exit statuses it promises are the
// numbers that the functions below return, so the two change together.
const char* const Help =
    "Usage: vadoduvo [COMMAND] [--stats] [--from clipboard|selection] [--paste]\n"
    "                [--display NAME]\n"
    "Rewrites the text on the clipboard. Without a command, starts the program, or shows the\n"
    "window of the one that runs already.\n"
    "\n"
    "Commands run in the running program; the conversions run without a window when\n"
    "none runs, and their result stays on the clipboard.\n"
    "  glyph    letters to look-alike letters and signs (Vado Duvole (1))\n"
    "  digit    letters to digits and a vertical line (Vado Duvole (2))\n"
    "  upper    ASCII letters to upper case (Text Büyüt)\n"
    "  lower    ASCII letters to lower case (Text Küçült)\n"
    "  undo     puts back the text that the last conversion replaced (Geri Al)\n"
    "  show     shows the window, starting the program when none runs\n"
    "  hide     hides the window\n"
    "  quit     ends the program\n"
    "  pick     shows the clipboard's text in every style, to choose one (Önizleme)\n"
    "  STYLE    converts with a style: plain (look-alike text back to plain text), bold,\n"
    "           italic, script, fraktur, circled, small-caps, upside-down, upper-tr, trim,\n"
    "           the user's own...; 'vadoduvo-cli --list' lists them all\n"
    "  CHAIN    styles joined by commas, run in order with one undo: trim,glyph\n"
    "\n"
    "Options:\n"
    "  --stats                after a conversion, prints the total, replaced and kept\n"
    "                         characters to standard error\n"
    "  --from clipboard|selection\n"
    "                         the text a conversion takes: the clipboard (the default) or\n"
    "                         the text selected last (the primary selection)\n"
    "  --paste                pastes the result into the window that has the focus, in\n"
    "                         place of its selection, then gives the clipboard back\n"
    "  -display NAME, --display NAME\n"
    "                         the X server to show the window on, in place of $DISPLAY\n"
    "  -h, --help             prints this help and exits\n"
    "  --version              prints the version and exits\n"
    "\n"
    "Exit status: 0 done; 1 the program does not run, nothing to undo, no display, or the\n"
    "program reported an error; 2 a wrong command line.\n";

namespace {

// What went to standard output must have arrived there: a full disk or a closed pipe is a
// failure, not a success.
int Flushed() {
    // fflush reports on what is still buffered; ferror also catches a write that failed earlier,
    // while the text was being put into the stream.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "vadoduvo: standard output: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

std::optional<int> AnswerDirectly(const ParsedCommandLine& parsed) {
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(Help, stdout);
        return Flushed();
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        std::puts("vadoduvo " VADODUVO_VERSION);
        return Flushed();
    }
    // The status is 2 whether or not standard error takes the message, unlike the two answers
    // above, where lost output turns 0 into 1.
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::fprintf(stderr, "vadoduvo: %s; %s\n", error->message.c_str(), Usage);
        return 2;
    }
    return std::nullopt;
}

std::optional<int> AnswerNotRunning(Command command) {
    switch (command) {
    case Command::Undo:
        // Only a running program holds what it replaced.
        std::fputs("vadoduvo: nothing to undo\n", stderr);
        return 1;
    case Command::Hide:
    case Command::Quit:
        std::fputs("vadoduvo: not running\n", stderr);
        return 1;
    default:
        return std::nullopt;
    }
}

int AnswerPicked(Picked picked, std::string_view source) {
    switch (picked) {
    case Picked::Opened:
        break;
    // A picker that is open already counts as success: the message is a notice, and the status
    // stays 0.
    case Picked::Raised:
        std::fputs("vadoduvo: the picker is open already; it comes to the front\n", stderr);
        break;
    case Picked::NoText:
        std::fprintf(stderr, "vadoduvo: %s\n",
                     source == SelectionSource ? "no text is selected"
                                               : "the clipboard holds no text");
        return 1;
    case Picked::DialogOpen:
        std::fputs("vadoduvo: a dialog of the program is open; close it, then pick\n", stderr);
        return 1;
    }
    return 0;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help and the version end the parse at once, so the first decisive argument wins: '--help
        // --bogus' gives the help, '--bogus --help' a usage error.
        if (arg == "-h" || arg == "--help")
            return ShowHelp{};
        if (arg == "--version")
            return ShowVersion{};
        if (arg == "--stats") {
            line.stats = true;
        } else if (arg == "--paste") {
            line.options.paste = true;
            line.options.given = true;
        } else if (arg == "--from" || arg.starts_with("--from=")) {
            std::string_view name;
            if (arg == "--from") {
                // The next argument is taken whatever it looks like: in '--from --stats' the word
                // '--stats' is read as the source's name, not as an option.
                if (++i == args.size())
                    return UsageError{"option '--from' needs clipboard or selection"};
                name = args[i];
            } else {
                name = arg.substr(std::string_view("--from=").size());
            }
            const auto source = SourceNamed(name);
            if (!source)
                return UsageError{"'--from' takes clipboard or selection, not '" +
                                  std::string(name) + "'"};
            line.options.source = *source;
            // Marks that the option was written at all, so that '--from clipboard' without a
            // conversion is refused even though it names the default.
            line.options.given = true;
        } else if (arg == "-display" || arg == "--display") {
            if (++i == args.size())
                return UsageError{"option '" + std::string(arg) + "' needs a display name"};
            line.display = std::string(args[i]);
        } else if (arg.starts_with('-')) {
            // The known options were tried above, so a leading dash here means an unknown one.
            // Testing it before the command words keeps a mistyped option from being taken for a
            // style.
            return UsageError{"unknown option '" + std::string(arg) + "'"};
        } else if (const auto command = CommandNamed(arg); command || IsStyleWord(arg)) {
            // Refuses the same word twice as well: 'glyph glyph' fails just as 'glyph upper' does.
            if (line.command)
                return UsageError{"one command at a time ('" + WordOf(line) + "' and '" +
                                  std::string(arg) + "')"};
            // A command's word wins over a style of the same name. For 'undo' the style stays
            // empty; for 'trim,glyph' the command is Style and the whole chain goes into style, to
            // be split elsewhere.
            line.command = command.value_or(Command::Style);
            if (!command)
                line.style = std::string(arg);
        } else {
            return UsageError{"unknown command '" + std::string(arg) + "'"};
        }
    }
    // Checked only after the loop, because options may stand before the command: '--stats glyph'
    // is as good as 'glyph --stats'.
    if (line.stats && !(line.command && IsConversion(*line.command)))
        return UsageError{"'--stats' goes with glyph, digit, upper, lower or a style"};
    if (line.options.given && line.command == Command::Pick) {
        // The picker shows the source's text; its rows are pasted by their own keys.
        if (line.options.paste)
            return UsageError{"'--paste' goes with glyph, digit, upper, lower or a style"};
        // For pick, the style field carries the source's name: 'pick --from selection' leaves the
        // selection's name in style and default options. Without --from, style stays empty, which
        // AnswerPicked words as the clipboard.
        line.style = std::string(NameOf(line.options.source));
        line.options = {};
    } else if (line.options.given && !(line.command && IsConversion(*line.command))) {
        return UsageError{"'--from' and '--paste' go with glyph, digit, upper, lower or a style"};
    }
    return line;
}

std::string WordOf(const CommandLine& line) {
    if (!line.command)
        return {};
    // For a style this is the user's own word or chain, so an error can quote what was typed.
    return *line.command == Command::Style ? line.style : std::string(NameOf(*line.command));
}

} // namespace remote
