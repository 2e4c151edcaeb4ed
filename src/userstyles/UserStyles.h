// The styles of the user's own: one TOML file each in the style folder. A file that is wrong
// in any way is refused as a whole with one line that names the file and the line of the fault,
// and the other files stay in use.
#pragma once

#include "textconv/Styles.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace userstyles {

// Bounds that keep a mistaken or hostile file from costing time or memory, or a menu its
// shape; a key is a character or a short string, a value a few characters.
inline constexpr std::size_t kMaxFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxKeyCharacters = 16;
inline constexpr std::size_t kMaxValueCharacters = 64;
inline constexpr std::size_t kMaxNameCharacters = 32;
inline constexpr std::size_t kMaxCaptionCharacters = 48;
inline constexpr std::size_t kMaxDescriptionCharacters = 200;

// $XDG_CONFIG_HOME/korvel/styles, or ~/.config/korvel/styles (a relative XDG_CONFIG_HOME is
// ignored, as the base directory rules say).
std::filesystem::path StyleFolder();

// One file: the style, or one line "FILE:LINE: what is wrong" (LINE of the fault; 1 when the
// file as a whole is wrong). A name that `taken` knows is refused.
std::variant<textconv::UserStyle, std::string>
ParseStyleFile(const std::string& file, std::string_view contents,
               const textconv::StyleCatalogue& taken);

struct Loaded {
    std::vector<textconv::UserStyle> styles;
    std::vector<std::string> errors;
};

// Every *.toml of the folder, in file-name order (names that begin with a dot, an editor's
// lock and backup files, are left out); symbolic links are followed and only regular files
// count. A missing folder is no error. A name is taken by a built-in style or by a file read
// before.
Loaded LoadFolder(const std::filesystem::path& folder, const textconv::StyleCatalogue& builtIn);

// The built-in styles plus the user's own; the refusals go to `errors`.
textconv::StyleCatalogue LoadCatalogue(std::vector<std::string>& errors);

// Which errors to show: each distinct one once for the life of the program, so that a file
// left wrong is not reported again at every reload.
class ShownOnce {
public:
    // True the first time `error` is asked about.
    bool First(const std::string& error);

private:
    std::unordered_set<std::string> FShown;
};

} // namespace userstyles
