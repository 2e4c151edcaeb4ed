/*
 * Draws a horizontal bar filled in step with a progress value, with the percentage written across
 * it. SetMaxValue and SetProgress note PercentDone before storing new figures and hand it to
 * Changed, which redraws and reports the new value to accessibility only if the result differs.
 * Paint uses that same PercentDone for bar and text.
 */
#include "platform/Gauges.h"

#include "platform/BackendAccess.h"

#include <algorithm>
#include <string>

namespace platform {

TGauge::TGauge(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 100, 100);
}

// Division truncates, so 199 of 200 gives 99 and 100 appears only at the full value.
int TGauge::PercentDone() const {
    std::int64_t range = FMaxValue - FMinValue;
    // SetMaxValue can leave an empty range, which must not reach the division.
    if (range <= 0)
        return 0;
    return static_cast<int>((FProgress - FMinValue) * 100 / range);
}

void TGauge::Changed(int oldPercent) {
    if (PercentDone() == oldPercent)
        return;
    Repaint();
    AccessibleChanged(AccessibleChange::Value);
}

void TGauge::SetMaxValue(std::int64_t v) {
    if (v == FMaxValue)
        return;
    int old = PercentDone();
    FMaxValue = std::max(v, FMinValue);
    FProgress = std::min(FProgress, FMaxValue);
    Changed(old);
}

void TGauge::SetProgress(std::int64_t v) {
    v = std::clamp(v, FMinValue, FMaxValue);
    if (v == FProgress)
        return;
    int old = PercentDone();
    FProgress = v;
    Changed(old);
}

void TGauge::SetForeColor(TColor c) {
    if (c == FForeColor)
        return;
    FForeColor = c;
    Invalidate();
}

void TGauge::SetBackColor(TColor c) {
    if (c == FBackColor)
        return;
    FBackColor = c;
    Invalidate();
}

void TGauge::Paint(TCanvas& canvas) {
    TRect outer = ClientRect();
    canvas.FrameRect(outer, Color());
    TRect inner{1, 1, Width() - 1, Height() - 1};
    int filled = inner.Width() * PercentDone() / 100;
    TRect bar{inner.Left, inner.Top, inner.Left + filled, inner.Bottom};
    TRect rest{bar.Right, inner.Top, inner.Right, inner.Bottom};
    canvas.FillRect(rest, FBackColor);
    canvas.FillRect(bar, FForeColor);
    if (!FShowText)
        return;
    // The text reads in the back colour over the bar and in the fore colour beside it.
    std::string text = std::to_string(PercentDone()) + "%";
    TSize size = CurrentBackend().TextExtent(text, Font().Params());
    int x = (Width() - size.cx) / 2, y = (Height() - size.cy) / 2;
    // Both passes aim at the same pixels, each clipped to its own side, so a digit cut by the
    // bar's edge changes colour there.
    TCanvas overBar = canvas.Child(bar.Left, bar.Top, bar.Width(), bar.Height());
    overBar.TextOut(x - bar.Left, y - bar.Top, text, Font(), FBackColor);
    TCanvas overRest = canvas.Child(rest.Left, rest.Top, rest.Width(), rest.Height());
    overRest.TextOut(x - rest.Left, y - rest.Top, text, Font(), FForeColor);
}

} // namespace platform
