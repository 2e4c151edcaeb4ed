#include "cli/Filter.h"
#include "cli/Options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

template <class... F> struct Overloaded : F... { using F::operator()...; };

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return std::visit(Overloaded{
                          [](const cli::Options& options) { return cli::RunFilter(options); },
                          [](cli::ShowHelp) {
                              std::fputs(cli::kHelp, stdout);
                              return 0;
                          },
                          [](cli::ShowVersion) {
                              std::puts("vadoduvo-cli " VADODUVO_VERSION);
                              return 0;
                          },
                          [](const cli::UsageError& e) {
                              std::fprintf(stderr, "vadoduvo-cli: %s (try 'vadoduvo-cli --help')\n",
                                           e.message.c_str());
                              return 2;
                          },
                      },
                      cli::ParseArguments(args));
}
