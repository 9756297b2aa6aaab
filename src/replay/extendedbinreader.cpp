#include "replay/extendedbinreader.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

ExtendedBinReader::ExtendedBinReader(QIODevice *device)
    : QDataStream(device)
{
}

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
    QByteArray bytes = readBytes(size);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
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
    // Read in pieces so that a size far beyond the data costs no more memory
    // than the data that is there.
    char piece[4096];
    qint64 wanted = size;
    while (wanted > 0) {
        const qint64 ask = qMin<qint64>(wanted, sizeof piece);
        const qint64 got = dev->read(piece, ask);
        if (got <= 0)
            break;
        result.append(piece, got);
        wanted -= got;
        if (got < ask)
            break;
    }
    return result;
}

void ExtendedBinReader::writeInt32(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    if (QIODevice *dev = device())
        dev->write(bytes, sizeof bytes);
}
