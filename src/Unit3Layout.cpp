// The shortcut dialog's layout: components in creation order with their settings and handlers.
#include "Unit3.h"

using namespace platform;

namespace {

// The parent is the form for each control, so bounds count from the form's own corner.
template <class T>
T* Place(TForm3* form, const char* name, int left, int top, int width, int height) {
    T* c = Make<T>(form, name);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    return c;
}

} // namespace

// Makes the fields that SetKeys, Keys and ClearClick use through their pointers, so the
// constructor calls it before anything else.
void TForm3::LoadLayout() {
    SetCaption("Kısayol Tuşları");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetBounds(0, 0, 481, 289);
    SetPosition(TPosition::poScreenCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Font().SetColor(clWindowText);
    Font().SetBold(false);
    SetColor(clBtnFace);

    // Row i takes its names, caption and member pointers from the same index in each table. The
    // order must also match Fields() and the buttons in ClearClick, or a key would go to another
    // command.
    const char* const names[][3] = {
        {"Label1", "HotKey1", "Button1"}, {"Label2", "HotKey2", "Button2"},
        {"Label3", "HotKey3", "Button3"}, {"Label4", "HotKey4", "Button4"},
        {"Label5", "HotKey5", "Button5"}, {"Label7", "HotKey7", "Button10"}};
    const char* const captions[] = {"Vado Duvole (1)", "Vado Duvole (2)", "Text Büyüt",
                                    "Text Küçült",     "Geri Al",         "Önizleme"};
    // Addresses of the members, so that the loop can set the pointers themselves.
    TLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label7};
    THotKey** fields[] = {&HotKey1, &HotKey2, &HotKey3, &HotKey4, &HotKey5, &HotKey7};
    TButton** clears[] = {&Button1, &Button2, &Button3, &Button4, &Button5, &Button10};
    // The count must match the length of the tables.
    for (int i = 0; i < 6; ++i) {
        // Rows are 28 apart: the last, i = 5, starts at 152 and takes tab positions 10 and 11. The
        // style row goes on from there, at 180 and position 12.
        const int top = 12 + 28 * i;
        *labels[i] = Place<TLabel>(this, names[i][0], 12, top + 4, 100, 13);
        (*labels[i])->SetCaption(captions[i]);
        *fields[i] = Place<THotKey>(this, names[i][1], 116, top, 281, 21);
        (*fields[i])->SetTabOrder(2 * i);
        (*fields[i])->SetAccessibleName(captions[i]);
        *clears[i] = Place<TButton>(this, names[i][2], 404, top, 65, 21);
        (*clears[i])->SetCaption("Sil");
        (*clears[i])->SetTabOrder(2 * i + 1);
        (*clears[i])->SetAccessibleDescription(captions[i]);
        (*clears[i])->OnClick = [this](TObject* sender) { ClearClick(sender); };
    }

    // A seventh row for one style at a time, chosen from a menu of them.
    Button8 = Place<TButton>(this, "Button8", 12, 180, 100, 21);
    Button8->SetTabOrder(12);
    Button8->OnClick = [this](TObject* sender) { Button8Click(sender); };
    // Its accessible name changes with the style, so ChooseStyle sets it.
    HotKey6 = Place<THotKey>(this, "HotKey6", 116, 180, 281, 21);
    HotKey6->SetTabOrder(13);
    Button9 = Place<TButton>(this, "Button9", 404, 180, 65, 21);
    Button9->SetCaption("Sil");
    Button9->SetTabOrder(14);
    Button9->OnClick = [this](TObject* sender) { ClearClick(sender); };
    // Has no bounds or parent, so it is made without Place; FillStyleChoice adds the items.
    PopupMenu1 = Make<TPopupMenu>(this, "PopupMenu1");

    Label6 = Place<TLabel>(this, "Label6", 12, 216, 457, 13);
    Label6->SetCaption("");

    Button6 = Place<TButton>(this, "Button6", 300, 254, 81, 25);
    Button6->SetCaption("&Tamam");
    Button6->SetDefault(true);
    Button6->SetTabOrder(15);
    // No modal result is set here: Button6Click decides whether the dialog may close.
    Button6->OnClick = [this](TObject* sender) { Button6Click(sender); };
    Button7 = Place<TButton>(this, "Button7", 388, 254, 81, 25);
    Button7->SetCaption("İptal");
    Button7->SetCancel(true);
    // Closes without a handler, so this button neither binds nor saves.
    Button7->SetModalResult(mrCancel);
    Button7->SetTabOrder(16);
}
