// Fonts, icons and the canvas that controls paint on.
#pragma once

#include "platform/Backend.h"
#include "platform/Types.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class TFont {
public:
    const std::string& Name() const { return FName; }
    int Height() const { return FHeight; }
    TColor Color() const { return FColor; }
    bool Bold() const { return FBold; }
    void SetName(std::string name);
    void SetHeight(int height);
    void SetColor(TColor color);
    void SetBold(bool bold);
    void Assign(const TFont& other);

    FontSpec Params() const { return {FName, FHeight, FBold}; }
    bool operator==(const TFont& o) const {
        return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FBold == o.FBold;
    }

    std::function<void()> OnChange;

private:
    void Changed();

    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    bool FBold = false;
};

// A picture in the ICO format. Its handle is a number the layer hands out, valid while the
// object lives.
class TIcon {
public:
    TIcon() = default;
    ~TIcon();
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    void Assign(const TIcon& other);
    void LoadFromData(const IconData& data);
    const IconData& Data() const { return FData; }
    bool Empty() const { return FData.empty(); }
    HICON Handle();

    static const IconData* FromHandle(HICON handle);

private:
    IconData FData;
    HICON FHandle = 0;
};

// Drawing in a control's client coordinates, clipped to the control.
class TCanvas {
public:
    TCanvas(Painter& painter, TPoint origin, TRect clip)
        : FPainter(painter), FOrigin(origin), FClip(clip) {}

    // A canvas for a child at (left, top) of this one, clipped to its w x h box.
    TCanvas Child(int left, int top, int width, int height) const;

    void FillRect(const TRect& r, TColor color);
    void FrameRect(const TRect& r, TColor color, int width = 1);
    void Line(int x1, int y1, int x2, int y2, TColor color);
    // Text with '&' access keys resolved when accel is true.
    void TextOut(int x, int y, std::string_view text, const TFont& font, bool accel = false);
    void TextOut(int x, int y, std::string_view text, const TFont& font, TColor color,
                 bool accel = false);
    void Draw(int x, int y, int size, const TIcon& icon);
    const TRect& ClipRect() const { return FClip; } // in client coordinates

private:
    TRect ToPainter(const TRect& r) const { return r.Offset(FOrigin.X, FOrigin.Y); }

    Painter& FPainter;
    TPoint FOrigin; // client (0,0) in painter coordinates
    TRect FClip;    // in client coordinates
};

// Splits a caption with '&' access keys into the shown text and the index of the underlined
// character ("&&" shows one '&').
struct AccelText {
    std::string text;
    int underline = -1;
    char32_t key = 0;
};
AccelText StripAccel(std::string_view caption);

} // namespace platform
