// Every named conversion of the catalogue, plain and a chain among them, on random bytes: no
// crash, any slicing gives the whole text's result and counts, and valid UTF-8 in gives valid
// UTF-8 out. The first input byte picks the conversion, the second drives the slicing.
#include "textconv/Styles.h"
#include "textconv/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Points into the static list of Names(), so it stays valid between inputs; it is null until the
// first input has picked a conversion.
const std::string* gName = nullptr;

// The default argument is evaluated where Check is called, so the message gives the caller's line
// and not this one.
void Check(bool ok, unsigned line = __builtin_LINE()) {
    if (!ok) {
        std::fprintf(stderr, "%s: line %u\n", gName ? gName->c_str() : "?", line);
        std::abort();
    }
}

const textconv::StyleCatalogue& Catalogue() {
    static const textconv::StyleCatalogue catalogue = [] {
        textconv::StyleCatalogue c;
        textconv::UserStyle user;
        user.info.name = "runik";
        // "th" is a key and also the start of "the", so a slice that ends after "th" must not
        // settle the match too early; "ş" is two bytes long and can itself be cut in half.
        user.map = {{"a", "ᚨ"}, {"th", "þ"}, {"the", "ᚦᛖ"}, {"ş", "s"}};
        user.reverse = true;
        c.Add(user);
        return c;
    }();
    return catalogue;
}

// The first input byte is taken modulo the length of this list, so adding a style or a chain
// changes which conversion a saved input runs.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& style : Catalogue().Styles()) {
            all.push_back(style.name);
        }
        all.emplace_back("trim,plain,glyph");
        all.emplace_back("upside-down,plain");
        all.emplace_back("single-line,runik,plain");
        return all;
    }();
    return names;
}

// Gives the caller a converter of its own, for a single style or a comma-separated chain. A name
// the catalogue refuses is reported through Check, before std::get could throw.
std::unique_ptr<textconv::Converter> Open(const std::string& name) {
    auto opened = Catalogue().Open(name);
    Check(std::holds_alternative<std::unique_ptr<textconv::Converter>>(opened));
    return std::move(std::get<std::unique_ptr<textconv::Converter>>(opened));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string& name = Names()[data[0] % Names().size()];
    gName = &name;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string whole;
    auto converter = Open(name);
    const textconv::Counts counts = textconv::ConvertWhole(*converter, text, whole);
    Check(counts.replaced + counts.kept == counts.total);
    // Valid output is asked for valid input alone; broken bytes still go through the count and
    // slicing checks.
    if (textconv::IsValidUtf8(text)) {
        Check(textconv::IsValidUtf8(whole));
    }

    std::minstd_rand rng(data[1] + 1u);
    std::uniform_int_distribution<std::size_t> slice(0, 1 + data[1] % 70);
    // A second converter, because the first has already been run to its end and could carry state
    // over into this pass.
    auto sliced = Open(name);
    std::string out;
    textconv::Counts slicedCounts;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(slice(rng), text.size() - at);
        // Feed returns the counts of this call alone, so they are added up here.
        slicedCounts += sliced->Feed(text.substr(at, n), out);
        at += n;
    }
    // Finish can still write text held back from the last slice, and its counts belong to the sum,
    // so both comparisons have to come after it.
    slicedCounts += sliced->Finish(out);
    Check(out == whole);
    Check(slicedCounts == counts);
    return 0;
}
