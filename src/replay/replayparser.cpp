#include "replay/replayparser.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>

#include "replay/extendedbinreader.h"
#include "replay/replayinfo.h"

namespace {

// A replay is a few megabytes. Data past this limit is treated as lying
// beyond the end, which keeps every position recorded within an int.
constexpr qint64 dataLimit = qint64(1) << 30;

// UTF-16LE code units, cut at the first zero unit.
QString utf16Text(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2;
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = char16_t(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Moves through one replay file. Positions and lengths come from the file,
// so every move is bounded by the data: a place outside it, or a length that
// is negative or runs past the end, leads to the end, where reads yield zero
// bytes and every tag check fails.
class Cursor
{
public:
    explicit Cursor(ExtendedBinReader &reader)
        : in(reader)
        , dev(reader.device())
        , end(dev ? qMin(dev->size(), dataLimit) : 0)
    {
    }

    qint64 pos() const { return dev ? dev->pos() : 0; }

    void seek(qint64 to)
    {
        if (dev)
            dev->seek(to >= 0 && to <= end ? to : end);
    }

    // True when `count` items of `unit` bytes lie between here and the end.
    bool fits(qint64 count, int unit = 1) const { return count >= 0 && count * unit <= end - pos(); }

    void skip(qint64 count) { seek(fits(count) ? pos() + count : end); }

    bool tag(const char *expected) { return fits(8) && in.readString(8) == QLatin1String(expected); }

    QString text(qint32 length)
    {
        if (fits(length))
            return in.readString(length);
        seek(end);
        return QString();
    }

    QString utf16(qint32 units)
    {
        if (fits(units, 2))
            return utf16Text(in.readBytes(2 * units));
        seek(end);
        return QString();
    }

private:
    ExtendedBinReader &in;
    QIODevice *dev;
    qint64 end;
};

// Where the data of a chunk with an empty name ends, from the position of its
// size field. A negative size would lead back into the chunk itself and is
// taken to point outside the data: so every step of the walk over the player
// chunks moves forward, and the walk ends within the file whatever it says.
qint64 chunkEnd(qint64 sizePos, qint32 size)
{
    return size >= 0 ? sizePos + 8 + size : -1;
}

} // namespace

ReplayParser::ReplayParser() = default;

ReplayParser::~ReplayParser() = default;

bool ReplayParser::attach(QDataStream &stream)
{
    if (reader)
        reader->setDevice(stream.device());
    else
        reader = std::make_unique<ExtendedBinReader>(stream.device());
    return true;
}

ReplayInfo *ReplayParser::info() const
{
    return current;
}

int ReplayParser::parse(QDataStream &stream, const QString &path)
{
    current = new ReplayInfo(path);
    attach(stream);
    ReplayInfo &r = *current;
    ExtendedBinReader &in = *reader;
    Cursor cursor(in);
    qint32 scratch[10];
    qint16 scratch16[6];

    r.version = in.readInt32();
    if (r.version != 9 && r.version != 10)
        return BadVersion;
    cursor.skip(89);

    if (!cursor.tag("DATADATA"))
        return NoDataData;
    // Version, size and name length of the chunk, then its 28 bytes of data.
    in.readInt32Array(scratch, 10);

    if (!cursor.tag("FOLDINFO"))
        return NoFoldInfo;
    in.readInt32();
    r.infoSizePos = int(cursor.pos());
    r.infoSize = in.readInt32();
    in.readInt32();

    if (!cursor.tag("GameInfo"))
        return NoGameInfo;
    in.readByte();

    if (!cursor.tag("FOLDWMAN"))
        return NoFoldWman;
    in.readInt32();
    in.readInt32();
    in.readInt32Array(scratch, 8);
    r.playerCount = in.readInt32();
    in.readInt32();
    cursor.skip(in.readInt32());
    cursor.skip(qint64(in.readInt32()) * 2);
    const QString mapPath = cursor.text(in.readInt32());
    r.mapName = mapPath.size() < 18 ? mapPath : mapPath.mid(18);
    cursor.skip(16);

    if (!cursor.tag("DATABASE"))
        return NoDataBase;
    in.readInt32();
    r.baseSizePos = int(cursor.pos());
    r.baseSize = in.readInt32();
    in.readInt32();
    in.readInt16Array(scratch16, 6);
    const qint32 bound = in.readInt32();
    r.nameLengthPos = r.baseSizePos + 89;
    cursor.seek(r.nameLengthPos);
    const qint32 nameLength = in.readInt32();
    if (nameLength >= 1 && nameLength <= 48 && cursor.fits(nameLength, 2))
        r.gameName = utf16Text(in.readBytes(2 * nameLength));
    else
        qDebug() << "Could not read replay name";

    cursor.seek(chunkEnd(r.baseSizePos, r.baseSize));
    if (!cursor.tag("FOLDGPLY")) {
        qDebug() << r.baseSizePos;
        qDebug() << r.baseSize;
        return NoPlayerChunk;
    }
    in.readInt32();
    r.playerChunkPositions.append(int(cursor.pos()));
    qint32 chunkSize = in.readInt32();

    for (qint32 k = 1; k < bound; ++k) {
        const qint64 g = r.playerChunkPositions.at(k - 1);
        auto *player = new PlayerInfo;
        r.players.append(player);
        cursor.seek(g + 28);
        player->name = cursor.utf16(in.readInt32());
        player->slotType = in.readInt32();
        // Teams count from 1; the stored value counts from 0 (and wraps
        // rather than overflows when a damaged file stores the largest int).
        player->team = int(quint32(in.readInt32()) + 1u);
        player->race = cursor.text(in.readInt32());

        cursor.seek(chunkEnd(g, chunkSize));
        if (!cursor.tag("FOLDGPLY"))
            break;
        in.readInt32();
        r.playerChunkPositions.append(int(cursor.pos()));
        chunkSize = in.readInt32();
    }
    return Ok;
}
