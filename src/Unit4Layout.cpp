// The picker's layout: components in creation order with their settings and handlers.
#include "Unit4.h"

using namespace platform;

void TForm4::LoadLayout() {
    SetCaption("Önizleme");
    SetBorderStyle(TBorderStyle::bsPopup);
    SetFormStyle(TFormStyle::fsStayOnTop);
    // The width stays, as Fill sizes the list and the frame from it; the height is only a start,
    // which Fill replaces to suit the rows.
    SetBounds(0, 0, 640, 60);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);
    Font().SetColor(clWhite);
    SetColor(clBlack);

    // Made first, to lie behind the label and the list. Fill gives it its bounds.
    Shape1 = Make<TShape>(this, "Shape1");
    Shape1->SetParent(this);
    Shape1->SetBrushColor(clBlack);
    Shape1->SetPenColor(clAqua);
    Shape1->SetPenWidth(2);

    Label1 = Make<TLabel>(this, "Label1");
    Label1->SetParent(this);
    Label1->SetBounds(8, 6, 624, 13);
    Label1->SetTransparent(true);
    Label1->Font().SetColor(clAqua);
    // The label keeps its own font from here on, so name and height are set again.
    Label1->SetParentFont(false);
    Label1->Font().SetName("MS Sans Serif");
    Label1->Font().SetHeight(-11);

    PickList1 = Make<TPickList>(this, "PickList1");
    PickList1->SetParent(this);
    PickList1->SetColor(clBlack);
    PickList1->SetParentColor(false);
    PickList1->SetCursor(crHandPoint);
    PickList1->SetTabOrder(0);
    PickList1->SetAccessibleName("Stiller");
    PickList1->OnKeyDown = [this](const KeyEvent& key) { PickList1KeyDown(key); };
    PickList1->OnClick = [this](TObject* sender) { PickList1Click(sender); };
    // The list needs the focus to get the keys that PickList1KeyDown acts on.
    SetActiveControl(PickList1);
}
