// Labels, multi-line edit boxes and push buttons.
#pragma once

#include "platform/Controls.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption);
    // A caption may hold line breaks (CR LF, LF or CR): each line is drawn below the one before.
    // An auto-sized label fits its box to its text from its left edge.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);

    void Paint(TCanvas& canvas) override;
    bool CapturesMouse() const override { return true; }
    std::string AccessibleText() const override;

protected:
    void FontChanged() override;
    AccessibleRole DefaultRole() const override { return AccessibleRole::Label; }
    void ParentChanged() override { AdjustBounds(); }

private:
    void AdjustBounds();

    std::string FCaption;
    bool FAutoSize = true;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    bool FTransparent = false;
    bool FShowAccelChar = true;
};

// A label that introduces a control drawn beside it ("Toplam Harf : " before a count) is read
// as that control's name, and not on its own.
void NameByCaption(TLabel* caption, TControl* control);

// A multi-line edit box that reaches the clipboard. Its length counts characters.
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);

    const std::string& Text() const { return FText; }
    void SetText(std::string text);
    std::uint64_t GetTextLen() const;
    void SelectAll();
    void Clear();
    // Inserts the clipboard's text at the caret, in place of the selection; a clipboard
    // without text inserts nothing.
    void PasteFromClipboard();
    // Moves a selection that is not empty to the clipboard, taking it out of the text; an empty
    // one leaves both alone. A whole text goes to the clipboard as it is, without a copy.
    void CutToClipboard();
    // The text, which leaves the memo empty: a large one changes hands without a copy.
    std::string TakeText();

    void Paint(TCanvas& canvas) override;

private:
    std::string FText;
    mutable std::optional<std::uint64_t> FTextLen; // counted once for each text
    std::size_t FSelStart = 0;                     // bytes
    std::size_t FSelLength = 0;
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult r) { FModalResult = r; }
    bool Default() const { return FDefault; }
    void SetDefault(bool v) { FDefault = v; }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }

    void Click() override;
    bool CanFocus() const override { return true; }
    void KeyDown(const KeyEvent& event) override;
    bool DialogChar(char32_t key) override;
    // Return is a focused button's own click; else the default button's, and Escape the
    // cancel button's.
    bool OwnsDialogKeys() const override { return true; }
    bool DialogKey(Key key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool ClicksOnDoublePress() const override { return true; }
    void Paint(TCanvas& canvas) override;
    std::string AccessibleText() const override;

protected:
    AccessibleRole DefaultRole() const override { return AccessibleRole::Button; }

private:
    void SetDown(bool down);

    std::string FCaption;
    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
    bool FTracking = false;
    bool FDown = false;
};

} // namespace platform
