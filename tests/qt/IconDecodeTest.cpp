// The backend's own icon decoder against Qt's image reader: the same pictures, pixel for
// pixel, for the program's icons and for an icon of every bitmap depth.
#include "platform/qt/QtConvert.h"
#include "support/IconWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using platform::IconData;
using testing_support::MakeIco;
using testing_support::PatternEntry;

std::vector<QImage> QtReads(const IconData& data) {
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    std::vector<QImage> images;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            images.push_back(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    std::stable_sort(images.begin(), images.end(),
                     [](const QImage& a, const QImage& b) { return a.width() > b.width(); });
    return images;
}

void ExpectSamePictures(const IconData& data) {
    const std::vector<QImage> expected = QtReads(data);
    ASSERT_FALSE(expected.empty()) << "Qt's reader (qt6-image-formats' ico plugin) read nothing";
    const std::vector<QImage>& decoded = platform::qt::DecodeIcon(data);
    ASSERT_EQ(decoded.size(), expected.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        ASSERT_EQ(decoded[i].size(), expected[i].size());
        for (int y = 0; y < decoded[i].height(); ++y)
            for (int x = 0; x < decoded[i].width(); ++x)
                ASSERT_EQ(decoded[i].pixel(x, y), expected[i].pixel(x, y))
                    << "picture " << i << " at " << x << "," << y;
    }
}

IconData ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return IconData(std::istreambuf_iterator<char>(in), {});
}

TEST(IconDecode, TheProgramsIconsAsQtReadsThem) {
    ExpectSamePictures(ReadFile(ICON_DIR "/MAINICON.ico"));
    ExpectSamePictures(ReadFile(ICON_DIR "/AboutIcon.ico"));
}

TEST(IconDecode, EveryDepthAsQtReadsIt) {
    for (unsigned bits : {1u, 4u, 8u, 24u, 32u}) {
        SCOPED_TRACE(bits);
        auto entry = PatternEntry(19, 13, bits, bits);
        // Qt's reader takes 24-bit pictures as opaque and skips their mask; ours applies it,
        // as the format asks (the headless tests check that). Compare with nothing masked.
        if (bits == 24)
            entry.transparent.assign(entry.transparent.size(), false);
        ExpectSamePictures(MakeIco(entry));
    }
}

} // namespace
