// The shortcut dialog: one key field for each command that a global shortcut can run, each
// with a button that empties it, and a line that says what the desktop refused. "Tamam" holds
// the keys; a field whose keys another program holds is emptied and the dialog stays open.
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
    // Fills the fields and clears the message, before the dialog shows.
    void SetKeys(const ShortcutKeys& keys);

private:
    void LoadLayout();
    std::array<platform::THotKey*, ShortcutCommands.size()> Fields() const;
    bool FToldUnavailable = false;
};

extern TForm3* Form3;

// The dialog's one-line messages.
extern const char* const KeysTakenText;
extern const char* const ShortcutsUnavailableText;
