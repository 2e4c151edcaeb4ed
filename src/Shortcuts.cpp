#include "Shortcuts.h"

#include "platform/BackendAccess.h"
#include "platform/ComCtrls.h"

#include <algorithm>

using namespace platform;

namespace {

constexpr const char* Group = "Shortcuts";

// As the labels and the menu item name the commands.
constexpr std::array<const char*, ShortcutCommands.size()> Descriptions = {
    "Vado Duvole (1)", "Vado Duvole (2)", "Text Büyüt", "Text Küçült", "Geri Al"};

std::string KeyOf(std::size_t index) {
    return std::string(remote::NameOf(ShortcutCommands[index]));
}

} // namespace

const char* const KeysTakenText = "Bu tuşları başka bir program kullanıyor:";
const char* const KeysRefusedText = "Masaüstü bu tuşları tutmadı:";
const char* const ShortcutsUnavailableText =
    "Masaüstü izin vermiyor: kendi ayarlarında \"vadoduvo glyph\" gibi komutlara tuş atayın.";

std::string ShortcutMessage(const ShortcutOutcome& outcome) {
    std::string taken, refused;
    for (std::size_t i = 0; i < outcome.size(); ++i) {
        std::string* list = nullptr;
        switch (outcome[i]) {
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
        *list += (list->empty() ? "" : ", ") + std::string(Descriptions[i]);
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
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string value = CurrentBackend().ReadSetting(Group, KeyOf(i)).value_or("");
        if (UsableAsHotKey(value))
            keys[i] = std::move(value);
    }
    return keys;
}

bool SaveShortcuts(const ShortcutKeys& keys) {
    bool saved = true;
    for (std::size_t i = 0; i < keys.size(); ++i)
        saved = CurrentBackend().WriteSetting(Group, KeyOf(i), keys[i]) && saved;
    return saved;
}

ShortcutOutcome BindShortcuts(const ShortcutKeys& keys) {
    std::vector<GlobalShortcut> wanted;
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].empty()) {
            wanted.push_back({static_cast<int>(i), keys[i], Descriptions[i]});
            places.push_back(i);
        }
    const std::vector<ShortcutBinding> bound = CurrentBackend().SetGlobalShortcuts(wanted);
    ShortcutOutcome outcome;
    outcome.fill(ShortcutBinding::Bound);
    for (std::size_t j = 0; j < places.size() && j < bound.size(); ++j)
        outcome[places[j]] = bound[j];
    return outcome;
}
