// Shapes, panels, bevels and images.
#pragma once

#include "platform/Controls.h"

#include <string>

namespace platform {

// A filled rectangle with a frame over the fill.
class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor c);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor c);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int w);

    void Paint(TCanvas& canvas) override;

private:
    TColor FBrushColor = clWhite;
    TColor FPenColor = clBlack;
    // Zero or less draws no frame.
    int FPenWidth = 1;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A container with a filled background, an optional 3D edge and a centred caption. It has no
// accessible role by default, so assistive technologies are given its children in its place.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut b);
    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption);

    void Paint(TCanvas& canvas) override;

private:
    // bvNone leaves the fill without an edge.
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    std::string FCaption;
};

enum class TBevelShape { bsBox };
enum class TBevelStyle { bsLowered, bsRaised };

// A 3D edge without a fill, so it can frame controls created before it without covering them.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return TBevelShape::bsBox; }
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle s);

    void Paint(TCanvas& canvas) override;

private:
    // Lowered puts the shadow colour at the top left; raised swaps the two colours.
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};

// Shows an icon at the top left, scaled to the shorter side; an empty picture draws nothing.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);

    TIcon& Picture() { return FPicture; }
    // Loads the icon and asks for a repaint, which access through Picture() does not do by itself.
    void SetPicture(const IconData& data);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v) { FAutoSize = v; }

    void Paint(TCanvas& canvas) override;

private:
    TIcon FPicture;
    bool FAutoSize = false;
};

// Draws a one-pixel 3D edge: top-left in one colour, bottom-right in the other.
void DrawEdge3D(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight);

} // namespace platform
