// The picker's list: one row for each style, its key, its caption, the text in that style and,
// where a screen reader reads that text as the plain one, a mark. The highlighted row follows
// the pointer; a click chooses it. Keys go to the form, which knows what they mean.
#pragma once

#include "PickerRows.h"
#include "platform/Controls.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class TPickList : public platform::TWinControl {
public:
    explicit TPickList(platform::TComponent* AOwner);

    static constexpr int RowHeight = 16;

    const std::vector<PickerRow>& Rows() const { return FRows; }
    void SetRows(std::vector<PickerRow> rows);
    // The highlighted row; Rows().size() for none.
    std::size_t ItemIndex() const { return FItemIndex; }
    void SetItemIndex(std::size_t index);

    std::function<void(const platform::KeyEvent&)> OnKeyDown;

    bool CanFocus() const override { return true; }
    // Enter and Escape mean choose and close here, not a default or cancel button.
    bool OwnsDialogKeys() const override { return true; }
    // Tab switches the picker's source, there being no other control to go to.
    bool OwnsTab() const override { return true; }
    void KeyDown(const platform::KeyEvent& event) override;
    void MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                   int y) override;
    void MouseMove(platform::TShiftState shift, int x, int y) override;
    void Paint(platform::TCanvas& canvas) override;

    // Screen readers read each row as an item of the list, the highlighted one selected; a
    // press on one chooses it as a click does.
    std::vector<platform::AccessibleItem> AccessibleParts() const override;
    void AccessiblePartAction(std::uintptr_t part) override;

protected:
    platform::AccessibleRole DefaultRole() const override { return platform::AccessibleRole::List; }

private:
    std::uintptr_t RowId(std::size_t row) const;

    std::size_t RowAt(int y) const;

    std::vector<PickerRow> FRows;
    std::size_t FItemIndex = 0;
};
