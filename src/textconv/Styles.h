// Every conversion that has a name: `plain`, the two tables, the letter-form styles, the case
// and clean-up steps, and the styles of the user's own; and chains of them ("trim,glyph").
#pragma once

#include "textconv/Converter.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace textconv {

class CharMap;

enum class StyleKind {
    Plain,      // back to plain text
    Table,      // glyph and digit
    LetterForm, // Unicode's letter forms: bold, script, circled, upside-down...
    Case,       // case changes that know Turkish
    CleanUp,    // trim, single-line, straight-quotes
    User,       // the user's own
};

struct StyleInfo {
    std::string name;    // lower case, words joined by hyphens: "bold-italic"
    std::string caption; // Turkish, as menus show it
    std::string description;
    StyleKind kind = StyleKind::LetterForm;
};

// A style as the user's file defines it; its keys are characters or short strings, and the
// longest key that matches wins.
struct UserStyle {
    StyleInfo info;
    std::vector<std::pair<std::string, std::string>> map;
    bool reverse = false; // one-to-one: `plain` undoes it too
};

class StyleCatalogue {
public:
    // The built-in ones.
    StyleCatalogue();
    ~StyleCatalogue();
    StyleCatalogue(StyleCatalogue&&) noexcept;
    StyleCatalogue& operator=(StyleCatalogue&&) noexcept;

    // Adds a style of the user's own after the others; false when its name is taken.
    bool Add(UserStyle style);

    // In the order menus list them: plain, the built-in ones, the user's own.
    const std::vector<StyleInfo>& Styles() const { return FStyles; }
    const StyleInfo* Find(std::string_view name) const;

    // A converter for one name or a chain of names joined by commas, each step run on what the
    // one before it gave; a chain's counts are those of its last step. Otherwise one line that
    // says which name is unknown, or that the chain is malformed.
    std::variant<std::unique_ptr<Converter>, std::string> Open(std::string_view nameOrChain) const;

    // A few words in the style, for menus and lists.
    std::string Sample(std::string_view name) const;

private:
    std::vector<StyleInfo> FStyles;
    std::vector<UserStyle> FUserStyles;
    std::vector<std::shared_ptr<const CharMap>> FUserMaps;     // compiled, one for each
    std::vector<std::shared_ptr<const CharMap>> FUserReversed; // of those with `reverse`
};

// The names joined by ", ", for messages that list the valid ones.
std::string NameList(const StyleCatalogue& catalogue);

} // namespace textconv
