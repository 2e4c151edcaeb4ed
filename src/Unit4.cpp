#include "Unit4.h"

#include "ProgramStyles.h"
#include "TextSources.h"
#include "Unit1.h"
#include "platform/WinApi.h"
#include "textconv/Utf8.h"

using namespace platform;

TForm4* Form4 = nullptr;

namespace {

constexpr int HeaderHeight = 24;
constexpr int Margin = 4;

} // namespace

TForm4::TForm4(TComponent* AOwner) : TForm(AOwner) {
    LoadLayout();
}

TForm4::~TForm4() {
    // Made on demand: the next program (a test's) makes its own.
    if (Form4 == this)
        Form4 = nullptr;
}

remote::Picked TForm4::Open(TextSource source) {
    if (Visible()) {
        SetForegroundWindow(Handle());
        return remote::Picked::Raised;
    }
    // It would hold the keyboard and the pointer, and the dialog would let it take neither.
    if (Application->InModalLoop())
        return remote::Picked::DialogOpen;
    const std::optional<std::string> text = SourceText(source);
    if (!text || text->empty())
        return remote::Picked::NoText;
    FSource = source;
    Fill(*text);
    PickList1->SetItemIndex(0);
    TPoint pointer;
    GetCursorPos(&pointer);
    const TPoint at =
        PlaceNearPointer(pointer, {Width(), Height()}, {Screen->Width(), Screen->Height()});
    SetBounds(at.X, at.Y, Width(), Height());
    Show();
    SetForegroundWindow(Handle());
    return remote::Picked::Opened;
}

void TForm4::Fill(const std::string& text) {
    // No text, no rows: nothing to choose.
    std::vector<PickerRow> rows =
        text.empty() ? std::vector<PickerRow>() : PickerRows(*ProgramStyles(), text);
    const int listHeight = static_cast<int>(rows.size()) * TPickList::RowHeight;
    Label1->SetCaption(text.empty() ? SourceCaption(FSource) + ": metin yok · Tab: " +
                                          SourceCaption(OtherSource(FSource))
                                    : PickerHeader(FSource, textconv::CountCharacters(text)));
    PickList1->SetRows(std::move(rows));
    PickList1->SetBounds(Margin, HeaderHeight, Width() - 2 * Margin, listHeight);
    const int height = HeaderHeight + listHeight + Margin;
    Shape1->SetBounds(0, 0, Width(), height);
    SetBounds(Left(), std::min(Top(), std::max(0, Screen->Height() - height)), Width(), height);
    Invalidate();
}

void TForm4::SwitchSource() {
    FSource = OtherSource(FSource);
    // The other source may hold nothing: the window says so and stays, for Tab to switch back.
    Fill(SourceText(FSource).value_or(std::string()));
}

void TForm4::PickList1KeyDown(const KeyEvent& key) {
    const PickerAction action = ActOnKey(key, PickList1->Rows().size(), PickList1->ItemIndex());
    switch (action.kind) {
    case PickerAction::None:
        break;
    case PickerAction::Select:
        PickList1->SetItemIndex(action.row);
        break;
    case PickerAction::Choose:
    case PickerAction::ChooseAndPaste:
        Choose(action.row, action.kind == PickerAction::ChooseAndPaste);
        break;
    case PickerAction::Close:
        Close();
        break;
    case PickerAction::SwitchSource:
        SwitchSource();
        break;
    }
}

void TForm4::PickList1Click(TObject*) {
    if (PickList1->ItemIndex() < PickList1->Rows().size())
        Choose(PickList1->ItemIndex(), false);
}

void TForm4::Choose(std::size_t row, bool paste) {
    const std::string style = PickList1->Rows().at(row).name;
    // Gone first: the window that had the focus has it back before the clipboard changes.
    Close();
    if (paste)
        ConvertAndPasteBack(style);
    else
        Convert(style);
}

void TForm4::Convert(const std::string& style) {
    if (FSource == TextSource::Selection)
        ConvertFrom(FSource, style, false);
    else
        Form1->ConvertStyle(style);
}

void TForm4::ConvertAndPasteBack(const std::string& style) {
    ConvertFrom(FSource, style, true);
}
