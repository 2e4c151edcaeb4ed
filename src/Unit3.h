// The shortcut dialog: one key field for each command that a global shortcut can run, each
// with a button that empties it, and a message that says which keys the desktop does not hold
// and why, from the moment the dialog opens. "Tamam" holds and saves the keys; a field whose keys
// another program holds is emptied and the dialog stays open; so it does, once, when the settings
// cannot be written.
#pragma once

#include "Shortcuts.h"
#include "platform/Buttons.h"
#include "platform/ComCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

#include <array>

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
    platform::TLabel* Label6;
    platform::TButton* Button6;
    platform::TButton* Button7;

    // Empties the field in the row of the button.
    void ClearClick(platform::TObject* Sender);
    void Button6Click(platform::TObject* Sender);

    explicit TForm3(platform::TComponent* AOwner);

    // The fields, in the order of ShortcutCommands.
    ShortcutKeys Keys() const;
    // How the desktop took the keys last bound, "Tamam"'s try once it was pressed.
    const ShortcutOutcome& Outcome() const { return FOutcome; }
    // Fills the fields, before the dialog shows, and says which of them the desktop does not
    // hold (as outcome tells) and why.
    void SetKeys(const ShortcutKeys& keys, const ShortcutOutcome& outcome);

private:
    void LoadLayout();
    std::array<platform::THotKey*, ShortcutCommands.size()> Fields() const;
    ShortcutOutcome FOutcome{};
    bool FToldUnheld = false;
    bool FToldNotSaved = false;
};

extern TForm3* Form3;
