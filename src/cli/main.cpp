/*
 * Runs the command line: ParseArguments decides what is wanted, and main sends it to the filter,
 * the style list, the help or the version. A built-in table goes straight to RunFilter, while a
 * style is first opened through the catalogue. Errors go to standard error, so standard output
 * carries only results.
 */
#include "cli/Filter.h"
#include "cli/Options.h"
#include "userstyles/UserStyles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What went to standard output must have arrived there: a full disk or a closed pipe is a
// failure, not a success.
int Flushed() {
    // The flush tells of the last write only; ferror also remembers an earlier one that failed.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return 0;
    }
    std::fprintf(stderr, "vadoduvo-cli: standard output: %s\n", std::strerror(errno));
    return 1;
}

// Loading errors are printed but do not change the exit status: the run goes on with the catalogue
// it got.
textconv::StyleCatalogue LoadStyles() {
    std::vector<std::string> errors;
    textconv::StyleCatalogue catalogue = userstyles::LoadCatalogue(errors);
    for (const std::string& error : errors)
        std::fprintf(stderr, "vadoduvo-cli: %s\n", error.c_str());
    return catalogue;
}

int ListStyles() {
    const textconv::StyleCatalogue catalogue = LoadStyles();
    for (const textconv::StyleInfo& style : catalogue.Styles())
        std::printf("%s\t%s\t%s\n", style.name.c_str(), style.caption.c_str(),
                    catalogue.Sample(style.name).c_str());
    return Flushed();
}

// A style's name or chain through the catalogue: an unknown one ends the run with status 2.
int RunStyle(const cli::Options& options) {
    const textconv::StyleCatalogue catalogue = LoadStyles();
    auto opened = catalogue.Open(options.style);
    if (const auto* error = std::get_if<std::string>(&opened)) {
        std::fprintf(stderr, "vadoduvo-cli: %s; the styles: %s (try 'vadoduvo-cli --help')\n",
                     error->c_str(), textconv::NameList(catalogue).c_str());
        return 2;
    }
    // RunFilter only borrows the converter. It belongs to `opened`, which, like the catalogue,
    // lives until the run is over.
    return cli::RunFilter(options, std::get<std::unique_ptr<textconv::Converter>>(opened).get());
}

} // namespace

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::ParseArguments({argv + 1, argv + argc});
    if (const auto* options = std::get_if<cli::Options>(&parsed)) {
        return options->table ? cli::RunFilter(*options) : RunStyle(*options);
    }
    if (std::holds_alternative<cli::ListStyles>(parsed)) {
        return ListStyles();
    }
    if (std::holds_alternative<cli::ShowHelp>(parsed)) {
        std::fputs(cli::kHelp, stdout);
        return Flushed();
    }
    if (std::holds_alternative<cli::ShowVersion>(parsed)) {
        std::puts("vadoduvo-cli " VADODUVO_VERSION);
        return Flushed();
    }
    // Only UsageError is left here. A new alternative in Parsed needs its own branch above, or
    // std::get throws.
    std::fprintf(stderr, "vadoduvo-cli: %s (try 'vadoduvo-cli --help')\n",
                 std::get<cli::UsageError>(parsed).message.c_str());
    return 2;
}
