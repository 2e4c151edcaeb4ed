// The shortcut dialog: one key field for each fixed command that a global shortcut can run (the
// picker among them), and
// one for a style chosen from a menu of the program's styles, each with a button that empties
// it, and a message that says which keys the desktop does not hold
// and why, from the moment the dialog opens. "Tamam" holds and saves the keys; a field whose keys
// another program holds is emptied and the dialog stays open; so it does, once, when the settings
// cannot be written.
#pragma once

#include "Shortcuts.h"
#include "platform/Buttons.h"
#include "platform/ComCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

#include <array>
#include <map>
#include <string>

class TForm3 : public platform::TForm {
public:
    platform::TLabel* Label1;
    platform::THotKey* HotKey1;
    platform::TButton* Button1;
    platform::TLabel* Label2;
    platform::THotKey* HotKey2;
    platform::TButton* Button2;
    platform::TLabel* Label3;
    platform::THotKey* HotKey3;
    platform::TButton* Button3;
    platform::TLabel* Label4;
    platform::THotKey* HotKey4;
    platform::TButton* Button4;
    platform::TLabel* Label5;
    platform::THotKey* HotKey5;
    platform::TButton* Button5;
    platform::TLabel* Label7;
    platform::THotKey* HotKey7; // the picker's keys
    platform::TButton* Button10;
    platform::TButton* Button8; // shows the chosen style; opens PopupMenu1 to choose another
    platform::THotKey* HotKey6; // the keys of the chosen style
    platform::TButton* Button9;
    platform::TPopupMenu* PopupMenu1;
    platform::TLabel* Label6;
    platform::TButton* Button6;
    platform::TButton* Button7;

    // Empties the field in the row of the button.
    void ClearClick(platform::TObject* Sender);
    void Button6Click(platform::TObject* Sender);
    void Button8Click(platform::TObject* Sender);

    // The style whose keys HotKey6 shows; empty when the program has no style beyond the fixed
    // rows.
    const std::string& ChosenStyle() const { return FStyle; }
    void ChooseStyle(const std::string& name);

    explicit TForm3(platform::TComponent* AOwner);

    // The fields, and the keys of every style given some while the dialog was open.
    ShortcutKeys Keys() const;
    // How the desktop took the keys last bound, "Tamam"'s try once it was pressed.
    const ShortcutOutcome& Outcome() const { return FOutcome; }
    // Fills the fields, before the dialog shows, and says which of them the desktop does not
    // hold (as outcome tells) and why.
    void SetKeys(const ShortcutKeys& keys, const ShortcutOutcome& outcome);

private:
    void LoadLayout();
    // The items of PopupMenu1, from the program's styles as they are when the dialog opens.
    void FillStyleChoice();
    std::array<platform::THotKey*, FixedShortcutCommands.size()> Fields() const;
    ShortcutOutcome FOutcome{};
    std::map<std::string, std::string> FStyleKeys; // of the styles other than the chosen one
    std::string FStyle;
    bool FToldUnheld = false;
    bool FToldNotSaved = false;
};

extern TForm3* Form3;
