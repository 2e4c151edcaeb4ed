#include "Unit3.h"

using namespace platform;

TForm3* Form3 = nullptr;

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

void TForm3::SetKeys(const ShortcutKeys& keys, const ShortcutOutcome& outcome) {
    const auto fields = Fields();
    for (std::size_t i = 0; i < keys.size(); ++i)
        fields[i]->SetHotKey(keys[i]);
    FOutcome = outcome;
    Label6->SetCaption(ShortcutMessage(outcome));
    // Said already: "Tamam" then keeps such keys at once.
    FToldUnheld = Unheld(outcome);
    FToldNotSaved = false;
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
    FOutcome = BindShortcuts(Keys());
    const auto fields = Fields();
    bool taken = false;
    for (std::size_t i = 0; i < FOutcome.size(); ++i)
        if (FOutcome[i] == ShortcutBinding::Taken) {
            fields[i]->SetHotKey("");
            taken = true;
        }
    // Keys the desktop does not hold, for want of a way or for no reason it gives, are kept all
    // the same, for a session that holds them; said once, the next "Tamam" closes.
    const bool unheld = Unheld(FOutcome);
    if (taken || (unheld && !FToldUnheld)) {
        Label6->SetCaption(ShortcutMessage(FOutcome));
        FToldUnheld = FToldUnheld || unheld;
        return;
    }
    // Said once, the next "Tamam" holds the keys for this run only.
    if (!SaveShortcuts(Keys()) && !FToldNotSaved) {
        Label6->SetCaption(ShortcutsNotSavedText);
        FToldNotSaved = true;
        return;
    }
    SetModalResult(mrOk);
}
