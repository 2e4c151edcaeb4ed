/*
 * Draws a bevelled push button with a centred caption. A left press on an enabled button sets
 * FDown and the release clears it, each repainting; Paint picks the bevel's colours from that
 * flag.
 */
#include "platform/Buttons.h"

#include "platform/BackendAccess.h"

namespace platform {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetCaption(std::string caption) {
    if (caption == FCaption)
        return;
    FCaption = std::move(caption);
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft && Enabled()) {
        FDown = true;
        Repaint();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Tests FDown, not Enabled(), so a button disabled while held still comes up.
    if (button == TMouseButton::mbLeft && FDown) {
        FDown = false;
        Repaint();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    canvas.FillRect(r, clBtnFace);
    TColor tl = FDown ? clBtnShadow : clBtnHighlight;
    TColor br = FDown ? clBtnHighlight : clBtnShadow;
    canvas.Line(r.Left, r.Top, r.Right, r.Top, tl);
    canvas.Line(r.Left, r.Top, r.Left, r.Bottom, tl);
    // One less than Bottom and Right keeps these edges inside: at 23 by 22 they lie at y = 21 and
    // x = 22.
    canvas.Line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, br);
    canvas.Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom, br);
    AccelText a = StripAccel(FCaption);
    TSize size = CurrentBackend().TextExtent(a.text, Font().Params());
    // Text 9 wide on a 23 wide button starts at x = 7.
    canvas.TextOut((Width() - size.cx) / 2, (Height() - size.cy) / 2, FCaption, Font(),
                   Enabled() ? Font().Color() : clGrayText, true);
}

} // namespace platform
