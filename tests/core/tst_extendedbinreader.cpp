/*
 * Exercises a binary reader that sits on a QIODevice: little-endian integers, sized strings, raw
 * bytes, and an integer overwritten in place. The table-driven tests open a QBuffer over a few
 * literal bytes, make one read, then compare the result and the device position, since the
 * position decides where the next field starts. The other tests chain several calls on one device,
 * so their order matters. Short input and zero or negative sizes are expected to give zeros or
 * shortened or empty results.
 */
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "replay/extendedbinreader.h"

// Qt Test pairs a slot with the one of the same name plus "_data", so the two have to be renamed
// together.
class TestExtendedBinReader : public QObject
{
    Q_OBJECT

private slots:
    void readInt32_data();
    void readInt32();
    void readString_data();
    void readString();
    void readBytesStopsAtTheEnd_data();
    void readBytesStopsAtTheEnd();
    void arrays();
    void readRawForwardsTheDeviceCount();
    void withoutDevice();
    void writeInt32OverwritesInPlace();
    void writeInt32AfterBufferedReads();
    void setDeviceLeavesTheFirstDeviceAlone();
};

void TestExtendedBinReader::readInt32_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint64>("posAfter");

    QTest::newRow("0x12345678") << QByteArray::fromHex("78563412") << qint32(0x12345678) << qint64(4);
    QTest::newRow("minus one") << QByteArray::fromHex("ffffffff") << qint32(-1) << qint64(4);
    QTest::newRow("ten") << QByteArray::fromHex("0a000000") << qint32(10) << qint64(4);
    // The lowest byte comes first, so the 0x80 at the end lands in the top byte and sets the sign
    // bit.
    QTest::newRow("smallest") << QByteArray::fromHex("00000080") << qint32(INT_MIN) << qint64(4);
    QTest::newRow("only the first byte of more") << QByteArray::fromHex("0a00000099") << qint32(10) << qint64(4);
    // Missing bytes read as zero.
    QTest::newRow("two bytes left") << QByteArray::fromHex("3412") << qint32(0x1234) << qint64(2);
    QTest::newRow("nothing left") << QByteArray() << qint32(0) << qint64(0);
}

void TestExtendedBinReader::readInt32()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint32, value);
    QFETCH(qint64, posAfter);

    // QBuffer works on the array it is given a pointer to, so the array has to outlive it.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    ExtendedBinReader reader(&buffer);
    QCOMPARE(reader.readInt32(), value);
    QCOMPARE(buffer.pos(), posAfter);
}

void TestExtendedBinReader::readString_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("posAfter");

    QTest::newRow("tag") << QByteArray("GameInfoXYZ") << 8 << QStringLiteral("GameInfo") << qint64(8);
    // The text ends at the zero, yet all four bytes are consumed: a field of fixed width has to
    // leave the position at the field behind it.
    QTest::newRow("zero inside") << QByteArray::fromHex("61620063") << 4 << QStringLiteral("ab") << qint64(4);
    QTest::newRow("zero first") << QByteArray::fromHex("00616263") << 4 << QString() << qint64(4);
    QTest::newRow("size 0") << QByteArray("abc") << 0 << QString() << qint64(0);
    QTest::newRow("negative size") << QByteArray("abc") << -1 << QString() << qint64(0);
    QTest::newRow("past the end") << QByteArray("abc") << 100 << QStringLiteral("abc") << qint64(3);
    // The size is a limit, not a promise: with INT_MAX asked for and three bytes there, the result
    // is those three, and arithmetic on the size must not overflow.
    QTest::newRow("largest size") << QByteArray("abc") << INT_MAX << QStringLiteral("abc") << qint64(3);
    // The size counts bytes, not characters: five Cyrillic letters take two bytes each in UTF-8,
    // hence 10.
    QTest::newRow("UTF-8") << QStringLiteral("Карта").toUtf8() << 10 << QStringLiteral("Карта") << qint64(10);
}

void TestExtendedBinReader::readString()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, size);
    QFETCH(QString, text);
    QFETCH(qint64, posAfter);

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    ExtendedBinReader reader(&buffer);
    QCOMPARE(reader.readString(size), text);
    QCOMPARE(buffer.pos(), posAfter);
}

void TestExtendedBinReader::readBytesStopsAtTheEnd_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("result");

    // The length is given because of the zero in the middle; without it the array would end after
    // the first byte. Unlike readString, readBytes has to keep that zero.
    const QByteArray data("\x01\x00\x02", 3);
    QTest::newRow("inside") << 2 << data.left(2);
    QTest::newRow("exactly") << 3 << data;
    QTest::newRow("one past") << 4 << data;
    QTest::newRow("largest") << INT_MAX << data;
    QTest::newRow("zero") << 0 << QByteArray();
    QTest::newRow("negative") << -5 << QByteArray();
}

void TestExtendedBinReader::readBytesStopsAtTheEnd()
{
    QFETCH(int, size);
    QFETCH(QByteArray, result);

    QByteArray data("\x01\x00\x02", 3);
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    ExtendedBinReader reader(&buffer);
    QCOMPARE(reader.readBytes(size), result);
    QCOMPARE(buffer.pos(), qint64(result.size()));
}

void TestExtendedBinReader::arrays()
{
    QByteArray data;
    for (int i = 0; i < 40; ++i)
        data.append(char(i + 1));
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    ExtendedBinReader reader(&buffer);

    qint16 shorts[6];
    reader.readInt16Array(shorts, 6);
    QCOMPARE(buffer.pos(), qint64(12));
    // The data counts up from 1, so the first two bytes are 01 02 and, low byte first, read as
    // 0x0201. The sixth value comes from bytes 0b 0c.
    QCOMPARE(shorts[0], qint16(0x0201));
    QCOMPARE(shorts[5], qint16(0x0c0b));

    qint32 ints[8];
    // Counts of zero and below must neither move the position nor touch the array, which is still
    // uninitialised here.
    reader.readInt32Array(ints, 0);
    reader.readInt32Array(ints, -3);
    QCOMPARE(buffer.pos(), qint64(12));
    // 28 bytes are left for the 32 asked for: the last value reads as zero.
    ints[7] = -1;
    reader.readInt32Array(ints, 8);
    QCOMPARE(buffer.pos(), qint64(40));
    QCOMPARE(ints[0], qint32(0x100f0e0d));
    QCOMPARE(ints[6], qint32(0x28272625));
    QCOMPARE(ints[7], qint32(0));

    // At the end a byte reads as zero too, so the value alone cannot tell the end from a stored
    // zero.
    QCOMPARE(reader.readByte(), '\0');
}

void TestExtendedBinReader::readRawForwardsTheDeviceCount()
{
    QByteArray data("abcdef");
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    ExtendedBinReader reader(&buffer);
    char out[8] = {};
    QCOMPARE(reader.readRaw(out, 4), 4);
    QCOMPARE(QByteArray(out, 4), QByteArray("abcd"));
    // Two of the six bytes are left, so the count is 2. At the end it is 0, which differs from the
    // -1 given without a device.
    QCOMPARE(reader.readRaw(out, 8), 2);
    QCOMPARE(reader.readRaw(out, 8), 0);
}

void TestExtendedBinReader::withoutDevice()
{
    ExtendedBinReader reader(nullptr);
    char out[4];
    // Filled with 7 so that the zero checked below proves the array was written even though there
    // is nothing to read from.
    qint32 ints[2] = { 7, 7 };
    QCOMPARE(reader.readInt32(), 0);
    QCOMPARE(reader.readString(8), QString());
    QCOMPARE(reader.readBytes(8), QByteArray());
    QCOMPARE(reader.readRaw(out, 4), -1);
    reader.readInt32Array(ints, 2);
    QCOMPARE(ints[1], 0);
    // Nothing to compare: the call just has to return without touching a device.
    reader.writeInt32(1);
}

void TestExtendedBinReader::writeInt32OverwritesInPlace()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.rec"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromHex("ffffffff11223344"));
    }
    QFile file(path);
    // ReadWrite keeps the contents; WriteOnly alone would empty the file and lose the four bytes
    // that must survive.
    QVERIFY(file.open(QIODevice::ReadWrite));
    ExtendedBinReader reader(&file);
    reader.writeInt32(10);
    QCOMPARE(file.pos(), qint64(4));
    // Closing flushes the buffered write, and reopening starts at position 0, so readAll sees the
    // whole file.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromHex("0a00000011223344"));
}

// The edits read a field, seek, overwrite another and read on, all on a
// buffered file: the write must land where the position says and later reads
// must see the file as it is.
void TestExtendedBinReader::writeInt32AfterBufferedReads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a.rec"));
    QByteArray original;
    for (int i = 0; i < 64; ++i)
        original.append(char(i));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    ExtendedBinReader reader(&file);
    QCOMPARE(reader.readInt32(), 0x03020100);
    QVERIFY(file.seek(8));
    reader.writeInt32(-2);
    // No seek in between: the write covered bytes 8 to 11, so this read must take 12 to 15, giving
    // 0x0f0e0d0c.
    QCOMPARE(reader.readInt32(), 0x0f0e0d0c);
    QVERIFY(file.seek(8));
    QCOMPARE(reader.readInt32(), -2);
    file.close();

    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray expected = original;
    expected.replace(8, 4, QByteArray::fromHex("feffffff"));
    QCOMPARE(file.readAll(), expected);
}

void TestExtendedBinReader::setDeviceLeavesTheFirstDeviceAlone()
{
    QByteArray first("first");
    QByteArray second("second");
    QBuffer a(&first);
    QBuffer b(&second);
    QVERIFY(a.open(QIODevice::ReadOnly));
    QVERIFY(b.open(QIODevice::ReadOnly));
    {
        ExtendedBinReader reader(&a);
        // Takes the "f" from the first buffer, so that "irst" below shows its position was neither
        // rewound nor moved on by the switch.
        reader.readByte();
        reader.setDevice(&b);
        QCOMPARE(reader.readString(6), QStringLiteral("second"));
    }
    // The reader is destroyed by now; both buffers must still be open, as it does not own its
    // devices.
    QVERIFY(a.isOpen());
    QCOMPARE(a.readAll(), QByteArray("irst"));
    QVERIFY(b.isOpen());
}

QTEST_APPLESS_MAIN(TestExtendedBinReader)
#include "tst_extendedbinreader.moc"
