#include "platform/qt/QtConvert.h"

#include "platform/IconFile.h"
#include "textconv/Utf8.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QHash>
#include <QPixmap>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace platform::qt {

QColor ToQColor(TColor color) {
    const std::uint32_t rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

std::string Utf8Text(std::string bytes) {
    if (textconv::IsValidUtf8(bytes))
        return bytes;
    return ToQString(bytes).toStdString();
}

QString ToDisplayText(std::string_view utf8) {
    QString text = ToQString(utf8);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

namespace {

// The layouts were drawn with an 8-point bitmap sans; Liberation Sans at the same pixel height
// has nearly the same advance widths (a space of 3 px, ">" of 6 px), so texts keep to the boxes
// they were laid out in. The DejaVu faces are wider fallbacks. Chosen once: each look-up asks
// the font configuration.
const QString& LayoutFamily() {
    static const QString family = [] {
        for (const char* candidate : {"Liberation Sans", "DejaVu Sans Condensed"})
            if (QFontDatabase::hasFamily(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

} // namespace

const QFont& ToQFont(const FontSpec& params) {
    static std::map<std::tuple<std::string, int, bool>, QFont> cache;
    auto key = std::make_tuple(params.name, params.height, params.bold);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    QString family = ToQString(params.name);
    if (family.isEmpty() || family == QLatin1String("MS Sans Serif") ||
        !QFontDatabase::hasFamily(family))
        family = LayoutFamily();
    QFont font(family);
    font.setPixelSize(std::max(1, std::abs(params.height)));
    font.setBold(params.bold);
    // Full hinting snaps stems to the pixel grid, which keeps 11 px text as crisp as the
    // bitmap font the layouts were drawn with.
    font.setHintingPreference(QFont::PreferFullHinting);
    // Laid out by advance widths, like the bitmap font, so no kerning; and the layouts' texts
    // need no shaping (Turkish letters are single characters). Without it the first text
    // drawn brought in the shaping engine: some 0.7 MB of memory and 1 ms at start.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferMatch | QFont::PreferNoShaping));
    return cache.emplace(std::move(key), font).first->second;
}

const std::vector<QImage>& DecodeIcon(const IconData& data) {
    static QHash<QByteArray, std::vector<QImage>> cache;
    const QByteArray probe = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                     static_cast<qsizetype>(data.size()));
    auto it = cache.find(probe);
    if (it != cache.end())
        return *it;

    QByteArray bytes(probe.constData(), probe.size()); // the cache outlives the caller's bytes
    // Our own decoder: Qt's goes through its image format plugins, whose loading alone took
    // a good share of the time to the first window.
    std::vector<QImage> images;
    for (const IconPicture& picture : DecodeIconFile(data)) {
        QImage image;
        if (!picture.png.empty()) {
            image =
                QImage::fromData(picture.png.data(), static_cast<int>(picture.png.size()), "PNG");
        } else {
            image = QImage(picture.width, picture.height, QImage::Format_ARGB32);
            for (int y = 0; y < picture.height; ++y)
                std::copy_n(picture.argb.data() + static_cast<std::size_t>(y) * picture.width,
                            picture.width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
        }
        if (!image.isNull())
            images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const QImage& a, const QImage& b) { return a.width() > b.width(); });
    return *cache.insert(bytes, images); // QHash copies; the images share their pixels
}

QImage IconImage(const IconData& data, int size) {
    const auto& images = DecodeIcon(data);
    if (images.empty())
        return {};
    const QImage* best = &images.front();
    for (const QImage& image : images) {
        if (image.width() >= size)
            best = &image;
    }
    if (best->width() == size && best->height() == size)
        return *best;
    return best->scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QIcon ToQIcon(const IconData& data) {
    QIcon icon;
    for (const QImage& image : DecodeIcon(data))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace platform::qt
