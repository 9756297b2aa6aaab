#ifndef VELKARO_EXTENDEDBINREADER_H
#define VELKARO_EXTENDEDBINREADER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QDataStream>
#include <QString>

class QIODevice;

// Little-endian reader over a borrowed, open replay file (any seekable
// QIODevice). It keeps no position of its own: callers move and query the
// device's position through device().
//
// Reads never fail loudly. Bytes that lie beyond the end of the data read as
// zero, so fixed-width values come back deterministic; texts and byte blocks
// hold only the bytes that exist. A negative size reads nothing, and no read
// allocates much more than the data it actually got (64 KiB at most), whatever
// size it was asked for: sizes usually come from the file itself.
class ExtendedBinReader : public QDataStream
{
public:
    explicit ExtendedBinReader(QIODevice *device);

    qint32 readInt32();
    // Steps over one byte; the value is rarely of interest.
    char readByte();
    void readInt32Array(qint32 *out, int count);
    void readInt16Array(qint16 *out, int count);
    // `size` bytes of 8-bit text; the text ends at the first zero byte.
    QString readString(int size);
    // Forwards QDataStream::readRawData: bytes read, -1 without a device.
    int readRaw(char *out, int size);
    // `size` bytes, or those that are left.
    QByteArray readBytes(int size);

    // Overwrites 4 bytes at the device's position (the device must be open
    // for writing); the position moves on by 4.
    void writeInt32(qint32 value);

    // The text of an 8-bit text field: its bytes up to the first zero byte,
    // read as UTF-8.
    static QString fieldText(QByteArrayView bytes);

private:
    void readFully(char *out, qint64 size);
};

#endif
