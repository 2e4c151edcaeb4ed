// The About dialog's layout: components in creation order with their settings and handlers.
#include "Unit2.h"
#include "platform/Resources.h"

using namespace platform;

namespace {

// The form goes to Make and the parent is set apart from it, so a control can sit inside a panel
// of the form. Bounds count from the parent's corner: a label at 47, 96 in Panel1, itself at 8, 8,
// lies at 55, 104 of the dialog.
template <class T>
T* Place(TForm2* form, TWinControl* parent, const char* name, int left, int top, int width,
         int height) {
    T* c = Make<T>(form, name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// One half of an etched line of text: the lower label is disabled and drawn embossed, the
// upper one draws the font colour over it.
TLabel* Half(TForm2* form, const char* name, int left, int top, int width, const char* caption,
             bool lower, bool transparent) {
    // Reads form->Panel1, so LoadLayout must have made the panel before it places a line of text.
    auto* l = Place<TLabel>(form, form->Panel1, name, left, top, width, 13);
    l->SetEnabled(!lower);
    l->SetTransparent(transparent);
    l->SetCaption(caption);
    return l;
}

// The lower half is the upper one's shadow: a screen reader reads the line once.
TLabel* Lower(TForm2* form, const char* name, int left, int top, int width, const char* caption,
              bool transparent) {
    TLabel* l = Half(form, name, left, top, width, caption, true, transparent);
    l->SetRole(AccessibleRole::None);
    return l;
}

// Transparent, so that the lower half at the same place shows through around the letters.
TLabel* Upper(TForm2* form, const char* name, int left, int top, int width, const char* caption) {
    return Half(form, name, left, top, width, caption, false, true);
}

} // namespace

// Runs from the constructor and gives the component pointers their values; none of them may be
// used before its line here has run.
void TForm2::LoadLayout() {
    SetCaption("Hakkında");
    SetBorderStyle(TBorderStyle::bsDialog);
    SetBounds(0, 0, 281, 175);
    SetPosition(TPosition::poScreenCenter);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Font().SetColor(clWindowText);
    Font().SetBold(false);
    SetColor(clBtnFace);
    // Only stores the handler. FormCreate writes to Label3, Label4, Label7 and Label8, which are
    // made further down, so it must not run before this method ends.
    OnCreate = [this](TObject* sender) { FormCreate(sender); };

    Panel1 = Place<TPanel>(this, this, "Panel1", 8, 8, 265, 129);
    Panel1->SetBevelOuter(TBevelCut::bvLowered);
    Panel1->SetCaption("");
    Panel1->SetTabOrder(0);

    Image1 = Place<TImage>(this, Panel1, "Image1", 7, 9, 32, 32);
    Image1->SetAutoSize(true);
    // Without the resource the image stays in the dialog, with no picture set.
    if (const IconData* picture = FindResource("ABOUTICON"))
        Image1->SetPicture(*picture);

    // Both halves of a pair take their caption from one constant, so that a change of wording
    // reaches the two together.
    const char* const total = "Hafıza Toplam Alanı : ";
    const char* const load = "Hafızadaki Kullanılan Alan :  ";
    Label1 = Lower(this, "Label1", 47, 96, 103, total, false);
    Label2 = Lower(this, "Label2", 47, 112, 134, load, false);
    // "art%" only holds the place until FormCreate writes the figures.
    Label3 = Lower(this, "Label3", 183, 96, 20, "art%", false);
    Label4 = Lower(this, "Label4", 184, 112, 20, "art%", false);
    // The bounds repeat those of Label1 to Label4: moving a line means changing both halves. These
    // lower halves are opaque, so the upper ones are made after them to lie on top.
    Label5 = Upper(this, "Label5", 47, 96, 103, total);
    Label6 = Upper(this, "Label6", 47, 112, 134, load);
    Label7 = Upper(this, "Label7", 183, 96, 20, "art%");
    Label8 = Upper(this, "Label8", 184, 112, 20, "art%");
    // The upper halves are passed because Lower gives its labels the role None.
    NameByCaption(Label5, Label7);
    NameByCaption(Label6, Label8);

    const char* const programmer = "Programmer : Korvel DARNUP";
    const char* const platforms = "Platform : win95,98,NT";
    Label9 = Lower(this, "Label9", 48, 10, 144, programmer, true);
    Label10 = Upper(this, "Label10", 48, 10, 144, programmer);
    Label11 = Lower(this, "Label11", 48, 42, 108, platforms, true);
    Label12 = Upper(this, "Label12", 48, 42, 108, platforms);

    Image2 = Place<TImage>(this, Panel1, "Image2", 216, 56, 32, 32);
    Image2->SetAutoSize(true);

    const char* const name = "Program adı : Korvel Vado Duvo";
    const char* const price = "Programın Değeri : Bedava";
    Label13 = Lower(this, "Label13", 48, 58, 151, name, true);
    Label14 = Upper(this, "Label14", 48, 58, 151, name);
    Label15 = Lower(this, "Label15", 48, 74, 127, price, true);
    Label16 = Upper(this, "Label16", 48, 74, 127, price);

    // A line two pixels high between the text that ends at 10 + 13 = 23 and the text that starts
    // at 42.
    Bevel1 = Place<TBevel>(this, Panel1, "Bevel1", 48, 32, 206, 2);
    Bevel1->SetStyle(TBevelStyle::bsLowered);

    // A panel two pixels high serves as a second line, between the text that ends at 74 + 13 = 87
    // and the memory lines from 96.
    Panel2 = Place<TPanel>(this, Panel1, "Panel2", 8, 91, 247, 2);
    Panel2->SetBevelOuter(TBevelCut::bvLowered);
    Panel2->SetCaption("");

    Button1 = Place<TButton>(this, this, "Button1", 88, 144, 89, 25);
    Button1->SetCaption("&Tamam");
    // The modal result closes the dialog, so the button needs no click handler.
    Button1->SetModalResult(mrOk);
    Button1->SetCursor(crHandPoint);
    Button1->SetTabOrder(1);
    Button1->SetDefault(false);
    // With Cancel off, Escape does not press the button.
    Button1->SetCancel(false);
}
