#include "cli/Filter.h"
#include "cli/Options.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::ParseArguments({argv + 1, argv + argc});
    if (const auto* options = std::get_if<cli::Options>(&parsed)) {
        return cli::RunFilter(*options);
    }
    if (std::holds_alternative<cli::ShowHelp>(parsed)) {
        std::fputs(cli::kHelp, stdout);
        return 0;
    }
    if (std::holds_alternative<cli::ShowVersion>(parsed)) {
        std::puts("vadoduvo-cli " VADODUVO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "vadoduvo-cli: %s (try 'vadoduvo-cli --help')\n",
                 std::get<cli::UsageError>(parsed).message.c_str());
    return 2;
}
