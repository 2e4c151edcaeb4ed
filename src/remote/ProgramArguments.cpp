/*
 * Turns a parsed command line into the arguments that the program is executed with, and reads such
 * a list back on the other side. The reader walks the list once with an index and takes options
 * only in the order in which the writer puts them, so the two functions must change together.
 */
#include "remote/ProgramArguments.h"

namespace remote {

std::vector<std::string> ProgramArguments(const CommandLine& line, const std::string& launcher) {
    std::vector<std::string> args{"--build", VADODUVO_VERSION, "--launcher", launcher};
    if (line.command) {
        args.emplace_back("--run");
        args.emplace_back(WordOf(line));
        if (line.stats)
            args.emplace_back("--stats");
        if (line.options.given) {
            args.emplace_back("--from");
            args.emplace_back(NameOf(line.options.source));
        } else if (line.command == Command::Pick && !line.style.empty()) {
            // The picker's source.
            args.emplace_back("--from");
            // A pick keeps its source in style, and the reader puts it back there.
            args.emplace_back(line.style);
        }
        if (line.options.paste)
            args.emplace_back("--paste");
    }
    return args;
}

ProgramRequest ReadProgramArguments(const std::vector<std::string_view>& args,
                                    std::string_view build) {
    ProgramStart start;
    CommandLine& line = start.line;
    if (args.empty())
        return start;
    if (args.size() < 2 || args[0] != "--build")
        return NotFromLauncher{};
    // Compared before the later arguments are looked at, so a launcher of another build is
    // answered with that build even if the rest would not parse.
    if (args[1] != build)
        return OtherBuild{std::string(args[1])};
    if (args.size() < 4 || args[2] != "--launcher" || args[3].empty())
        return NotFromLauncher{};
    start.launcher = std::string(args[3]);
    std::size_t next = 4;
    if (next < args.size()) {
        if (args[next] != "--run" || next + 1 == args.size())
            return NotFromLauncher{};
        const std::string_view word = args[next + 1];
        line.command = CommandNamed(word);
        if (!line.command && IsStyleWord(word)) {
            line.command = Command::Style;
            line.style = std::string(word);
        }
        if (!line.command)
            return NotFromLauncher{};
        next += 2;
    }
    if (next < args.size() && args[next] == "--stats" && line.command &&
        IsConversion(*line.command)) {
        line.stats = true;
        ++next;
    }
    if (next + 1 < args.size() && args[next] == "--from" && line.command &&
        (IsConversion(*line.command) || line.command == Command::Pick)) {
        const auto source = SourceNamed(args[next + 1]);
        if (!source)
            return NotFromLauncher{};
        if (line.command == Command::Pick) {
            line.style = std::string(NameOf(*source));
        } else {
            line.options.source = *source;
            line.options.given = true;
        }
        next += 2;
    }
    // Taken only after a conversion's "--from", which sets given; after a pick's source it stays
    // unread and the list is refused below.
    if (next < args.size() && args[next] == "--paste" && line.options.given) {
        line.options.paste = true;
        ++next;
    }
    // An unknown, repeated or misplaced argument leaves the index short of the end, which refuses
    // the whole list.
    if (next != args.size())
        return NotFromLauncher{};
    return start;
}

} // namespace remote
