#include "textconv/Styles.h"

#include "textconv/Hack.h"
#include "textconv/Tables.h"

#include <algorithm>

namespace textconv {
namespace {

class TableConverter final : public Converter {
public:
    explicit TableConverter(const SubstitutionTable& table) : FStream(table) {}
    Counts Feed(std::string_view chunk, std::string& out) override {
        return FStream.Feed(chunk, out);
    }
    Counts Finish(std::string& out) override { return FStream.Finish(out); }

private:
    HackStream FStream;
};

// Each step converts what the one before it gave.
class ChainConverter final : public Converter {
public:
    explicit ChainConverter(std::vector<std::unique_ptr<Converter>> steps)
        : FSteps(std::move(steps)) {}

    Counts Feed(std::string_view chunk, std::string& out) override {
        return Run(chunk, out, false);
    }
    Counts Finish(std::string& out) override { return Run({}, out, true); }

private:
    Counts Run(std::string_view chunk, std::string& out, bool finish) {
        std::string in(chunk);
        Counts counts;
        for (std::size_t i = 0; i < FSteps.size(); ++i) {
            const bool last = i + 1 == FSteps.size();
            std::string next;
            std::string& target = last ? out : next;
            counts = FSteps[i]->Feed(in, target);
            if (finish)
                counts += FSteps[i]->Finish(target);
            if (!last)
                in = std::move(next);
        }
        return counts;
    }

    std::vector<std::unique_ptr<Converter>> FSteps;
};

// The longest key that matches wins. Holds the whole text until it ends.
class MapConverter final : public Converter {
public:
    explicit MapConverter(const UserStyle& style) : FStyle(&style) {
        for (const auto& [key, value] : style.map)
            FLongest = std::max(FLongest, key.size());
    }
    Counts Feed(std::string_view chunk, std::string&) override {
        FHeld.append(chunk);
        return {};
    }
    Counts Finish(std::string& out) override {
        Counts counts;
        std::size_t at = 0;
        while (at < FHeld.size()) {
            const std::string* value = nullptr;
            std::size_t taken = 0;
            for (const auto& [key, to] : FStyle->map) {
                if (key.size() > taken && FHeld.compare(at, key.size(), key) == 0) {
                    value = &to;
                    taken = key.size();
                }
            }
            if (value) {
                out += *value;
                counts += {1, 1, 0};
                at += taken;
                continue;
            }
            std::size_t size = 1;
            while (at + size < FHeld.size() &&
                   (static_cast<unsigned char>(FHeld[at + size]) & 0xC0) == 0x80)
                ++size;
            out.append(FHeld, at, size);
            counts += {1, 0, 1};
            at += size;
        }
        FHeld.clear();
        return counts;
    }

private:
    const UserStyle* FStyle;
    std::size_t FLongest = 0;
    std::string FHeld;
};

std::vector<std::string_view> Split(std::string_view chain) {
    std::vector<std::string_view> names;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = chain.find(',', begin);
        names.push_back(chain.substr(begin, comma - begin));
        if (comma == std::string_view::npos)
            return names;
        begin = comma + 1;
    }
}

} // namespace

StyleCatalogue::StyleCatalogue()
    : FStyles{{"glyph", "Vado Duvole (1)", "Harfleri benzer işaretlere çevirir", StyleKind::Table},
              {"digit", "Vado Duvole (2)", "Harfleri sayılara çevirir", StyleKind::Table}} {}

StyleCatalogue::~StyleCatalogue() = default;
StyleCatalogue::StyleCatalogue(StyleCatalogue&&) noexcept = default;
StyleCatalogue& StyleCatalogue::operator=(StyleCatalogue&&) noexcept = default;

bool StyleCatalogue::Add(UserStyle style) {
    if (Find(style.info.name))
        return false;
    style.info.kind = StyleKind::User;
    FStyles.push_back(style.info);
    FUserStyles.push_back(std::move(style));
    return true;
}

const StyleInfo* StyleCatalogue::Find(std::string_view name) const {
    const auto found = std::find_if(FStyles.begin(), FStyles.end(),
                                    [&](const StyleInfo& s) { return s.name == name; });
    return found == FStyles.end() ? nullptr : &*found;
}

std::variant<std::unique_ptr<Converter>, std::string>
StyleCatalogue::Open(std::string_view nameOrChain) const {
    std::vector<std::unique_ptr<Converter>> steps;
    for (const std::string_view name : Split(nameOrChain)) {
        if (name.empty())
            return std::string("an empty name in the chain \"") + std::string(nameOrChain) + "\"";
        if (name == "glyph") {
            steps.push_back(std::make_unique<TableConverter>(GlyphTable));
        } else if (name == "digit") {
            steps.push_back(std::make_unique<TableConverter>(DigitTable));
        } else {
            const auto user = std::find_if(FUserStyles.begin(), FUserStyles.end(),
                                           [&](const UserStyle& s) { return s.info.name == name; });
            if (user == FUserStyles.end())
                return "no style named \"" + std::string(name) + "\"";
            steps.push_back(std::make_unique<MapConverter>(*user));
        }
    }
    if (steps.size() == 1)
        return std::move(steps.front());
    return std::make_unique<ChainConverter>(std::move(steps));
}

std::string StyleCatalogue::Sample(std::string_view name) const {
    auto opened = Open(name);
    auto* converter = std::get_if<std::unique_ptr<Converter>>(&opened);
    if (!converter)
        return {};
    std::string out;
    ConvertWhole(**converter, "Vado Duvo", out);
    return out;
}

std::string NameList(const StyleCatalogue& catalogue) {
    std::string list;
    for (const StyleInfo& style : catalogue.Styles())
        list += (list.empty() ? "" : ", ") + style.name;
    return list;
}

} // namespace textconv
