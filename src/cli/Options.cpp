/*
 * Turns the program's arguments into one Parsed value: filled Options, a request to show
 * something, or a usage error with its message. ParseArguments walks the arguments once from left
 * to right and returns at the first help, version or list option or the first error, so nothing
 * after that is looked at. The first plain argument is the command or style and later ones are
 * files, with FindTable and SetEncoding translating the words. Nothing is printed or opened here;
 * main acts on the result.
 */
#include "cli/Options.h"

#include "textconv/Case.h"
#include "textconv/Tables.h"

#include <string_view>

namespace cli {
namespace {

// Null does not mean a wrong word, only that it is none of the four commands: ParseArguments then
// keeps it as a style's name. The match is exact, so "Glyph" is taken for a style.
const textconv::SubstitutionTable* FindTable(std::string_view command) {
    if (command == "glyph") {
        return &textconv::GlyphTable;
    }
    if (command == "digit") {
        return &textconv::DigitTable;
    }
    if (command == "upper") {
        return &textconv::UpperCaseTable;
    }
    if (command == "lower") {
        return &textconv::LowerCaseTable;
    }
    return nullptr;
}

// An unknown value leaves the options as they were and gives false, so that the caller words the
// error.
bool SetEncoding(std::string_view value, Options& options) {
    if (value == "utf-8") {
        options.encoding = textconv::Encoding::Utf8;
    } else if (value == "cp1254") {
        options.encoding = textconv::Encoding::Cp1254;
    } else {
        return false;
    }
    return true;
}

} // namespace

// A hex escape takes in every hex digit that follows it, so the last escape of each glyph must
// stand before some other character, here a comma or a bracket.
const char* const kHelp =
    "Usage: vadoduvo-cli COMMAND|STYLE|CHAIN [OPTION]... [FILE]...\n"
    "       vadoduvo-cli --list\n"
    "Rewrites text as Vado Duvo does: reads the FILEs in order as one text (standard input\n"
    "when there is none, or for -) and writes the result to standard output.\n"
    "\n"
    "Commands:\n"
    "  glyph   letters to look-alike glyphs (a to \xC3\xA2, c to \xC2\xA9, e to \xC3\xAB)\n"
    "  digit   letters to digits (a to 4, e to 3, l to |)\n"
    "  upper   ASCII letters to upper case\n"
    "  lower   ASCII letters to lower case\n"
    "  STYLE   a style: plain (look-alike text back to plain text), bold, italic, script,\n"
    "          fraktur, circled, small-caps, upside-down, upper-tr, lower-tr, trim, the\n"
    "          user's own from ~/.config/korvel/styles...; --list shows them all\n"
    "  CHAIN   styles joined by commas, run in order: trim,single-line,plain\n"
    "\n"
    "Options:\n"
    "  --encoding utf-8|cp1254  the text's encoding (default utf-8); in UTF-8 a character\n"
    "                           takes the row of its Windows-1254 byte\n"
    "                           (cp1254 with the four commands only)\n"
    "  --stats                  print the total, replaced and kept characters to\n"
    "                           standard error\n"
    "  --list                   list the styles (name, caption, sample; tab-separated)\n"
    "                           and exit\n"
    "  --help                   show this help and exit\n"
    "  --version                show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file could not be read or the output not written,\n"
    "2 for a wrong command line or an unknown style.\n";

Parsed ParseArguments(const std::vector<std::string>& args) {
    Options options;
    bool commandSeen = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is too short to be an option and falls through to the plain arguments, where
        // it can name standard input. After "--" everything is plain, so a file called "-x" can be
        // given.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help") {
                return ShowHelp{};
            } else if (arg == "--version") {
                return ShowVersion{};
            } else if (arg == "--list") {
                return ListStyles{};
            } else if (arg == "--stats") {
                options.stats = true;
            } else if (arg == "--encoding" || arg.starts_with("--encoding=")) {
                std::string_view value;
                if (arg == "--encoding") {
                    if (i + 1 == args.size()) {
                        return UsageError{"option '--encoding' needs a value: utf-8 or cp1254"};
                    }
                    // Stepping i here keeps the loop from taking the value for a command or a
                    // file. Whatever comes next is the value: "--encoding --stats" complains of
                    // the encoding '--stats'.
                    value = args[++i];
                } else {
                    value = arg.substr(arg.find('=') + 1);
                }
                if (!SetEncoding(value, options)) {
                    return UsageError{"unknown encoding '" + std::string(value) +
                                      "': use utf-8 or cp1254"};
                }
            } else {
                return UsageError{"unknown option '" + std::string(arg) + "'"};
            }
        } else if (!commandSeen) {
            commandSeen = true;
            options.table = FindTable(arg);
            if (options.table == nullptr) {
                options.style = std::string(arg);
            }
        } else {
            options.files.emplace_back(arg);
        }
    }
    if (!commandSeen) {
        return UsageError{"missing command: glyph, digit, upper, lower or a style"};
    }
    // Checked only after the loop, since the encoding may stand before or after the command.
    if (!options.table && options.encoding != textconv::Encoding::Utf8) {
        return UsageError{"styles read and write UTF-8 only: '--encoding cp1254' goes with "
                          "glyph, digit, upper or lower"};
    }
    return options;
}

} // namespace cli
