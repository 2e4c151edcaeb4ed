// Feeds the style-file reader any bytes: it refuses them in one line that names the file and a
// line of it, or gives a style within the bounds, which the catalogue takes and converts with.
#include "userstyles/UserStyles.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

std::size_t Characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    const textconv::StyleCatalogue builtIn;
    auto parsed = userstyles::ParseStyleFile("f.toml", contents, builtIn);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        Check(error->starts_with("f.toml:"));
        const std::size_t colon = error->find(": ", 7);
        Check(colon != std::string::npos && colon > 7);
        Check(error->find_first_not_of("0123456789", 7) == colon);
        Check(error->find('\n') == std::string::npos);
        return 0;
    }
    auto& style = std::get<textconv::UserStyle>(parsed);
    Check(!style.info.name.empty() && !builtIn.Find(style.info.name));
    Check(!style.map.empty());
    for (const auto& [from, to] : style.map) {
        Check(!from.empty() && Characters(from) <= userstyles::kMaxKeyCharacters);
        Check(Characters(to) <= userstyles::kMaxValueCharacters);
    }
    textconv::StyleCatalogue catalogue;
    const std::string name = style.info.name;
    Check(catalogue.Add(std::move(style)));
    Check(catalogue.Find(name) != nullptr);
    static_cast<void>(catalogue.Sample(name));
    return 0;
}
