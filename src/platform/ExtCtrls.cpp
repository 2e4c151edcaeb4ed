/*
 * Draws simple decorative controls with plain rectangles, a shared edge routine, text and icons.
 * Setters that affect the look invalidate the control, and the new state appears when the form
 * next calls Paint.
 */
#include "platform/ExtCtrls.h"

#include "platform/BackendAccess.h"

namespace platform {

// The top and left strips stop one pixel short, so the top-right and bottom-left corners belong to
// the second colour. In a 10 by 10 rectangle the top strip covers columns 0 to 8 and the bottom
// strip 0 to 9.
void DrawEdge3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight) {
    canvas.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1}, topLeft);
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1}, topLeft);
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottomRight);
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, bottomRight);
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 65);
}

void TShape::SetBrushColor(TColor c) {
    if (c == FBrushColor)
        return;
    FBrushColor = c;
    Invalidate();
}

void TShape::SetPenColor(TColor c) {
    if (c == FPenColor)
        return;
    FPenColor = c;
    Invalidate();
}

void TShape::SetPenWidth(int w) {
    if (w == FPenWidth)
        return;
    FPenWidth = w;
    Invalidate();
}

// The frame is drawn over the fill, so it must come second.
void TShape::Paint(TCanvas& canvas) {
    canvas.FillRect(ClientRect(), FBrushColor);
    if (FPenWidth > 0)
        canvas.FrameRect(ClientRect(), FPenColor, FPenWidth);
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    // An explicit colour with inheritance off: SetParent would otherwise replace it with the
    // parent's colour.
    SetColor(clBtnFace);
    SetParentColor(false);
}

void TPanel::SetBevelOuter(TBevelCut b) {
    if (b == FBevelOuter)
        return;
    FBevelOuter = b;
    Invalidate();
}

void TPanel::SetCaption(std::string caption) {
    if (caption == FCaption)
        return;
    FCaption = std::move(caption);
    Invalidate();
}

void TPanel::Paint(TCanvas& canvas) {
    canvas.FillRect(ClientRect(), Color());
    if (FBevelOuter == TBevelCut::bvLowered)
        DrawEdge3D(canvas, ClientRect(), clBtnShadow, clBtnHighlight);
    else if (FBevelOuter == TBevelCut::bvRaised)
        DrawEdge3D(canvas, ClientRect(), clBtnHighlight, clBtnShadow);
    if (!FCaption.empty()) {
        // Centres the caption by its measured size: 45 pixels of text in a width of 185 start at
        // 70. Text wider than the panel gets a negative start and overhangs both sides equally,
        // give or take a pixel.
        TSize size = CurrentBackend().TextExtent(FCaption, Font().Params());
        canvas.TextOut((Width() - size.cx) / 2, (Height() - size.cy) / 2, FCaption, Font());
    }
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetStyle(TBevelStyle s) {
    if (s == FStyle)
        return;
    FStyle = s;
    Invalidate();
}

// Only the edge is drawn; the interior keeps what was painted beneath.
void TBevel::Paint(TCanvas& canvas) {
    if (FStyle == TBevelStyle::bsLowered)
        DrawEdge3D(canvas, ClientRect(), clBtnShadow, clBtnHighlight);
    else
        DrawEdge3D(canvas, ClientRect(), clBtnHighlight, clBtnShadow);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 105, 105);
}

void TImage::SetPicture(const IconData& data) {
    FPicture.LoadFromData(data);
    Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
    // The icon is a square as large as the shorter side, at the top left: in 105 by 40 it is drawn
    // at 40.
    if (!FPicture.Empty())
        canvas.Draw(0, 0, std::min(Width(), Height()), FPicture);
}

} // namespace platform
