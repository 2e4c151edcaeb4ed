// A paint pass of the layer drawn through a QPainter, in the window's client coordinates.
// Drawing follows the pixel rules of the layouts: no antialiasing, rectangles exclude their
// right and bottom edges, lines exclude their end point.
#pragma once

#include "platform/Backend.h"

#include <QPainter>

namespace platform::qt {

class QtPainter final : public Painter {
public:
    explicit QtPainter(QPainter& painter);

    void FillRect(const TRect& r, TColor color) override;
    void FrameRect(const TRect& r, TColor color, int width) override;
    void Line(TPoint from, TPoint to, TColor color) override;
    void Text(int x, int y, std::string_view utf8, const FontSpec& font, TColor color,
              const TRect& clip, int underlineIndex) override;
    void Icon(int x, int y, int size, const IconData& icon) override;

private:
    QPainter& FPainter;
};

} // namespace platform::qt
