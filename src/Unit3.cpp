#include "Unit3.h"

using namespace platform;

TForm3* Form3 = nullptr;

const char* const KeysTakenText = "Bu tuşları başka bir program kullanıyor.";
const char* const ShortcutsUnavailableText =
    "Masaüstü izin vermiyor: kendi ayarlarında \"vadoduvo glyph\" gibi komutlara tuş atayın.";

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner) {
    LoadLayout();
}

std::array<THotKey*, ShortcutCommands.size()> TForm3::Fields() const {
    return {HotKey1, HotKey2, HotKey3, HotKey4, HotKey5};
}

ShortcutKeys TForm3::Keys() const {
    ShortcutKeys keys;
    const auto fields = Fields();
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = fields[i]->HotKey();
    return keys;
}

void TForm3::SetKeys(const ShortcutKeys& keys) {
    const auto fields = Fields();
    for (std::size_t i = 0; i < keys.size(); ++i)
        fields[i]->SetHotKey(keys[i]);
    Label6->SetCaption("");
    FToldUnavailable = false;
}

void TForm3::ClearClick(TObject* Sender) {
    const std::array<TButton*, ShortcutCommands.size()> buttons = {Button1, Button2, Button3,
                                                                   Button4, Button5};
    const auto fields = Fields();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (Sender == buttons[i])
            fields[i]->SetHotKey("");
}

void TForm3::Button6Click(TObject*) {
    const ShortcutOutcome outcome = BindShortcuts(Keys());
    const auto fields = Fields();
    const char* message = nullptr;
    bool unavailable = false;
    for (std::size_t i = 0; i < outcome.size(); ++i) {
        if (outcome[i] == ShortcutBinding::Taken) {
            fields[i]->SetHotKey("");
            message = KeysTakenText;
        } else if (outcome[i] == ShortcutBinding::Unavailable ||
                   outcome[i] == ShortcutBinding::Refused) {
            unavailable = true;
        }
    }
    // The keys are kept all the same, for a session that lets the program hold them.
    if (unavailable && !message && !FToldUnavailable) {
        message = ShortcutsUnavailableText;
        FToldUnavailable = true;
    }
    if (message)
        Label6->SetCaption(message);
    else
        SetModalResult(mrOk);
}
