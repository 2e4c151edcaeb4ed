/*
 * Draws the layer's fills, frames, lines, text and icons on a QPainter that belongs to the caller
 * and must outlive this object. Colours, fonts and pictures go through the conversions of
 * QtConvert, whose caches make repeated passes cheap. Empty rectangles, empty text and icons that
 * do not decode draw nothing. Text puts the painter's state back when done, while the pen set by
 * Line and the antialiasing switched off at construction stay in force.
 */
#include "platform/qt/QtPainter.h"

#include "platform/qt/QtConvert.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::qt {

QtPainter::QtPainter(QPainter& painter) : FPainter(painter) {
    FPainter.setRenderHint(QPainter::Antialiasing, false);
}

void QtPainter::FillRect(const TRect& r, TColor color) {
    if (!r.Empty())
        FPainter.fillRect(ToQRect(r), ToQColor(color));
}

void QtPainter::FrameRect(const TRect& r, TColor color, int width) {
    if (r.Empty() || width <= 0)
        return;
    // Capped at half the size, rounded up, so no band leaves the rectangle: width 4 on a height of
    // 5 gives 3, and the top and bottom bands share the middle row.
    const int w = std::min({width, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
    FillRect({r.Left, r.Top, r.Right, r.Top + w}, color);
    FillRect({r.Left, r.Bottom - w, r.Right, r.Bottom}, color);
    FillRect({r.Left, r.Top + w, r.Left + w, r.Bottom - w}, color);
    FillRect({r.Right - w, r.Top + w, r.Right, r.Bottom - w}, color);
}

void QtPainter::Line(TPoint from, TPoint to, TColor color) {
    // Also keeps steps above zero for the divisions below.
    if (from == to)
        return;
    // Step back one pixel along the major axis so the end point stays unpainted.
    const int dx = to.X - from.X;
    const int dy = to.Y - from.Y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // From (0,0) to (4,2) there are 4 steps, so the last painted point is (3, 1.5), rounded to
    // (3,2).
    const QPoint last(from.X + static_cast<int>(std::lround(dx * double(steps - 1) / steps)),
                      from.Y + static_cast<int>(std::lround(dy * double(steps - 1) / steps)));
    FPainter.setPen(QPen(ToQColor(color), 0));
    FPainter.drawLine(QPoint(from.X, from.Y), last);
}

void QtPainter::Text(int x, int y, std::string_view utf8, const FontSpec& font, TColor color,
                     const TRect& clip, int underlineIndex) {
    if (clip.Empty() || utf8.empty())
        return;
    const QString text = ToQString(utf8);
    const QFont& qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    FPainter.save();
    // Intersecting keeps a narrower clip that the caller has already set.
    FPainter.setClipRect(ToQRect(clip), Qt::IntersectClip);
    FPainter.setFont(qfont);
    FPainter.setPen(ToQColor(color));
    // The caller's y is the top of the text, but drawText wants the baseline.
    const int baseline = y + metrics.ascent();
    FPainter.drawText(QPoint(x, baseline), text);

    if (underlineIndex >= 0) {
        // The index counts characters; find that character's span in UTF-16 units.
        qsizetype begin = 0;
        for (int i = 0; i < underlineIndex && begin < text.size(); ++i)
            begin += text.at(begin).isHighSurrogate() ? 2 : 1;
        // An index past the end underlines nothing.
        if (begin < text.size()) {
            const qsizetype length = text.at(begin).isHighSurrogate() ? 2 : 1;
            const int left = x + metrics.horizontalAdvance(text.left(begin));
            const int width = metrics.horizontalAdvance(text.mid(begin, length));
            const int lineY = baseline + std::max(1, metrics.underlinePos());
            FPainter.fillRect(QRect(left, lineY, width, std::max(1, metrics.lineWidth())),
                              ToQColor(color));
        }
    }
    FPainter.restore();
}

void QtPainter::Icon(int x, int y, int size, const IconData& icon) {
    const QImage image = IconImage(icon, size);
    if (image.isNull())
        return;
    // On a scaled screen the place of that picture takes the one for its size in the screen's
    // pixels, where the icon has a larger one.
    const qreal ratio = FPainter.device() ? FPainter.device()->devicePixelRatioF() : 1.0;
    // At ratio 1.5 a 16-pixel icon asks for 24 pixels, drawn into the same 16-pixel square.
    const QImage sharper =
        ratio > 1.0 ? IconImage(icon, static_cast<int>(std::ceil(image.width() * ratio))) : image;
    if (sharper.width() > image.width())
        FPainter.drawImage(QRect(QPoint(x, y), image.size()), sharper);
    else
        FPainter.drawImage(QPoint(x, y), image);
}

} // namespace platform::qt
