// Conversions between the layer's plain values and Qt's: colours, rectangles, text, fonts and
// ICO pictures. Fonts and decoded pictures are cached, so painters may ask on every pass.
#pragma once

#include "platform/Backend.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace platform::qt {

QColor ToQColor(TColor color);

inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect ToTRect(const QRect& r) {
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Bytes that should be UTF-8 as text: kept as they are when they are, else decoded as Qt
// decodes them, each invalid sequence a replacement character.
std::string Utf8Text(std::string bytes);

// Text as the layer stores it breaks lines with a lone carriage return or CR LF; Qt wants LF.
QString ToDisplayText(std::string_view utf8);

// "MS Sans Serif" and any family that is not installed become Liberation Sans (DejaVu Sans
// without it) of the same pixel height, so layouts keep their sizes.
const QFont& ToQFont(const FontSpec& params);

// Every image of an ICO file, largest first; empty when the bytes do not decode.
const std::vector<QImage>& DecodeIcon(const IconData& data);
// The image of the given size, or the nearest larger one scaled down.
QImage IconImage(const IconData& data, int size);
QIcon ToQIcon(const IconData& data);

} // namespace platform::qt
