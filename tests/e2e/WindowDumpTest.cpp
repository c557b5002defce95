/*
 * Builds window dumps byte by byte in memory and checks that imageFromWindowDump turns them back
 * into the picture they were made from, so the decoder is tested without an X server. One 4 by 2
 * picture is written in four layouts and compared pixel by pixel. Two more dumps state lines too
 * short for their pixels and must give a null image.
 */
#include "XSession.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// An xwd dump of a picture: its pixels' bits, its lines' length in
// bytes, the visual's class (4 true colour, 5 direct colour) and, for a
// direct-colour visual, a colour map that inverts every channel.
QByteArray windowDump(const std::vector<QRgb>& picture, int width, quint32 bitsPerPixel, quint32 bytesPerLine,
                      quint32 visualClass)
{
    const int height = int(picture.size()) / width;
    const QByteArray name("w\0", 2);
    const quint32 colours = visualClass == 5 ? 256 : 0;
    // The first field counts the 25 fields and the name, 100 + 2 = 102 bytes; the decoder finds
    // the colour map and the pixels from it.
    const quint32 fields[25] = {100 + quint32(name.size()), 7, 2, 24, quint32(width), quint32(height), 0,
                                0 /* least significant byte first */, 32, 0, 32, bitsPerPixel, bytesPerLine,
                                visualClass, 0xff0000, 0xff00, 0xff, 8, 256, colours, quint32(width), quint32(height),
                                0, 0, 0};
    QByteArray dump;
    for (quint32 field : fields) {
        char bytes[4];
        qToBigEndian(field, bytes);
        dump.append(bytes, 4);
    }
    dump += name;
    for (quint32 index = 0; index < colours; ++index) {
        char entry[12] = {};
        qToBigEndian(index, entry);
        // Map values have 16 bits and the decoder keeps the upper 8: entry 10 holds 245 << 8 and
        // reads as 245.
        const quint16 inverted = quint16((255 - index) << 8);
        for (int channel = 0; channel < 3; ++channel)
            qToBigEndian(inverted, entry + 4 + channel * 2);
        dump.append(entry, 12);
    }
    for (int y = 0; y < height; ++y) {
        // The filler stays in the padding after 3-byte pixels, so a decoder that took the pixel
        // size from the line length would read wrong colours.
        QByteArray line(qsizetype(bytesPerLine), '\x55');
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture[std::size_t(y * width + x)] & 0xffffff;
            char bytes[4];
            qToLittleEndian(pixel, bytes);
            line.replace(x * int(bitsPerPixel / 8), int(bitsPerPixel / 8), bytes, int(bitsPerPixel / 8));
        }
        dump += line;
    }
    return dump;
}

TEST(WindowDump, PixelsOfEveryLayoutXwdWritesReadAsThePicture)
{
    // Four pixels a line: 3-byte pixels fill 12 bytes, 4-byte ones 16.
    const std::vector<QRgb> picture = {qRgb(255, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 150), qRgb(1, 2, 3),
                                       qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(90, 80, 70)};
    struct Case {
        const char* name;
        quint32 bitsPerPixel;
        quint32 bytesPerLine;
        quint32 visualClass;
    };
    const Case cases[] = {
        {"4-byte pixels", 32, 16, 4},
        {"3-byte pixels", 24, 12, 4},
        {"3-byte pixels in lines as long as 4-byte ones", 24, 16, 4},
        {"3-byte pixels of a direct-colour map in lines as long as 4-byte ones", 24, 16, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool direct = c.visualClass == 5;
        const QImage image = imageFromWindowDump(windowDump(picture, 4, c.bitsPerPixel, c.bytesPerLine, c.visualClass));
        ASSERT_EQ(image.size(), QSize(4, 2));
        for (int i = 0; i < 8; ++i) {
            const QRgb expected = picture[std::size_t(i)];
            // Through the inverting map (1, 2, 3) must come out as (254, 253, 252).
            const QRgb shown = direct ? qRgb(255 - qRed(expected), 255 - qGreen(expected), 255 - qBlue(expected))
                                      : expected;
            EXPECT_EQ(image.pixel(i % 4, i / 4), shown) << "pixel " << i;
        }
    }
    // Lines too short for their pixels are no picture.
    EXPECT_TRUE(imageFromWindowDump(windowDump(picture, 4, 32, 12, 4)).isNull());
    // Four pixels of 3 bytes need 12 bytes but the header states 8; above, 16 are needed and 12
    // stated.
    EXPECT_TRUE(imageFromWindowDump(windowDump(picture, 4, 24, 8, 4)).isNull());
}

} // namespace
