/*
 * Loads the user's styles from TOML files in a configuration folder and explains each refused file
 * in one error line. LoadCatalogue finds the folder and has LoadFolder list, sort and read its
 * files; each one's contents go through Parse, which gives either a style or a message with file
 * and line. ParseStyleFile applies the same checks to contents already in hand. A name can be held
 * once, so Parse asks a callback who has it, and the order of loading decides which of two files
 * keeps it. A refused file does not stop the others.
 */
#include "userstyles/UserStyles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

namespace userstyles {
namespace {

using Result = std::variant<textconv::UserStyle, std::string>;
constexpr auto npos = std::string_view::npos;
// Says who holds a name already ("a built-in style", "FILE"), or nothing when it is free.
using NameHolder = std::function<std::optional<std::string>(const std::string&)>;

// Counts the bytes that are not UTF-8 continuation bytes, so ğ, which is C4 9F, counts as one. The
// limits on captions, descriptions, keys and values are thus in characters, not bytes.
std::size_t Characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Text on one line: control characters as escapes.
std::string OneLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line;
}

// A key or value as a message shows it: quoted, on one line, and cut short, so that a megabyte
// key still gives a short message.
std::string Quote(std::string_view text) {
    constexpr std::size_t kShown = 20;
    std::string quoted = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Only a byte that begins a character is counted, so the cut falls before the 21st
        // character and never inside one. Text of exactly 20 characters runs to its end and gets
        // no dots.
        if ((byte & 0xC0) != 0x80 && characters++ == kShown)
            break;
        if (byte == '"' || byte == '\\')
            quoted += '\\';
        quoted += OneLine(text.substr(i, 1));
    }
    return quoted + (i < text.size() ? "...\"" : "\"");
}

bool IsStyleName(std::string_view name) {
    // Words of lower-case letters and digits joined by single hyphens.
    if (name.empty() || name.front() == '-' || name.back() == '-')
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // The look back is within bounds, since a leading hyphen was refused above and i is at
        // least 1 here. In my--style the second hyphen fails, at i = 3.
        if (!word && !(c == '-' && name[i - 1] != '-'))
            return false;
    }
    return true;
}

std::uint32_t LineOf(const toml::source_region& where) {
    return std::max<std::uint32_t>(where.begin.line, 1);
}

// The column decides between entries on the same line, as in an inline table.
bool Before(const toml::source_region& a, const toml::source_region& b) {
    return std::pair(a.begin.line, a.begin.column) < std::pair(b.begin.line, b.begin.column);
}

// The entries of a table in the order the file writes them (the table itself keeps them by key).
std::vector<std::pair<const toml::key*, const toml::node*>> InFileOrder(const toml::table& table) {
    // The pointers lead into the table, which must outlive the list and stay unchanged. Two calls
    // on the same table give the same order, which the reverse check in Parse relies on.
    std::vector<std::pair<const toml::key*, const toml::node*>> entries;
    for (auto&& [key, node] : table)
        entries.emplace_back(&key, &node);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return Before(a.first->source(), b.first->source());
    });
    return entries;
}

// Keeps a reference to the file name, so the name must outlive the object.
class Refusal {
public:
    explicit Refusal(const std::string& file) : FFile(file) {}
    std::string operator()(std::uint32_t line, const std::string& what) const {
        return FFile + ":" + std::to_string(line) + ": " + what;
    }

private:
    const std::string& FFile;
};

// Stops at the first problem, so a file gives one message at most. The order is size, syntax,
// top-level keys, required keys, map entries, reversibility, and last whether the name is free, so
// a name is reported as taken only when the rest of the file is in order.
Result Parse(const std::string& file, std::string_view contents, const NameHolder& holder) {
    const Refusal refuse(file);
    if (contents.size() > kMaxFileBytes)
        return refuse(1, "larger than " + std::to_string(kMaxFileBytes) + " bytes");

    toml::table document;
    try {
        document = toml::parse(contents, std::string_view(file));
    } catch (const toml::parse_error& error) {
        // The library words a duplicate in terms of its own types, and quotes keys oddly.
        const std::string_view description = error.description();
        // The library's description may hold control characters, so it goes through OneLine to
        // keep the message on one line.
        return refuse(LineOf(error.source()),
                      "not valid TOML: " + (description.find("cannot redefine") != npos
                                                ? std::string("a key or a table is defined twice")
                                                : OneLine(description)));
    }

    textconv::UserStyle style;
    // Both pointers lead into document, which is not changed after parsing.
    const toml::table* map = nullptr;
    const toml::key* mapKey = nullptr;
    bool named = false;
    bool captioned = false;
    // Kept for the check of the name at the very end, when its node is no longer at hand.
    std::uint32_t nameLine = 1;
    // Going in file order makes the reported problem the first one a reader meets, not the first
    // by alphabet.
    for (const auto& [key, node] : InFileOrder(document)) {
        const std::uint32_t keyLine = LineOf(key->source());
        const std::uint32_t line = LineOf(node->source());
        const std::string_view name = key->str();
        if (name == "name") {
            const auto* value = node->as_string();
            if (!value)
                return refuse(line, "name is not a string");
            if (!IsStyleName(value->get()))
                return refuse(line, "name " + Quote(value->get()) +
                                        " is not lower-case words joined by hyphens, "
                                        "such as \"my-style\"");
            // The size in bytes is also the number of characters here, because IsStyleName has let
            // through ASCII only.
            if (value->get().size() > kMaxNameCharacters)
                return refuse(line, "name is longer than " + std::to_string(kMaxNameCharacters) +
                                        " characters");
            style.info.name = value->get();
            nameLine = line;
            named = true;
        } else if (name == "caption") {
            const auto* value = node->as_string();
            if (!value)
                return refuse(line, "caption is not a string");
            const std::string& caption = value->get();
            if (caption.find_first_of("\r\n") != std::string::npos)
                return refuse(line, "caption is more than one line");
            // An empty caption and one of blanks alone both give npos.
            if (caption.find_first_not_of(" \t") == std::string::npos)
                return refuse(line, "caption is empty");
            if (Characters(caption) > kMaxCaptionCharacters)
                return refuse(line, "caption is longer than " +
                                        std::to_string(kMaxCaptionCharacters) + " characters");
            style.info.caption = caption;
            captioned = true;
        } else if (name == "description") {
            const auto* value = node->as_string();
            if (!value)
                return refuse(line, "description is not a string");
            if (Characters(value->get()) > kMaxDescriptionCharacters)
                return refuse(line, "description is longer than " +
                                        std::to_string(kMaxDescriptionCharacters) + " characters");
            style.info.description = value->get();
        } else if (name == "reverse") {
            const auto* value = node->as_boolean();
            if (!value)
                return refuse(line, "reverse is not true or false");
            style.reverse = value->get();
        } else if (name == "map") {
            map = node->as_table();
            if (!map)
                return refuse(line, "map is not a table");
            mapKey = key;
        } else {
            // Unknown keys are refused, not skipped, so that a misspelt reverse is reported
            // instead of quietly leaving the default. The line is the key's, as the key is what is
            // wrong.
            return refuse(keyLine, "unknown key " + Quote(name) +
                                       " (a style has name, caption, description, "
                                       "reverse and [map])");
        }
    }
    if (!named)
        return refuse(1, "no name");
    if (!captioned)
        return refuse(1, "no caption");
    if (!map)
        return refuse(1, "no [map]");
    if (map->empty())
        return refuse(LineOf(mapKey->source()), "[map] is empty");

    // The top-level loop only noted the table; its entries are checked after the required keys, so
    // a missing name is reported before a bad entry.
    for (const auto& [key, node] : InFileOrder(*map)) {
        const std::uint32_t keyLine = LineOf(key->source());
        const std::string from(key->str());
        if (from.empty())
            return refuse(keyLine, "empty key");
        if (Characters(from) > kMaxKeyCharacters)
            return refuse(keyLine, "key " + Quote(from) + " is longer than " +
                                       std::to_string(kMaxKeyCharacters) + " characters");
        const auto* value = node->as_string();
        if (!value)
            return refuse(LineOf(node->source()),
                          "the value of " + Quote(from) + " is not a string");
        // An empty value passes here and is refused only when the style is to be reversed.
        if (Characters(value->get()) > kMaxValueCharacters)
            return refuse(LineOf(node->source()),
                          "the value of " + Quote(from) + " is longer than " +
                              std::to_string(kMaxValueCharacters) + " characters");
        // Each entry adds exactly one pair in file order, so style.map[i] belongs to the i-th
        // entry of InFileOrder.
        style.map.emplace_back(from, value->get());
    }

    if (style.reverse) {
        // `plain` reads each value back as its key, which only a one-to-one map allows.
        std::vector<std::pair<const std::string*, std::size_t>> byValue;
        // Sorting pointers with their indexes brings equal values together while style.map keeps
        // its order. The map must not grow while these pointers are in use.
        for (std::size_t i = 0; i < style.map.size(); ++i)
            byValue.emplace_back(&style.map[i].second, i);
        // Stable, so that keys with the same value stay in file order and the later one is blamed.
        // With a = "x", b = "y", c = "x" the order is a, c, b, and the message stands at the line
        // of c and names a and c.
        std::stable_sort(byValue.begin(), byValue.end(),
                         [](const auto& a, const auto& b) { return *a.first < *b.first; });
        const auto entries = InFileOrder(*map);
        for (std::size_t i = 0; i < byValue.size(); ++i) {
            const auto& [value, at] = byValue[i];
            // Empty values sort first, so they are reported before any two keys that share a
            // value.
            if (value->empty())
                return refuse(LineOf(entries[at].first->source()),
                              "the value of " + Quote(style.map[at].first) +
                                  " is empty, which reverse cannot undo");
            if (i > 0 && *byValue[i - 1].first == *value) {
                const std::size_t first = byValue[i - 1].second;
                return refuse(LineOf(entries[at].first->source()),
                              "keys " + Quote(style.map[first].first) + " and " +
                                  Quote(style.map[at].first) + " both give " + Quote(*value) +
                                  ", so reverse cannot undo them");
            }
        }
    }

    // holder gives nothing for a free name, otherwise the words that complete the message.
    if (const auto holds = holder(style.info.name))
        return refuse(nameLine, "the name " + Quote(style.info.name) + " is taken by " + *holds);
    style.info.kind = textconv::StyleKind::User;
    return style;
}

// The function returned keeps a reference to the catalogue, which must outlive it, and sees styles
// added to it later.
NameHolder BuiltInHolder(const textconv::StyleCatalogue& taken) {
    return [&taken](const std::string& name) -> std::optional<std::string> {
        const textconv::StyleInfo* style = taken.Find(name);
        if (!style)
            return std::nullopt;
        return style->kind == textconv::StyleKind::User ? "another style of the user's own"
                                                        : "a built-in style";
    };
}

// The contents of a regular file, read in one piece up to the bound; nothing for a file that
// does not count (not regular, a dangling link); or an error line.
std::variant<std::monostate, std::string, std::string> ReadStyleFile(const std::string& path) {
    using Read = std::variant<std::monostate, std::string, std::string>;
    // Two alternatives of the variant are strings, so they can only be told apart by index: 1 is
    // the contents, 2 an error line.
    const auto failed = [&](int error) {
        return Read(std::in_place_index<2>, path + ":1: " + std::strerror(error));
    };
    struct stat st {};
    // A missing file and a link to nothing both give ENOENT and are passed over, as is a file
    // deleted since the folder was listed.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Read() : failed(errno);
    if (!S_ISREG(st.st_mode))
        return Read();
    // Not blocking: a regular file that turned into a pipe since the look must not hang us.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Read() : failed(errno);
    std::string contents;
    Read result;
    // The first look was at the path, which may name something else by now; this one is at the
    // file actually opened.
    if (fstat(fd, &st) != 0) {
        result = failed(errno);
    } else if (!S_ISREG(st.st_mode)) {
        result = Read();
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        result = Read(std::in_place_index<2>,
                      path + ":1: larger than " + std::to_string(kMaxFileBytes) + " bytes");
    } else {
        // One byte over the bound tells a file that grew since fstat.
        contents.resize(kMaxFileBytes + 1);
        std::size_t done = 0;
        int error = 0;
        // A read may give fewer bytes than asked for, so the loop goes on until the end of the
        // file, a full buffer or an error. One interrupted by a signal is tried again.
        while (done < contents.size()) {
            const ssize_t n = read(fd, contents.data() + done, contents.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // Drops the zero bytes beyond what was read, which would otherwise reach the TOML parser.
        contents.resize(done);
        if (error != 0)
            result = failed(error);
        else
            result = Read(std::in_place_index<1>, std::move(contents));
    }
    // Every branch since open sets result instead of returning, so the descriptor is closed here
    // in each case.
    close(fd);
    return result;
}

} // namespace

std::filesystem::path StyleFolder() {
    std::filesystem::path config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; an empty or relative value is treated as unset, and HOME is
    // held to the same rule.
    if (xdg && xdg[0] == '/') {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = home && home[0] == '/' ? home : "";
        if (homeDir.empty()) {
            // Without a usable HOME, the home directory comes from the user database.
            if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
                homeDir = user->pw_dir;
        }
        config = std::filesystem::path(homeDir) / ".config";
    }
    return config / "korvel" / "styles";
}

// Opens no file: the file name serves only for messages, and the name of the style is checked
// against taken alone.
std::variant<textconv::UserStyle, std::string>
ParseStyleFile(const std::string& file, std::string_view contents,
               const textconv::StyleCatalogue& taken) {
    return Parse(file, contents, BuiltInHolder(taken));
}

Loaded LoadFolder(const std::filesystem::path& folder, const textconv::StyleCatalogue& builtIn) {
    Loaded loaded;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        // A folder that does not exist means that the user has no styles, which is no error.
        if (error != std::errc::no_such_file_or_directory)
            loaded.errors.push_back(folder.string() + ": " + error.message());
        return loaded;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.front() != '.' && entry.path().extension() == ".toml")
            files.push_back(entry.path());
    }
    // A directory lists its files in no fixed order. Sorting by name makes the outcome repeatable:
    // if a.toml and b.toml both claim my-style, a.toml keeps it and b.toml is refused with the
    // path of a.toml in the message.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

    std::vector<std::string> readFrom; // the file of each loaded style
    const NameHolder builtInHolder = BuiltInHolder(builtIn);
    // Refers to loaded and readFrom themselves, so each file is checked against the styles
    // accepted before it. The catalogue is asked first.
    const NameHolder holder = [&](const std::string& name) -> std::optional<std::string> {
        if (auto holds = builtInHolder(name))
            return holds;
        for (std::size_t i = 0; i < loaded.styles.size(); ++i) {
            if (loaded.styles[i].info.name == name)
                return readFrom[i];
        }
        return std::nullopt;
    };
    for (const auto& path : files) {
        auto read = ReadStyleFile(path.string());
        if (auto* refused = std::get_if<2>(&read)) {
            loaded.errors.push_back(std::move(*refused));
            continue;
        }
        const auto* contents = std::get_if<1>(&read);
        // Neither contents nor an error: not a regular file, or gone, and skipped without a word.
        if (!contents)
            continue;
        auto parsed = Parse(path.string(), *contents, holder);
        if (auto* style = std::get_if<textconv::UserStyle>(&parsed)) {
            // Both lists grow together, since holder uses the index of a style to find its file.
            loaded.styles.push_back(std::move(*style));
            readFrom.push_back(path.string());
        } else {
            loaded.errors.push_back(std::move(std::get<std::string>(parsed)));
        }
    }
    return loaded;
}

textconv::StyleCatalogue LoadCatalogue(std::vector<std::string>& errors) {
    textconv::StyleCatalogue catalogue;
    // The catalogue is filled only after LoadFolder returns, so during loading it holds just what
    // it was created with, and clashes between the user's own files are found by LoadFolder.
    Loaded loaded = LoadFolder(StyleFolder(), catalogue);
    for (auto& style : loaded.styles)
        catalogue.Add(std::move(style));
    // Added at the end, so that errors the caller has already gathered stay.
    errors.insert(errors.end(), std::make_move_iterator(loaded.errors.begin()),
                  std::make_move_iterator(loaded.errors.end()));
    return catalogue;
}

// True the first time a message comes and false for each repeat. The whole text is compared, so
// the same problem on another line counts as new.
bool ShownOnce::First(const std::string& error) {
    return FShown.insert(error).second;
}

} // namespace userstyles
