/*
 * Keeps the list of named styles and turns a name, or several joined by commas, into a converter.
 * The constructor lists the built-in styles and Add appends the user's own, compiling their maps
 * at once. Open splits its argument, matches each name in turn and makes a step for it; a lone
 * step is returned as it is, while several are wrapped so that the output of one becomes the input
 * of the next. Listing and opening are separate: the list serves menus and name clashes, while
 * Open goes by its own branches and the tables below.
 */
#include "textconv/Styles.h"

#include "textconv/CharMap.h"
#include "textconv/CleanUp.h"
#include "textconv/Hack.h"
#include "textconv/LetterForms.h"
#include "textconv/Plain.h"
#include "textconv/Tables.h"
#include "textconv/TurkishCase.h"

#include <algorithm>

namespace textconv {
namespace {

// Gives a substitution table the Converter interface by handing each call to one HackStream, which
// lives as long as the converter does.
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

// Each step converts what the one before it gave; the first reads the slice itself.
class ChainConverter final : public Converter {
public:
    // Two buffers are enough for a chain of any length, because a step reads the one its
    // predecessor filled and writes the other. With three steps, step 0 fills buffer 0, step 1
    // reads it and fills buffer 1, and step 2 reads that and writes to `out`.
    explicit ChainConverter(std::vector<std::unique_ptr<Converter>> steps)
        : FSteps(std::move(steps)), FBuffers(2) {}

    Counts Feed(std::string_view chunk, std::string& out) override {
        return Run(chunk, out, false);
    }
    Counts Finish(std::string& out) override { return Run({}, out, true); }

private:
    Counts Run(std::string_view chunk, std::string& out, bool finish) {
        std::string_view in = chunk;
        Counts counts;
        for (std::size_t i = 0; i < FSteps.size(); ++i) {
            const bool last = i + 1 == FSteps.size();
            std::string& target = last ? out : FBuffers[i % 2];
            // A scratch buffer still holds the text of an earlier step or call, so it is emptied
            // first; `out` belongs to the caller and keeps what it has.
            if (!last)
                target.clear();
            // When finishing, a step is fed what its predecessor released before it is finished
            // itself, so text held back early in the chain still passes through every later step.
            // The assignment drops the previous step's counts.
            counts = FSteps[i]->Feed(in, target);
            if (finish)
                counts += FSteps[i]->Finish(target);
            in = target;
        }
        return counts;
    }

    std::vector<std::unique_ptr<Converter>> FSteps;
    std::vector<std::string> FBuffers;
};

// A map that the converter keeps alive, so that the catalogue may change meanwhile.
class SharedMapConverter final : public Converter {
public:
    explicit SharedMapConverter(std::shared_ptr<const CharMap> map)
        : FMap(std::move(map)), FConverter(*FMap) {}
    Counts Feed(std::string_view chunk, std::string& out) override {
        return FConverter.Feed(chunk, out);
    }
    Counts Finish(std::string& out) override { return FConverter.Finish(out); }

private:
    // Must stay declared before FConverter: members are initialised in this order and FConverter
    // is built from *FMap. Destruction runs the other way, so the map goes last.
    std::shared_ptr<const CharMap> FMap;
    CharMapConverter FConverter;
};

// Keeps empty names for Open to reject: "trim,,glyph" gives "trim", "" and "glyph", and an empty
// chain gives one empty name. The views point into `chain`, which must outlive them.
std::vector<std::string_view> Split(std::string_view chain) {
    std::vector<std::string_view> names;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = chain.find(',', begin);
        // For the last name `comma` is npos; the length is then still at least what remains, and
        // substr cuts it at the end.
        names.push_back(chain.substr(begin, comma - begin));
        if (comma == std::string_view::npos)
            return names;
        begin = comma + 1;
    }
}

// Builds the maps of all letter-form styles on the first call and keeps them until the program
// ends, so converters may refer to them freely. `index` is the style's position in kLetterForms.
const CharMap& LetterFormMap(std::size_t index) {
    static const std::vector<CharMap> maps = [] {
        std::vector<CharMap> all(kLetterForms.size());
        for (std::size_t i = 0; i < kLetterForms.size(); ++i) {
            const LetterForm& style = kLetterForms[i];
            // The forms are indexed by ASCII character; a zero means the style has none for it,
            // and the character gets no entry.
            for (char32_t c = 0; c < 0x80; ++c) {
                if (style.forms[c] != 0)
                    all[i].Set(c, style.forms[c]);
            }
            if (style.markAfter != 0)
                all[i].SetMarkAfterLetters(style.markAfter);
        }
        return all;
    }();
    return maps[index];
}

std::unique_ptr<Converter> OpenLetterForm(std::size_t index) {
    if (kLetterForms[index].reversesLines)
        return std::make_unique<LineReversingConverter>(LetterFormMap(index));
    return std::make_unique<CharMapConverter>(LetterFormMap(index));
}

// One row serves twice: the constructor lists it and Open finds its change by name, so a new row
// needs no other edit here.
struct CaseStep {
    const char* name;
    const char* caption;
    const char* description;
    CaseChange change;
};

const CaseStep kCaseSteps[] = {
    {"upper-tr", "BÜYÜK HARF", "Türkçe kurallarla büyük harf: i İ olur", CaseChange::Upper},
    {"lower-tr", "küçük harf", "Türkçe kurallarla küçük harf: I ı olur", CaseChange::Lower},
    {"title", "Baş Harfler Büyük", "Her kelimenin ilk harfi büyük, gerisi küçük",
     CaseChange::Title},
    {"sentence", "Cümle düzeni", "Her cümlenin ilk harfi büyük, gerisi küçük",
     CaseChange::Sentence},
    {"swap", "bÜYÜK/kÜÇÜK çevir", "Büyük harfler küçük, küçükler büyük olur", CaseChange::Swap},
};

// These rows only fill the list. A new one also needs its own branch in Open, or its name would be
// listed yet reported as unknown.
const StyleInfo kCleanUpSteps[] = {
    {"trim", "Boşlukları Kırp", "Metnin başındaki, sonundaki ve satır sonlarındaki boşluklar gider",
     StyleKind::CleanUp},
    {"single-line", "Tek Satır", "Satır sonları boşluk olur, bölünmüş kelimeler birleşir",
     StyleKind::CleanUp},
    {"straight-quotes", "Düz Tırnak", "Kıvrık tırnaklar, uzun tireler ve üç nokta ASCII olur",
     StyleKind::CleanUp},
};

} // namespace

StyleCatalogue::StyleCatalogue() {
    FStyles.push_back({"plain", "Düz Metin", "Benzer harfleri ve süslü yazıları düz metne çevirir",
                       StyleKind::Plain});
    FStyles.push_back(
        {"glyph", "Vado Duvole (1)", "Harfleri benzer işaretlere çevirir", StyleKind::Table});
    FStyles.push_back({"digit", "Vado Duvole (2)", "Harfleri sayılara çevirir", StyleKind::Table});
    for (const LetterForm& style : kLetterForms)
        FStyles.push_back(
            {std::string(style.name), std::string(style.caption), {}, StyleKind::LetterForm});
    for (const CaseStep& step : kCaseSteps)
        FStyles.push_back({step.name, step.caption, step.description, StyleKind::Case});
    for (const StyleInfo& step : kCleanUpSteps)
        FStyles.push_back(step);
}

StyleCatalogue::~StyleCatalogue() = default;
StyleCatalogue::StyleCatalogue(StyleCatalogue&&) noexcept = default;
StyleCatalogue& StyleCatalogue::operator=(StyleCatalogue&&) noexcept = default;

// The name is checked before anything is stored, so a refused style leaves the catalogue as it
// was.
bool StyleCatalogue::Add(UserStyle style) {
    if (Find(style.info.name))
        return false;
    // Overrides whatever kind the caller set, and must precede the copy into FStyles.
    style.info.kind = StyleKind::User;
    FStyles.push_back(style.info);
    auto map = std::make_shared<CharMap>();
    for (const auto& [key, value] : style.map)
        map->Set(key, value);
    // FUserMaps and FUserStyles grow together, as Open uses a style's position in one to index the
    // other. FUserReversed has no such pairing.
    FUserMaps.push_back(std::move(map));
    if (style.reverse) {
        auto back = std::make_shared<CharMap>();
        for (const auto& [key, value] : style.map)
            back->Set(value, key);
        FUserReversed.push_back(std::move(back));
    }
    // Moved last, since the loops above still read its map.
    FUserStyles.push_back(std::move(style));
    return true;
}

// The pointer leads into FStyles, so a later Add may invalidate it; null when no name matches
// exactly.
const StyleInfo* StyleCatalogue::Find(std::string_view name) const {
    const auto found = std::find_if(FStyles.begin(), FStyles.end(),
                                    [&](const StyleInfo& s) { return s.name == name; });
    return found == FStyles.end() ? nullptr : &*found;
}

std::variant<std::unique_ptr<Converter>, std::string>
StyleCatalogue::Open(std::string_view nameOrChain) const {
    std::vector<std::unique_ptr<Converter>> steps;
    // Names are compared as they stand, spaces included: "trim, glyph" fails on " glyph". The
    // first bad name ends the call, and the steps made so far are freed.
    for (const std::string_view name : Split(nameOrChain)) {
        if (name.empty())
            return std::string("an empty name in the chain \"") + std::string(nameOrChain) + "\"";
        if (name == "plain") {
            // The list of reversed maps is copied, so a style added later does not affect a
            // converter already open.
            steps.push_back(OpenPlain(FUserReversed));
        } else if (const auto found =
                       std::find_if(std::begin(kCaseSteps), std::end(kCaseSteps),
                                    [&](const CaseStep& step) { return step.name == name; });
                   found != std::end(kCaseSteps)) {
            steps.push_back(OpenCaseChange(found->change));
        } else if (name == "trim") {
            steps.push_back(OpenTrim());
        } else if (name == "single-line") {
            steps.push_back(OpenSingleLine());
        } else if (name == "straight-quotes") {
            steps.push_back(std::make_unique<CharMapConverter>(StraightQuotes()));
        } else if (name == "glyph") {
            steps.push_back(std::make_unique<TableConverter>(GlyphTable));
        } else if (name == "digit") {
            steps.push_back(std::make_unique<TableConverter>(DigitTable));
        } else if (const auto form =
                       std::find_if(kLetterForms.begin(), kLetterForms.end(),
                                    [&](const LetterForm& style) { return style.name == name; });
                   form != kLetterForms.end()) {
            steps.push_back(OpenLetterForm(static_cast<std::size_t>(form - kLetterForms.begin())));
        } else {
            const auto user = std::find_if(FUserStyles.begin(), FUserStyles.end(),
                                           [&](const UserStyle& s) { return s.info.name == name; });
            if (user == FUserStyles.end())
                return "no style named \"" + std::string(name) + "\"";
            // The converter shares ownership of the map and so can outlive the catalogue.
            steps.push_back(std::make_unique<SharedMapConverter>(
                FUserMaps[static_cast<std::size_t>(user - FUserStyles.begin())]));
        }
    }
    if (steps.size() == 1)
        return std::move(steps.front());
    return std::make_unique<ChainConverter>(std::move(steps));
}

std::string StyleCatalogue::Sample(std::string_view name) const {
    auto opened = Open(name);
    // Null when Open gave an error text instead of a converter; the sample is then empty.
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
