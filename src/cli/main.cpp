#include "cli/Filter.h"
#include "cli/Options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What went to standard output must have arrived there: a full disk or a closed pipe is a
// failure, not a success.
int Flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return 0;
    }
    std::fprintf(stderr, "vadoduvo-cli: standard output: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::ParseArguments({argv + 1, argv + argc});
    if (const auto* options = std::get_if<cli::Options>(&parsed)) {
        return cli::RunFilter(*options);
    }
    if (std::holds_alternative<cli::ShowHelp>(parsed)) {
        std::fputs(cli::kHelp, stdout);
        return Flushed();
    }
    if (std::holds_alternative<cli::ShowVersion>(parsed)) {
        std::puts("vadoduvo-cli " VADODUVO_VERSION);
        return Flushed();
    }
    std::fprintf(stderr, "vadoduvo-cli: %s (try 'vadoduvo-cli --help')\n",
                 std::get<cli::UsageError>(parsed).message.c_str());
    return 2;
}
