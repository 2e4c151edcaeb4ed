/*
 * Implements labels, memos and push buttons on top of the shared control classes. A label splits
 * its caption into lines and uses the same split to size its box and to paint. A memo holds its
 * text with a selection in bytes and a character count that is computed on demand, so each change
 * of the text has to drop the count and put the selection right. A button gathers mouse, keyboard
 * and dialog keys; the key paths end in Click, while the mouse handlers shown here only track the
 * pressed look.
 */
#include "platform/StdCtrls.h"

#include "platform/Forms.h"
#include "textconv/Utf8.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(std::string caption) {
    if (caption == FCaption)
        return;
    FCaption = std::move(caption);
    AdjustBounds();
    Invalidate();
    AccessibleChanged(AccessibleChange::Text);
}

std::string TLabel::AccessibleText() const {
    return FShowAccelChar ? StripAccel(FCaption).text : FCaption;
}

void TLabel::SetAutoSize(bool v) {
    if (v == FAutoSize)
        return;
    FAutoSize = v;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment a) {
    if (a == FAlignment)
        return;
    FAlignment = a;
    Invalidate();
}

void TLabel::SetTransparent(bool v) {
    if (v == FTransparent)
        return;
    FTransparent = v;
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

namespace {

// A caption's lines, broken at CR LF, LF or CR.
std::vector<std::string_view> Lines(std::string_view text) {
    // The result has at least one line: an empty text gives one empty line, and a break at the
    // very end adds an empty last one.
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return lines;
        // CR LF counts as one break, so "a\r\nb" gives two lines and not three. At the text's last
        // character compare sees just one character, which cannot match.
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

// A dotted focus rectangle: every other pixel of r's edges.
void DrawFocusRect(TCanvas& canvas, const TRect& f, TColor color) {
    // Right and Bottom lie just outside the rectangle, hence the - 1 for the far edges.
    for (int x = f.Left; x < f.Right; x += 2) {
        canvas.FillRect({x, f.Top, x + 1, f.Top + 1}, color);
        canvas.FillRect({x, f.Bottom - 1, x + 1, f.Bottom}, color);
    }
    for (int y = f.Top; y < f.Bottom; y += 2) {
        canvas.FillRect({f.Left, y, f.Left + 1, y + 1}, color);
        canvas.FillRect({f.Right - 1, y, f.Right, y + 1}, color);
    }
}

} // namespace

void TLabel::AdjustBounds() {
    // Measuring needs the application's native side; without it the box keeps its size.
    if (!FAutoSize || !Application)
        return;
    TSize size{0, 0};
    for (std::string_view line : Lines(FCaption)) {
        // An empty line still measures as one space, so the box never collapses.
        std::string shown = FShowAccelChar ? StripAccel(std::string(line)).text : std::string(line);
        if (shown.empty())
            shown.push_back(' ');
        const TSize extent = Application->Native().TextExtent(shown, Font().Params());
        // The box is as wide as the widest line and as high as all lines together.
        size.cx = std::max(size.cx, extent.cx);
        size.cy += extent.cy;
    }
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::Paint(TCanvas& canvas) {
    if (!FTransparent)
        canvas.FillRect(ClientRect(), Color());
    int y = 0;
    for (std::string_view part : Lines(FCaption)) {
        const std::string line(part);
        std::string shown = FShowAccelChar ? StripAccel(line).text : line;
        int x = 0;
        TSize extent{0, 0};
        if (Application) {
            // An empty line is measured as a space, as in AdjustBounds, so that y still moves down
            // by a line's height.
            extent = Application->Native().TextExtent(shown.empty() ? " " : shown, Font().Params());
            // Each line is aligned on its own: in a label 100 wide, a line of 40 starts at 30 when
            // centred and at 60 when right-aligned.
            if (FAlignment != TAlignment::taLeftJustify)
                x = FAlignment == TAlignment::taCenter ? (Width() - extent.cx) / 2
                                                       : Width() - extent.cx;
        }
        if (Enabled()) {
            canvas.TextOut(x, y, line, Font(), FShowAccelChar);
        } else {
            // Disabled text is embossed: a light copy one pixel down and right, the shadow over
            // it.
            canvas.TextOut(x + 1, y + 1, line, Font(), clBtnHighlight, FShowAccelChar);
            canvas.TextOut(x, y, line, Font(), clBtnShadow, FShowAccelChar);
        }
        y += extent.cy;
    }
    if (Focused())
        DrawFocusRect(canvas, ClientRect(), Font().Color());
}

void NameByCaption(TLabel* caption, TControl* control) {
    std::string name = caption->AccessibleText();
    // Cuts the trailing spaces and colons: in "Count : " the last kept character is at 4, so the
    // cut starts at 5. When nothing else is in the name, npos + 1 wraps to 0 and the name becomes
    // empty.
    name.erase(name.find_last_not_of(" :") + 1);
    caption->SetRole(AccessibleRole::None);
    control->SetAccessibleName(std::move(name));
}

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
}

void TMemo::SetText(std::string text) {
    FText = std::move(text);
    FTextLen.reset();
    // The caret goes behind the last byte, so a following paste appends.
    FSelStart = FText.size();
    FSelLength = 0;
    Invalidate();
}

std::uint64_t TMemo::GetTextLen() const {
    // The count is kept until a change of FText resets it, so repeated calls do not scan a large
    // text again.
    if (!FTextLen)
        FTextLen = textconv::CountCharacters(FText);
    return *FTextLen;
}

void TMemo::SelectAll() {
    FSelStart = 0;
    FSelLength = FText.size();
}

void TMemo::Clear() {
    SetText({});
}

void TMemo::PasteFromClipboard() {
    std::optional<std::string> clip = Application->Native().ClipboardText();
    if (!clip)
        return;
    // Read now, since the move below may leave the clipboard string empty.
    const std::size_t size = clip->size();
    // An empty memo takes over the clipboard's buffer instead of copying it. The caret is at 0
    // then, so the step below is right for both branches.
    if (FText.empty())
        FText = std::move(*clip);
    else
        FText.replace(FSelStart, FSelLength, *clip);
    FTextLen.reset();
    // The caret ends up behind the inserted text: 4 bytes pasted over a selection that starts at
    // byte 2 leave it at 6.
    FSelStart += size;
    FSelLength = 0;
    Invalidate();
}

void TMemo::CutToClipboard() {
    if (FSelLength == 0)
        return;
    if (FSelStart == 0 && FSelLength == FText.size()) {
        // Swapping with an empty string leaves FText surely empty, which a plain move does not
        // promise. The caret needs no change, being 0 already.
        std::string whole;
        whole.swap(FText);
        FTextLen.reset();
        FSelLength = 0;
        Invalidate();
        Application->Native().SetClipboardText(std::move(whole));
        return;
    }
    // The copy must be taken before the erase below removes these bytes.
    Application->Native().SetClipboardText(FText.substr(FSelStart, FSelLength));
    FText.erase(FSelStart, FSelLength);
    FTextLen.reset();
    FSelLength = 0;
    Invalidate();
}

std::string TMemo::TakeText() {
    std::string text;
    text.swap(FText);
    // The text has already been swapped out; Clear then resets the caret, the selection and the
    // count, and has the memo redrawn.
    Clear();
    return text;
}

void TMemo::Paint(TCanvas& canvas) {
    canvas.FillRect(ClientRect(), Color());
    canvas.FrameRect(ClientRect(), clBtnShadow);
    canvas.TextOut(2, 2, FText.substr(0, FText.find_first_of("\r\n")), Font());
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::SetCaption(std::string caption) {
    if (caption == FCaption)
        return;
    FCaption = std::move(caption);
    Invalidate();
    AccessibleChanged(AccessibleChange::Name);
}

std::string TButton::AccessibleText() const {
    return StripAccel(FCaption).text;
}

void TButton::Click() {
    // The form gets its result before the inherited Click runs, so whatever that calls already
    // finds it set. A button with mrNone leaves the form's result alone.
    if (TForm* form = ParentForm(); form && FModalResult != mrNone)
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::KeyDown(const KeyEvent& event) {
    if (event.key == Key::Enter || event.key == Key::Space)
        Click();
}

bool TButton::DialogKey(Key key) {
    // Any key but Enter is tested against the cancel flag, so a caller must pass only Enter or
    // Escape. False tells it that this button did not take the key.
    if (!(key == Key::Enter ? FDefault : FCancel))
        return false;
    Click();
    return true;
}

bool TButton::DialogChar(char32_t key) {
    AccelText a = StripAccel(FCaption);
    if (a.key == 0 || !Enabled() || !Visible())
        return false;
    // Only the caption's key is folded to lower case, 'S' (83) becoming 's' (115); the caller must
    // pass letters from A to Z in lower case. A key outside that range has to match exactly.
    char32_t k = a.key;
    if (k >= 'A' && k <= 'Z')
        k += 32;
    if (k != key)
        return false;
    // The button becomes the active control before its click, as the click may act on the form.
    if (TForm* form = ParentForm())
        form->SetActiveControl(this);
    Click();
    return true;
}

void TButton::SetDown(bool down) {
    // MouseMove calls this for each movement, so only a real change may cause a repaint.
    if (down == FDown)
        return;
    FDown = down;
    Repaint();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        FTracking = true;
        SetDown(true);
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
    // While a press that began on this button lasts, the button pops up when the pointer leaves it
    // and sinks again when it returns.
    if (FTracking)
        SetDown(ClientRect().Contains({x, y}));
    TWinControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        FTracking = false;
        SetDown(false);
    }
    TWinControl::MouseUp(button, shift, x, y);
}

void TButton::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    bool focused = ParentForm() && ParentForm()->ActiveControl() == this;
    canvas.FillRect(r, clBtnFace);
    if (focused) {
        canvas.FrameRect(r, clBlack);
        // The black frame takes one pixel on each side, so the edges below are drawn inside it.
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    if (FDown) {
        canvas.FrameRect(r, clBtnShadow);
    } else {
        // A raised edge: light at the top and left, dark at the bottom and right, with a softer
        // shadow one pixel further in. The dark lines come after the light ones and win the shared
        // corners.
        canvas.Line(r.Left, r.Top, r.Right - 1, r.Top, clBtnHighlight);
        canvas.Line(r.Left, r.Top, r.Left, r.Bottom - 1, clBtnHighlight);
        canvas.Line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, cl3DDkShadow);
        canvas.Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom, cl3DDkShadow);
        canvas.Line(r.Left + 1, r.Bottom - 2, r.Right - 1, r.Bottom - 2, clBtnShadow);
        canvas.Line(r.Right - 2, r.Top + 1, r.Right - 2, r.Bottom - 1, clBtnShadow);
    }
    AccelText a = StripAccel(FCaption);
    // Measured without the accelerator mark, though the caption is drawn from FCaption with it;
    // counting the mark would put the text off centre.
    TSize size = Application->Native().TextExtent(a.text, Font().Params());
    int shift = FDown ? 1 : 0;
    // In a button 75 wide, a text of 31 starts at 22, and at 23 while pressed.
    canvas.TextOut((Width() - size.cx) / 2 + shift, (Height() - size.cy) / 2 + shift, FCaption,
                   Font(), clBtnText, true);
    if (focused)
        DrawFocusRect(canvas, {4, 4, Width() - 4, Height() - 4}, clBlack);
}

} // namespace platform
