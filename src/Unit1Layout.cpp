// The main window's layout: components in creation order with their settings and handlers.
#include "ProgramStyles.h"
#include "Unit1.h"
#include "platform/Resources.h"

using namespace platform;

namespace {

// The parent's font is switched off last, so the control keeps the face, size, colour and weight
// set here instead of taking the form's.
void LayoutFont(TControl* c, TColor color, bool bold = false) {
    c->Font().SetName("MS Sans Serif");
    c->Font().SetHeight(-11);
    c->Font().SetColor(color);
    c->Font().SetBold(bold);
    c->SetParentFont(false);
}

// The parent is set before the bounds, because left and top count from the parent's corner.
template <class T>
T* Place(TForm1* form, const char* name, int left, int top, int width, int height) {
    T* c = Make<T>(form, name);
    c->SetParent(form);
    c->SetBounds(left, top, width, height);
    return c;
}

// A hidden button is still the hub of its command: labels and menu items call its Click(), which
// runs onClick. For "Vado Duvole (1)" the path is CamLabel1Click, SpeedButton3->Click(),
// SpeedButton3Click, then Convert with Glyph. Removing a button because it cannot be seen would
// cut those paths.
TSpeedButton* CommandButton(TForm1* form, const char* name, int top, int height,
                            const char* caption, TNotifyEvent onClick) {
    auto* b = Place<TSpeedButton>(form, name, 185, top, 84, height);
    b->SetVisible(false);
    b->SetCursor(crHandPoint);
    b->SetCaption(caption);
    LayoutFont(b, clBlack);
    b->SetShowHint(true);
    b->SetParentShowHint(false);
    b->OnClick = std::move(onClick);
    return b;
}

TLabel* Counter(TForm1* form, const char* name, int left, int top, int width, const char* caption,
                TColor color, bool transparent) {
    auto* l = Place<TLabel>(form, name, left, top, width, 13);
    LayoutFont(l, color);
    l->SetTransparent(transparent);
    // An opaque label paints its own background, so it gets the black of Shape1's brush and blends
    // into the face.
    if (!transparent) {
        l->SetColor(clBlack);
        l->SetParentColor(false);
    }
    l->SetCaption(caption);
    return l;
}

TCamLabel* Command(TForm1* form, const char* name, int top, const char* caption,
                   TNotifyEvent onClick) {
    auto* l = Place<TCamLabel>(form, name, 8, top, 100, 13);
    // Centring needs the fixed 100-pixel box; a label sized to its caption would have no room to
    // centre in, and the column would become ragged.
    l->SetAutoSize(false);
    l->SetColor(clBlack);
    l->SetParentColor(false);
    LayoutFont(l, clWhite, true);
    l->SetAlignment(TAlignment::taCenter);
    l->SetCursor(crHandPoint);
    // The reverse of the white on black set above, so the label under the pointer stands out.
    l->SetMoveTextColor(clBlack);
    l->SetMoveBackColor(clWhite);
    l->SetCaption(caption);
    l->OnClick = std::move(onClick);
    l->SetRole(AccessibleRole::Button);
    return l;
}

// Appends to the parent, so the order of the calls is the order in the menu. Separators and
// submenu heads leave the handler empty.
TMenuItem* Item(TForm1* form, TMenuItem* parent, const char* name, const char* caption,
                TNotifyEvent onClick = {}) {
    auto* item = Make<TMenuItem>(form, name);
    item->SetCaption(caption);
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
}

} // namespace

// Must run first in the constructor: the fields are raw pointers without a value until they are
// assigned here, and the constructor goes on to use OturumlaBalat1.
void TForm1::LoadLayout() {
    auto on = [this](void (TForm1::*handler)(TObject*)) {
        // Captures this and the handler by value, so the result stays usable after LoadLayout
        // returns, for as long as the form lives.
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };

    SetCaption("Korvel Vado Duvo");
    SetBorderStyle(TBorderStyle::bsNone);
    SetBounds(241, 234, 281, 137);
    SetPosition(TPosition::poScreenCenter);
    SetFormStyle(TFormStyle::fsStayOnTop);
    LayoutFont(this, clWindowText);
    SetColor(clBtnFace);
    // FormCreate writes hints to SpeedButton2 and SpeedButton3, so it may run only once both are
    // made below.
    OnCreate = on(&TForm1::FormCreate);

    // Has the form's full 281 by 137, so the two sizes must change together. It comes first
    // because the later controls lie on top of it.
    Shape1 = Place<TShape>(this, "Shape1", 0, 0, 281, 137);
    Shape1->SetBrushColor(clBlack);
    Shape1->SetPenColor(clAqua);
    Shape1->SetPenWidth(5);
    Shape1->SetCursor(crHandPoint);
    Shape1->SetHint("Programı buradan tutup taşıyın");
    Shape1->SetShowHint(true);
    Shape1->SetParentShowHint(false);
    // The mouse events carry more arguments than on() passes, hence the separate lambdas. Together
    // they drag the window: grabbed at X 10 and moved to X 15 with the form at 100, it is proposed
    // 15 - 10 + 100 = 105, then snapped.
    Shape1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Shape1MouseDown(s, b, sh, x, y);
    };
    Shape1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        Shape1MouseMove(s, sh, x, y);
    };
    Shape1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Shape1MouseUp(s, b, sh, x, y);
    };

    SpeedButton1 = CommandButton(this, "SpeedButton1", 85, 17, "Programı Kapat",
                                 on(&TForm1::SpeedButton1Click));
    SpeedButton1->SetHint("Programdan Çıkar Ve Hafızayı Temizler");
    SpeedButton2 = CommandButton(this, "SpeedButton2", 36, 17, "Vado Duvole [2]",
                                 on(&TForm1::SpeedButton2Click));
    SpeedButton3 = CommandButton(this, "SpeedButton3", 24, 12, "Vado Duvole [1]",
                                 on(&TForm1::SpeedButton3Click));

    Gauge1 = Place<TGauge>(this, "Gauge1", 112, 24, 153, 17);
    Gauge1->SetColor(clAqua);
    Gauge1->SetParentColor(false);
    Gauge1->SetForeColor(clAqua);
    Gauge1->SetBackColor(clBlack);
    // Empty until the first hack; each hack sets the maximum from its own text's length.
    Gauge1->SetProgress(0);
    Gauge1->SetAccessibleName("İlerleme");

    Label1 = Counter(this, "Label1", 112, 48, 102, "Tolplam Harf            : ", clAqua, true);
    Label2 = Counter(this, "Label2", 112, 64, 102, "Hacklenen Harf       : ", clAqua, true);
    Label3 = Counter(this, "Label3", 112, 80, 103, "Kalan Harfler            : ", clAqua, true);
    // The three values stay blank until HackThroughMemos fills them: the total here, the replaced
    // characters in Label5, the kept ones in Label6.
    Label4 = Counter(this, "Label4", 216, 48, 3, "", clAqua, false);
    Label5 = Counter(this, "Label5", 216, 64, 3, "", clAqua, false);
    Label6 = Counter(this, "Label6", 216, 80, 3, "", clRed, false);
    // A screen reader reads each counter as one label: what it counts, then its value.
    NameByCaption(Label1, Label4);
    NameByCaption(Label2, Label5);
    NameByCaption(Label3, Label6);

    SpeedButton4 =
        CommandButton(this, "SpeedButton4", 102, 17, "Hakkında", on(&TForm1::SpeedButton4Click));
    SpeedButton4->SetHint("Program Hakkında");

    Label7 = Counter(this, "Label7", 268, 118, 6, ">", clYellow, true);
    Label7->SetCursor(crHandPoint);
    Label7->OnClick = on(&TForm1::Label7Click);
    Label7->SetRole(AccessibleRole::Button);
    // The caption ">" would tell a screen reader nothing, so the label takes the name of the menu
    // item it clicks.
    Label7->SetAccessibleName("Sakla");

    SpeedButton5 =
        CommandButton(this, "SpeedButton5", 52, 17, "Text Upper", on(&TForm1::SpeedButton5Click));
    SpeedButton6 =
        CommandButton(this, "SpeedButton6", 68, 17, "Text Lower", on(&TForm1::SpeedButton6Click));

    CamLabel1 = Command(this, "CamLabel1", 18, "Vado Duvole (1)", on(&TForm1::CamLabel1Click));
    CamLabel2 = Command(this, "CamLabel2", 34, "Vado Duvole (2)", on(&TForm1::CamLabel2Click));
    CamLabel3 = Command(this, "CamLabel3", 50, "Text Büyüt", on(&TForm1::CamLabel3Click));
    CamLabel4 = Command(this, "CamLabel4", 66, "Text Küçült", on(&TForm1::CamLabel4Click));
    CamLabel5 = Command(this, "CamLabel5", 82, "Hakkında", on(&TForm1::CamLabel5Click));
    CamLabel6 = Command(this, "CamLabel6", 98, "Çıkış", on(&TForm1::CamLabel6Click));
    // The keyboard goes down the commands, then to ">".
    int order = 0;
    // The casts give the list a single element type, which the loop needs to deduce it: Label7 is
    // a plain TLabel. The orders run from 0 for CamLabel1 to 6 for Label7.
    for (TLabel* stop :
         {static_cast<TLabel*>(CamLabel1), static_cast<TLabel*>(CamLabel2),
          static_cast<TLabel*>(CamLabel3), static_cast<TLabel*>(CamLabel4),
          static_cast<TLabel*>(CamLabel5), static_cast<TLabel*>(CamLabel6), Label7}) {
        stop->SetTabStop(true);
        stop->SetTabOrder(order++);
    }

    // Neither memo is shown; they are stations for the text. Memo1 takes the source, Memo2 carries
    // a hack's result to the clipboard, and case changes use Memo1 alone.
    Memo1 = Place<TMemo>(this, "Memo1", 56, 120, 41, 17);
    Memo1->SetVisible(false);
    Memo1->SetTabOrder(0);
    Memo2 = Place<TMemo>(this, "Memo2", 8, 120, 41, 17);
    Memo2->SetVisible(false);
    Memo2->SetTabOrder(1);

    PopupMenu1 = Make<TPopupMenu>(this, "PopupMenu1");
    TMenuItem* root = PopupMenu1->Items();
    N5 = Item(this, root, "N5", "-");
    Sakla1 = Item(this, root, "Sakla1", "Sakla", on(&TForm1::Sakla1Click));
    Gster1 = Item(this, root, "Gster1", "Göster", on(&TForm1::Gster1Click));
    // The window starts out shown. Exactly one of Sakla1 and Gster1 is enabled, and the tray's
    // double click reads Sakla1's state to learn whether the window was visible.
    Gster1->SetEnabled(false);
    N4 = Item(this, root, "N4", "-");
    VadoDuvo11 = Item(this, root, "VadoDuvo11", "Vado Duvo [&1]", on(&TForm1::VadoDuvo11Click));
    VadoDuvo21 = Item(this, root, "VadoDuvo21", "Vado Duvo [&2]", on(&TForm1::VadoDuvo21Click));
    GeriAl1 = Item(this, root, "GeriAl1", "&Geri Al", on(&TForm1::GeriAl1Click));
    // Enabled by KeepReplaced once there is a text to give back, and disabled again by
    // ForgetReplaced.
    GeriAl1->SetEnabled(false);
    Stiller1 = Item(this, root, "Stiller1", "&Stiller");
    // Needs Stiller1 in place, since the items go under it. The constructor registers the same
    // method for later style changes.
    FillStyleMenu();
    nizleme1 = Item(this, root, "nizleme1", "Ö&nizleme...", on(&TForm1::nizleme1Click));
    N1 = Item(this, root, "N1", "-");
    Ayarlar1 = Item(this, root, "Ayarlar1", "&Ayarlar");
    Daimastte1 = Item(this, Ayarlar1, "Daimastte1", "D&aima Üstte", on(&TForm1::Daimastte1Click));
    // Has to agree with fsStayOnTop above: a click inverts this mark and sets the window's level
    // from it.
    Daimastte1->SetChecked(true);
    KsayolTular1 =
        Item(this, Ayarlar1, "KsayolTular1", "&Kısayol Tuşları...", on(&TForm1::KsayolTular1Click));
    OturumlaBalat1 = Item(this, Ayarlar1, "OturumlaBalat1", "&Oturumla Başlat",
                          on(&TForm1::OturumlaBalat1Click));
    N3 = Item(this, root, "N3", "-");
    Yardm1 = Item(this, root, "Yardm1", "&Yardım", on(&TForm1::Yardm1Click));
    Hakknda1 = Item(this, root, "Hakknda1", "&Hakkında", on(&TForm1::Hakknda1Click));
    N2 = Item(this, root, "N2", "-");
    k1 = Item(this, root, "k1", "&Çıkış", on(&TForm1::k1Click));
    SetPopupMenu(PopupMenu1);

    TrayIcon1 = Make<TTrayIcon>(this, "TrayIcon1");
    // Without the resource the icon is still enabled below, just with no picture set here.
    if (const IconData* picture = FindResource("MAINICON")) {
        TIcon stored;
        stored.LoadFromData(*picture);
        TrayIcon1->SetIcon(&stored);
    }
    TrayIcon1->SetPopupMenu(PopupMenu1);
    TrayIcon1->SetAutoShow(true);
    TrayIcon1->OnLeftBtnDblClick = on(&TForm1::TrayIcon1LeftBtnDblClick);
    // Enabled last, when picture, menu and double-click handler are in place.
    TrayIcon1->SetEnabled(true);
}

namespace {

// Items of one group stand together, a line between groups.
int GroupOf(textconv::StyleKind kind) {
    switch (kind) {
    case textconv::StyleKind::Plain:
        return 0;
    case textconv::StyleKind::Table:
    case textconv::StyleKind::LetterForm:
        return 1;
    case textconv::StyleKind::Case:
        return 2;
    case textconv::StyleKind::CleanUp:
        return 3;
    // Leaves the switch for the last group, 4, which also takes a kind that has no case here.
    case textconv::StyleKind::User:
        break;
    }
    return 4;
}

} // namespace

// Overwrites the existing items from the top, appends when they run out and hides those left over.
// With 12 items present and 10 needed, 0 to 9 are rewritten and 10 and 11 hidden.
void TForm1::FillStyleMenu() {
    // The items are kept and written anew, never freed: a reload may come while the menu is
    // open, and the open menu points at them.
    int used = 0;
    const auto next = [this, &used](std::string name, std::string caption, TNotifyEvent onClick) {
        // Item() appends, so a new item lands at index used, just as a reused one would.
        TMenuItem* item =
            used < Stiller1->Count() ? Stiller1->Items(used) : Item(this, Stiller1, "", "");
        ++used;
        item->SetName(std::move(name));
        item->SetCaption(std::move(caption));
        item->OnClick = std::move(onClick);
        item->SetVisible(true);
    };
    // Held for the whole loop, because style refers into this catalogue.
    const auto catalogue = ProgramStyles();
    int group = -1;
    int lines = 0;
    for (const textconv::StyleInfo& style : catalogue->Styles()) {
        const int kind = GroupOf(style.kind);
        // The -1 keeps a line from opening the menu. Groups 0, 1, 1, 2 give lines before the
        // second and fourth styles, named StilN1 and StilN2. Styles of a group must arrive
        // together, or it would be split by further lines.
        if (group >= 0 && kind != group)
            next("StilN" + std::to_string(++lines), "-", {});
        group = kind;
        // The handler copies the name instead of keeping a reference, as the catalogue may be gone
        // by the time of the click. ConvertStyle then looks the name up among the styles in use at
        // that moment.
        next("Stil_" + style.name, StyleMenuCaption(*catalogue, style),
             [this, name = style.name](TObject*) { ConvertStyle(name); });
    }
    for (int i = used; i < Stiller1->Count(); ++i) {
        TMenuItem* spare = Stiller1->Items(i);
        // A spare gives up its old name and handler, so no hidden item still stands for a style
        // that is gone. A later, longer list takes it back and shows it again.
        spare->SetName("");
        spare->OnClick = nullptr;
        spare->SetVisible(false);
    }
}
