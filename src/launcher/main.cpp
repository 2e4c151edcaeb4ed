// vadoduvo: hands a command to the program that runs already, or starts the program. It stays
// small on purpose: a desktop shortcut waits for it, so it links neither Qt nor X. It alone reads
// the command line; the desktop program gets what it parsed.
#include "launcher/DesktopProgram.h"
#include "launcher/Forward.h"
#include "platform/StandardStreams.h"
#include "remote/CommandLine.h"
#include "remote/InstanceLock.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

using remote::Command;

int Run(const remote::CommandLine& line) {
    const Command command = line.command.value_or(Command::Show);
    // An instance would hold the lock: when it is free, the program starts without a round trip
    // on the bus first. It claims the name itself and shows the instance's window when another
    // holds it, so this is right even when the lock misleads. A conversion goes to the bus: the
    // program runs it alone without asking.
    if (command == Command::Show && remote::NoInstanceRuns())
        return launcher::RunDesktopProgram(line);
    const launcher::Forwarded forwarded = launcher::Forward(command, line.style, line.options);
    switch (forwarded.status) {
    case launcher::ForwardStatus::Done:
        if (command == Command::Undo && !forwarded.outcome.restored) {
            std::fputs("vadoduvo: nothing to undo\n", stderr);
            return 1;
        }
        if (command == Command::Pick)
            return remote::AnswerPicked(forwarded.outcome.picked, line.style);
        if (line.stats)
            std::fputs(textconv::CountsReport(forwarded.outcome.counts).c_str(), stderr);
        return 0;
    case launcher::ForwardStatus::Declined:
    case launcher::ForwardStatus::Failed:
        std::fprintf(stderr, "vadoduvo: %s\n", forwarded.error.c_str());
        return 1;
    case launcher::ForwardStatus::Refused:
        std::fprintf(stderr, "vadoduvo: %s\n", forwarded.error.c_str());
        return 2;
    case launcher::ForwardStatus::NotRunning:
        break;
    }
    if (const auto status = remote::AnswerNotRunning(command))
        return *status;
    // The program starts, with its window or, for a conversion, without one.
    return launcher::RunDesktopProgram(line);
}

} // namespace

int main(int argc, char** argv) {
    if (!platform::OpenStandardStreams())
        return 1;
    const remote::ParsedCommandLine parsed =
        remote::ParseCommandLine(std::vector<std::string_view>(argv + 1, argv + argc));
    if (const auto status = remote::AnswerDirectly(parsed))
        return *status;
    return Run(std::get<remote::CommandLine>(parsed));
}
