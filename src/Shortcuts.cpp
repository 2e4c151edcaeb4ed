/*
 * Ties keys, commands and outcomes together by index. ShortcutCommands lists the commands, and a
 * command's place in that list is its shortcut's id; BindShortcuts hands the backend those that
 * have keys and keeps the list, in which BoundShortcut looks up a pressed id. ShortcutMessage
 * builds the list again to name the commands, so it needs the same keys that the outcome came
 * from. LoadShortcuts and SaveShortcuts carry the keys from and to the settings, one entry for
 * each command or style.
 */
#include "Shortcuts.h"

#include "ProgramStyles.h"
#include "platform/BackendAccess.h"
#include "platform/ComCtrls.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* Group = "Shortcuts";

// As the labels and the menu item name the commands.
constexpr std::array<const char*, FixedShortcutCommands.size()> Descriptions = {
    "Vado Duvole (1)", "Vado Duvole (2)", "Text Büyüt", "Text Küçült", "Geri Al", "Önizleme"};

// Settings are kept under the command's name and not its index, so a new order of
// FixedShortcutCommands leaves saved keys with their commands.
std::string KeyOf(std::size_t index) {
    return std::string(remote::NameOf(FixedShortcutCommands[index]));
}

// As the menu's "Stiller" names a style.
std::string Description(const ShortcutCommand& command) {
    if (command.command != remote::Command::Style) {
        // Descriptions runs parallel to FixedShortcutCommands, so both must keep the same order.
        for (std::size_t i = 0; i < FixedShortcutCommands.size(); ++i)
            if (FixedShortcutCommands[i] == command.command)
                return Descriptions[i];
        return {};
    }
    const auto catalogue = ProgramStyles();
    const textconv::StyleInfo* style = catalogue->Find(command.style);
    // A style that the catalogue does not have goes by its bare name.
    if (!style)
        return command.style;
    return style->kind == textconv::StyleKind::Plain ? "Düz Metin" : style->caption;
}

// The styles that keys may run: those of the catalogue that have no row of their own.
std::vector<std::string> StyleNames() {
    std::vector<std::string> names;
    // Commands and styles share one settings group; a style named like a command would read and
    // write that command's entry.
    for (const textconv::StyleInfo& style : ProgramStyles()->Styles())
        if (!remote::CommandNamed(style.name))
            names.push_back(style.name);
    return names;
}

// What the keys of the last bind were given for, by id.
std::vector<ShortcutCommand>& Held() {
    static std::vector<ShortcutCommand> held;
    return held;
}

} // namespace

const char* const KeysTakenText = "Bu tuşları başka bir program kullanıyor:";
const char* const KeysRefusedText = "Masaüstü bu tuşları tutmadı:";
const char* const ShortcutsUnavailableText =
    "Masaüstü izin vermiyor: kendi ayarlarında \"vadoduvo glyph\" gibi komutlara tuş atayın.";

std::vector<ShortcutCommand> ShortcutCommands(const ShortcutKeys& keys) {
    std::vector<ShortcutCommand> commands;
    commands.reserve(FixedShortcutCommands.size() + keys.styles.size());
    // Fixed commands are listed even without keys, so their ids are their places in
    // FixedShortcutCommands, 0 to 5, and the first style with keys gets 6.
    for (const remote::Command command : FixedShortcutCommands)
        commands.push_back({command, {}});
    // Styles follow in the map's order, by name. One with empty keys gets no place, so the ids of
    // later styles shift when a style gains or loses its keys.
    for (const auto& [style, held] : keys.styles)
        if (!held.empty())
            commands.push_back({remote::Command::Style, style});
    return commands;
}

std::string ShortcutMessage(const ShortcutKeys& keys, const ShortcutOutcome& outcome) {
    const std::vector<ShortcutCommand> commands = ShortcutCommands(keys);
    // Each list gathers descriptions with commas between: Glyph and Undo both Taken give "Vado
    // Duvole (1), Geri Al".
    std::string taken, refused;
    for (std::size_t i = 0; i < outcome.size() && i < commands.size(); ++i) {
        std::string* list = nullptr;
        switch (outcome[i]) {
        // A single Unavailable speaks for the whole desktop, so the names gathered so far are
        // dropped.
        case ShortcutBinding::Unavailable:
            return ShortcutsUnavailableText;
        case ShortcutBinding::Taken:
            list = &taken;
            break;
        case ShortcutBinding::Refused:
            list = &refused;
            break;
        case ShortcutBinding::Bound:
            continue;
        }
        *list += (list->empty() ? "" : ", ") + Description(commands[i]);
    }
    // One reason: its names on a line of their own. Both: a line each.
    if (refused.empty())
        return taken.empty() ? std::string() : std::string(KeysTakenText) + "\n" + taken;
    if (taken.empty())
        return std::string(KeysRefusedText) + "\n" + refused;
    return std::string(KeysTakenText) + " " + taken + "\n" + KeysRefusedText + " " + refused;
}

bool Unheld(const ShortcutOutcome& outcome) {
    return std::any_of(outcome.begin(), outcome.end(), [](ShortcutBinding b) {
        return b == ShortcutBinding::Unavailable || b == ShortcutBinding::Refused;
    });
}

const char* const ShortcutsNotSavedText =
    "Ayarlar dosyası yazılamadı: tuşlar yalnız program kapanana dek tutulur.";

ShortcutKeys LoadShortcuts() {
    ShortcutKeys keys;
    for (std::size_t i = 0; i < keys.fixed.size(); ++i) {
        std::string value = CurrentBackend().ReadSetting(Group, KeyOf(i)).value_or("");
        if (UsableAsHotKey(value))
            keys.fixed[i] = std::move(value);
    }
    for (const std::string& name : StyleNames()) {
        std::string value = CurrentBackend().ReadSetting(Group, name).value_or("");
        if (UsableAsHotKey(value))
            keys.styles[name] = std::move(value);
    }
    return keys;
}

bool SaveShortcuts(const ShortcutKeys& keys) {
    bool saved = true;
    // The write stands before saved in the condition, so that one failure does not keep the later
    // entries from being written.
    for (std::size_t i = 0; i < keys.fixed.size(); ++i)
        saved = CurrentBackend().WriteSetting(Group, KeyOf(i), keys.fixed[i]) && saved;
    // Only styles now in the catalogue are written; the entry of one that is not there stays in
    // the settings as it was.
    for (const std::string& name : StyleNames()) {
        const auto held = keys.styles.find(name);
        const std::string value = held == keys.styles.end() ? std::string() : held->second;
        // A style without keys is written only to take away keys it had.
        if (value.empty() && !CurrentBackend().ReadSetting(Group, name))
            continue;
        saved = CurrentBackend().WriteSetting(Group, name, value) && saved;
    }
    return saved;
}

ShortcutOutcome BindShortcuts(const ShortcutKeys& keys) {
    const std::vector<ShortcutCommand> commands = ShortcutCommands(keys);
    std::vector<GlobalShortcut> wanted;
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The fixed commands come first, so a smaller index belongs to keys.fixed. Beyond them
        // each command is a style that ShortcutCommands took from keys.styles, so at() finds it.
        const std::string& held =
            i < keys.fixed.size() ? keys.fixed[i] : keys.styles.at(commands[i].style);
        if (!held.empty()) {
            const std::string name = commands[i].command == remote::Command::Style
                                         ? commands[i].style
                                         : std::string(remote::NameOf(commands[i].command));
            wanted.push_back({static_cast<int>(i), held, Description(commands[i]), name});
            // Commands without keys leave gaps, so the place of each wanted shortcut is noted:
            // keys for Digit and Undo alone give places 1 and 4.
            places.push_back(i);
        }
    }
    // Replaced before the backend gets the new ids, so that a press during that call is already
    // looked up in the new list.
    Held() = commands;
    const std::vector<ShortcutBinding> bound = CurrentBackend().SetGlobalShortcuts(wanted);
    ShortcutOutcome outcome(commands.size(), ShortcutBinding::Bound);
    // The answers come in the order of wanted and go back to the commands' places: with places 1
    // and 4, the second answer lands in outcome[4].
    for (std::size_t j = 0; j < places.size() && j < bound.size(); ++j)
        outcome[places[j]] = bound[j];
    return outcome;
}

std::optional<ShortcutCommand> BoundShortcut(int id) {
    const std::vector<ShortcutCommand>& held = Held();
    // An id past the end, such as one from an earlier bind with more styles, gives none.
    if (id < 0 || static_cast<std::size_t>(id) >= held.size())
        return std::nullopt;
    // A copy, so that the command stays whole if running it leads to a new bind that replaces the
    // list.
    return held[static_cast<std::size_t>(id)];
}
