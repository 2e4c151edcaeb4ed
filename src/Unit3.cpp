/*
 * Carries shortcut keys between the dialog's fields and a ShortcutKeys value. SetKeys fills the
 * dialog, Keys collects what it holds, and Button6Click binds that, reports what went wrong and
 * saves. Style keys live in two places: the chosen style's in HotKey6, the others' in FStyleKeys,
 * and ChooseStyle swaps them. SetKeys must run before the dialog shows, as it also builds the
 * style menu.
 */
#include "Unit3.h"

#include "ProgramStyles.h"

using namespace platform;

TForm3* Form3 = nullptr;

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner) {
    LoadLayout();
}

// The order is that of ShortcutKeys::fixed and of the buttons in ClearClick. HotKey7 comes last,
// and HotKey6 is left out because it belongs to a style.
std::array<THotKey*, FixedShortcutCommands.size()> TForm3::Fields() const {
    return {HotKey1, HotKey2, HotKey3, HotKey4, HotKey5, HotKey7};
}

ShortcutKeys TForm3::Keys() const {
    ShortcutKeys keys;
    const auto fields = Fields();
    for (std::size_t i = 0; i < keys.fixed.size(); ++i)
        keys.fixed[i] = fields[i]->HotKey();
    keys.styles = FStyleKeys;
    if (!FStyle.empty())
        keys.styles[FStyle] = HotKey6->HotKey();
    // An emptied field thus removes the style's entry instead of handing on a shortcut without
    // keys.
    std::erase_if(keys.styles, [](const auto& style) { return style.second.empty(); });
    return keys;
}

void TForm3::SetKeys(const ShortcutKeys& keys, const ShortcutOutcome& outcome) {
    const auto fields = Fields();
    for (std::size_t i = 0; i < keys.fixed.size(); ++i)
        fields[i]->SetHotKey(keys.fixed[i]);
    // Must be set before FillStyleChoice, which looks in it for the first style with keys and
    // moves those keys to HotKey6.
    FStyleKeys = keys.styles;
    FillStyleChoice();
    FOutcome = outcome;
    Label6->SetCaption(ShortcutMessage(keys, outcome));
    // Said already: "Tamam" then keeps such keys at once.
    FToldUnheld = Unheld(outcome);
    FToldNotSaved = false;
}

void TForm3::FillStyleChoice() {
    TMenuItem* root = PopupMenu1->Items();
    // Ends because a deleted item leaves its parent menu, which lowers Count.
    while (root->Count() > 0)
        delete root->Items(root->Count() - 1);
    const auto catalogue = ProgramStyles();
    std::string first, firstWithKeys;
    for (const textconv::StyleInfo& style : catalogue->Styles()) {
        // glyph and digit have rows of their own.
        if (remote::CommandNamed(style.name))
            continue;
        auto* item = Make<TMenuItem>(this, "Stil_" + style.name);
        item->SetCaption(StyleMenuCaption(*catalogue, style));
        // Captures a copy of the name: the click comes long after the loop's reference has gone.
        item->OnClick = [this, name = style.name](TObject*) { ChooseStyle(name); };
        root->Add(item);
        if (first.empty())
            first = style.name;
        // With styles A, B and C and keys for B alone, the dialog opens on B; with no keys at all,
        // on A.
        if (firstWithKeys.empty() && FStyleKeys.contains(style.name))
            firstWithKeys = style.name;
    }
    // Otherwise ChooseStyle would store what HotKey6 still shows under the old style, over the
    // keys just set.
    FStyle.clear();
    const bool any = !first.empty();
    Button8->SetEnabled(any);
    HotKey6->SetEnabled(any);
    Button9->SetEnabled(any);
    if (any) {
        ChooseStyle(firstWithKeys.empty() ? first : firstWithKeys);
    } else {
        Button8->SetCaption("Stil yok");
        HotKey6->SetHotKey("");
    }
}

void TForm3::ChooseStyle(const std::string& name) {
    // The old style's keys are put away before the field is overwritten. Choosing the same style
    // again stores and reloads them, so nothing is lost.
    if (!FStyle.empty())
        FStyleKeys[FStyle] = HotKey6->HotKey();
    FStyle = name;
    const auto held = FStyleKeys.find(name);
    HotKey6->SetHotKey(held == FStyleKeys.end() ? std::string() : held->second);
    // Erased only after the field has its copy, as held points into the map.
    FStyleKeys.erase(name);
    const auto catalogue = ProgramStyles();
    const textconv::StyleInfo* style = catalogue->Find(name);
    std::string caption = !style                                      ? name
                          : style->kind == textconv::StyleKind::Plain ? "Düz Metin"
                                                                      : style->caption;
    Button8->SetCaption(caption + " \u25BE");
    HotKey6->SetAccessibleName(caption);
    Button9->SetAccessibleDescription(caption);
}

void TForm3::Button8Click(TObject*) {
    PopupMenu1->Popup(Left() + Button8->Left(), Top() + Button8->Top() + Button8->Height());
}

// Only empties the field; the binding stays as it is until Button6Click.
void TForm3::ClearClick(TObject* Sender) {
    const std::array<TButton*, FixedShortcutCommands.size()> buttons = {Button1, Button2, Button3,
                                                                        Button4, Button5, Button10};
    const auto fields = Fields();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (Sender == buttons[i])
            fields[i]->SetHotKey("");
    if (Sender == Button9)
        HotKey6->SetHotKey("");
}

void TForm3::Button6Click(TObject*) {
    // Taken before any field is emptied, so that the message can still speak of the keys that were
    // tried.
    const ShortcutKeys keys = Keys();
    FOutcome = BindShortcuts(keys);
    const std::vector<ShortcutCommand> commands = ShortcutCommands(keys);
    const auto fields = Fields();
    bool taken = false;
    for (std::size_t i = 0; i < FOutcome.size() && i < commands.size(); ++i) {
        if (FOutcome[i] != ShortcutBinding::Taken)
            continue;
        taken = true;
        // Outcomes follow the order of the commands: the fixed rows first, then the styles. With
        // six fields, index 5 is the last fixed row and index 6 the first style.
        if (i < fields.size())
            fields[i]->SetHotKey("");
        else if (commands[i].style == FStyle)
            HotKey6->SetHotKey("");
        else
            FStyleKeys.erase(commands[i].style);
    }
    // Keys the desktop does not hold, for want of a way or for no reason it gives, are kept all
    // the same, for a session that holds them; said once, the next "Tamam" closes.
    const bool unheld = Unheld(FOutcome);
    // Taken keys keep the dialog open at each try, unheld ones only until they have been told.
    if (taken || (unheld && !FToldUnheld)) {
        Label6->SetCaption(ShortcutMessage(keys, FOutcome));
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
