/*
 * Draws the picker's rows and keeps one of them highlighted. A row's place is its index times
 * RowHeight, and Paint, RowAt and AccessibleParts must agree on that. The pointer and a screen
 * reader's press both move the highlight through SetItemIndex, which repaints and announces the
 * change, while keys are only handed to OnKeyDown.
 */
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
    // The bytes start at element 0 and element 3 holds how many there are.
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
    // The highlight keeps its index, not its style, and is pulled back to the last row when the
    // list shrinks: 7 with five new rows becomes 4. The empty list is handled apart because size()
    // - 1 would wrap round to a huge number.
    FItemIndex = FRows.empty() ? 0 : std::min(FItemIndex, FRows.size() - 1);
    Invalidate();
    // Rows anew are items anew: the highlighted one is where the focus is now.
    if (!FRows.empty() && Focused())
        AccessiblePartChanged(RowId(FItemIndex), AccessibleChange::Focus);
}

void TPickList::SetItemIndex(std::size_t index) {
    // MouseMove calls this for every move over a row, so staying on the same one must cost no
    // repaint and no announcement.
    if (index == FItemIndex)
        return;
    const std::size_t old = FItemIndex;
    FItemIndex = index;
    Invalidate();
    // Either index may be Rows().size(), meaning none, and such an index has no row whose id could
    // be announced.
    if (old < FRows.size())
        AccessiblePartChanged(RowId(old), AccessibleChange::Selection);
    if (index < FRows.size()) {
        AccessiblePartChanged(RowId(index), AccessibleChange::Selection);
        if (Focused())
            AccessiblePartChanged(RowId(index), AccessibleChange::Focus);
    }
}

std::uintptr_t TPickList::RowId(std::size_t row) const {
    // The row's own place in memory: no control and no other row has it while the rows last.
    return reinterpret_cast<std::uintptr_t>(&FRows[row]);
}

std::vector<AccessibleItem> TPickList::AccessibleParts() const {
    std::vector<AccessibleItem> items;
    items.reserve(FRows.size());
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        AccessibleItem& item = items.emplace_back();
        item.id = RowId(i);
        item.role = AccessibleRole::ListItem;
        item.name = PickerRowName(FRows[i]);
        item.description = PickerRowDescription(FRows[i]);
        const int top = static_cast<int>(i) * RowHeight;
        item.bounds = Bounds(0, top, Width(), RowHeight);
        item.enabled = Enabled();
        item.focusable = true;
        item.selected = i == FItemIndex;
        item.focused = item.selected && Focused();
    }
    return items;
}

void TPickList::AccessiblePartAction(std::uintptr_t part) {
    // The id is compared with those of the present rows and not turned back into a pointer, so one
    // that matches no row does nothing.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (RowId(i) == part) {
            // The highlight moves first, so that whoever handles the click finds the chosen row in
            // ItemIndex.
            SetItemIndex(i);
            Click();
            return;
        }
}

// Gives Rows().size() where there is no row. With rows 16 high, y = 40 is row 2; y = -1 would
// divide to 0 and pass for the first row, hence the check before it.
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
    // A press or move below the last row leaves the highlight where it was.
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
        // The key is yellow on ordinary rows but takes the black text font on the aqua highlight.
        canvas.TextOut(KeyLeft, y, KeyText(row.key), highlighted ? text : key);
        TCanvas caption = canvas.Child(CaptionLeft, 0, TextLeft - CaptionLeft - 4, Height());
        caption.TextOut(0, y, row.caption, text);
        // In a list 400 wide the sample starts at 150 and is 232 wide, so it ends at 382, and the
        // mark is drawn at 386 in the strip kept for it.
        TCanvas sample = canvas.Child(TextLeft, 0, Width() - TextLeft - MarkWidth, Height());
        sample.TextOut(0, y, row.text, text);
        if (row.readable)
            canvas.TextOut(Width() - MarkWidth + 4, y, "✓", text);
    }
}
