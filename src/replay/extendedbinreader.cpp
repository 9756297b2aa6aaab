/*
 * Reads little-endian numbers, raw bytes and text fields from a device, mostly by calling the
 * device directly rather than through QDataStream's own operators. Fixed-size reads go through
 * readFully(), which turns missing data into zeros, so callers get no sign of a short read;
 * readBytes() instead returns a shorter array.
 */
#include "replay/extendedbinreader.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

ExtendedBinReader::ExtendedBinReader(QIODevice *device)
    : QDataStream(device)
{
}

// A failed read returns -1, counted here as 0 bytes. With 0A 01 left, a 4-byte read yields 0A 01
// 00 00, which readInt32() returns as 266.
void ExtendedBinReader::readFully(char *out, qint64 size)
{
    qint64 got = 0;
    QIODevice *dev = device();
    if (dev && dev->isReadable())
        got = qMax<qint64>(dev->read(out, size), 0);
    if (got < size)
        std::memset(out + got, 0, size_t(size - got));
}

qint32 ExtendedBinReader::readInt32()
{
    char bytes[4];
    readFully(bytes, sizeof bytes);
    return qFromLittleEndian<qint32>(bytes);
}

char ExtendedBinReader::readByte()
{
    char byte;
    readFully(&byte, 1);
    return byte;
}

void ExtendedBinReader::readInt32Array(qint32 *out, int count)
{
    if (count <= 0)
        return;
    // Widened before multiplying, since the byte count of a large array can exceed an int.
    readFully(reinterpret_cast<char *>(out), qint64(count) * 4);
    qFromLittleEndian<qint32>(out, count, out);
}

void ExtendedBinReader::readInt16Array(qint16 *out, int count)
{
    if (count <= 0)
        return;
    readFully(reinterpret_cast<char *>(out), qint64(count) * 2);
    qFromLittleEndian<qint16>(out, count, out);
}

QString ExtendedBinReader::readString(int size)
{
    return fieldText(readBytes(size));
}

QString ExtendedBinReader::fieldText(QByteArrayView bytes)
{
    // "ab\0cd" gives "ab"; a field filled to its end has no zero and is taken whole.
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.first(zero) : bytes);
}

int ExtendedBinReader::readRaw(char *out, int size)
{
    if (size < 0)
        return -1;
    return readRawData(out, size);
}

QByteArray ExtendedBinReader::readBytes(int size)
{
    QByteArray result;
    QIODevice *dev = device();
    if (size <= 0 || !dev || !dev->isReadable())
        return result;
    // Read in pieces, so that a size far beyond the data costs no more memory
    // than the data that is there and one piece.
    constexpr qint64 piece = 64 * 1024;
    qint64 got = 0;
    while (got < size) {
        const qint64 ask = qMin<qint64>(size - got, piece);
        result.resize(got + ask);
        const qint64 n = dev->read(result.data() + got, ask);
        got += qMax<qint64>(n, 0);
        // Asked for 100000 bytes with 70000 there, the second piece gets 4464 of 34464 and the
        // loop ends; the resize below trims the unused tail.
        if (n < ask)
            break;
    }
    result.resize(got);
    return result;
}

void ExtendedBinReader::writeInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    if (QIODevice *dev = device())
        dev->write(bytes, sizeof bytes);
}
