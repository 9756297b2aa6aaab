// Windows .ico writer: an ICONDIR header, one ICONDIRENTRY per image and
// the images as 32-bit BMPs (BITMAPINFOHEADER with doubled height, BGRA rows
// bottom-up, then the 1-bit AND mask), which every version of Windows and
// every resource compiler accepts.

#include "artgen.h"

#include <QDataStream>
#include <QIODevice>

namespace artgen {

namespace {

// Builds the picture part of one entry. Converting to ARGB32 first undoes any premultiplied alpha,
// so the loops can write each pixel's bytes straight from its QRgb.
QByteArray bmpEntry(const QImage &source)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // Mask rows are padded to whole 32-bit words: 16 pixels take 4 bytes, 48 pixels take 8.
    const int maskStride = ((w + 31) / 32) * 4;

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(40) << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32)
      << quint32(0) << quint32(w * h * 4 + maskStride * h) << qint32(0) << qint32(0)
      << quint32(0) << quint32(0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            s << quint8(qBlue(line[x])) << quint8(qGreen(line[x])) << quint8(qRed(line[x]))
              << quint8(qAlpha(line[x]));
    }
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel owns the highest bit, so x = 10 sets 0x20 in byte 1. Partly
            // transparent pixels keep a clear bit and rely on their alpha byte.
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        }
        s.writeRawData(row.constData(), row.size());
    }
    return out;
}

} // namespace

QByteArray icoFile(const QList<QImage> &images)
{
    QList<QByteArray> entries;
    for (const QImage &img : images)
        entries.append(bmpEntry(img));

    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint16(0) << quint16(1) << quint16(images.size());
    // Picture data follows the 6-byte header and 16 bytes per image. Four images put the first at
    // 70; if that one is 16 x 16, its 1128 bytes put the second at 1198.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const QImage &img = images.at(i);
        // One byte cannot hold 256, so 0 stands for it.
        s << quint8(img.width() >= 256 ? 0 : img.width())
          << quint8(img.height() >= 256 ? 0 : img.height()) << quint8(0) << quint8(0)
          << quint16(1) << quint16(32) << quint32(entries.at(i).size()) << offset;
        offset += quint32(entries.at(i).size());
    }
    // Must run in the order of the directory loop, or the offsets point at the wrong pictures.
    for (const QByteArray &e : entries)
        s.writeRawData(e.constData(), e.size());
    return out;
}

} // namespace artgen
