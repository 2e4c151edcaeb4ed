#include "components/PickList.h"

#include "textconv/Utf8.h"

using namespace platform;

namespace {

constexpr int KeyLeft = 6;
constexpr int CaptionLeft = 24;
constexpr int TextLeft = 150;
constexpr int MarkWidth = 18;

std::string KeyText(char32_t key) {
    if (!key)
        return {};
    const auto encoded = textconv::utf8::Encode(key);
    return std::string(reinterpret_cast<const char*>(encoded.data()), encoded[3]);
}

// A font of its own, apart from the control's: a change of it repaints nothing.
TFont Styled(const TFont& base, TColor color, bool bold) {
    TFont font;
    font.SetName(base.Name());
    font.SetHeight(base.Height());
    font.SetColor(color);
    font.SetBold(bold);
    return font;
}

} // namespace

TPickList::TPickList(TComponent* AOwner) : TWinControl(AOwner) {}

void TPickList::SetRows(std::vector<PickerRow> rows) {
    FRows = std::move(rows);
    FItemIndex = FRows.empty() ? 0 : std::min(FItemIndex, FRows.size() - 1);
    Invalidate();
}

void TPickList::SetItemIndex(std::size_t index) {
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    Invalidate();
}

std::size_t TPickList::RowAt(int y) const {
    if (y < 0)
        return FRows.size();
    const auto row = static_cast<std::size_t>(y / RowHeight);
    return row < FRows.size() ? row : FRows.size();
}

void TPickList::KeyDown(const KeyEvent& event) {
    if (OnKeyDown)
        OnKeyDown(event);
}

void TPickList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (const std::size_t row = RowAt(y); row < FRows.size())
        SetItemIndex(row);
    TWinControl::MouseDown(button, shift, x, y);
}

void TPickList::MouseMove(TShiftState shift, int x, int y) {
    if (const std::size_t row = RowAt(y); row < FRows.size())
        SetItemIndex(row);
    TWinControl::MouseMove(shift, x, y);
}

void TPickList::Paint(TCanvas& canvas) {
    canvas.FillRect(ClientRect(), Color());
    const TFont key = Styled(Font(), clYellow, true);
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        const PickerRow& row = FRows[i];
        const int top = static_cast<int>(i) * RowHeight;
        const bool highlighted = i == FItemIndex;
        const TFont text = Styled(Font(), highlighted ? clBlack : Font().Color(), false);
        if (highlighted)
            canvas.FillRect({0, top, Width(), top + RowHeight}, clAqua);
        const int y = top + 1;
        canvas.TextOut(KeyLeft, y, KeyText(row.key), highlighted ? text : key);
        TCanvas caption = canvas.Child(CaptionLeft, 0, TextLeft - CaptionLeft - 4, Height());
        caption.TextOut(0, y, row.caption, text);
        TCanvas sample = canvas.Child(TextLeft, 0, Width() - TextLeft - MarkWidth, Height());
        sample.TextOut(0, y, row.text, text);
        if (row.readable)
            canvas.TextOut(Width() - MarkWidth + 4, y, "✓", text);
    }
}
