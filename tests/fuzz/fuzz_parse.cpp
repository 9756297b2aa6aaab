// libFuzzer target: the parse of a replay head from any bytes.
//
// Whatever the bytes, the parse must end with one of its result codes, read
// nothing outside the data (AddressSanitizer sees every byte of the input, as
// the buffer reads it in place), do nothing undefined, and do no more work
// than the size of the data warrants.
#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzzcheck.h"
#include "replay/replayinfo.h"
#include "replay/replayparser.h"

namespace {

// A read-only view of the input that counts what is read from it. Unbuffered,
// so that the count is what the parser asked for.
class CountingBuffer : public QBuffer
{
public:
    explicit CountingBuffer(QByteArray *data) : QBuffer(data) {}
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 got = QBuffer::readData(data, maxSize);
        bytesRead += qMax<qint64>(got, 0);
        return got;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzQuietDebugOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One parser for the whole run, as in the program: state left behind by
    // one file must not spoil the next.
    static ReplayParser parser;

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    CountingBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QDataStream stream(&buffer);
    const int code = parser.parse(stream, QStringLiteral("fuzz.rec"));
    std::unique_ptr<ReplayInfo> info(parser.info());

    FUZZ_CHECK(info != nullptr);
    FUZZ_CHECK(code >= ReplayParser::Ok && code <= ReplayParser::NoPlayerChunk);
    // Players are read last: a failed parse has none.
    FUZZ_CHECK(code == ReplayParser::Ok || info->players.isEmpty());
    if (code != ReplayParser::BadVersion)
        FUZZ_CHECK(info->version == 9 || info->version == 10);
    if (code == ReplayParser::Ok) {
        const qsizetype chunks = info->playerChunkPositions.size();
        FUZZ_CHECK(chunks >= 1);
        FUZZ_CHECK(info->players.size() == chunks || info->players.size() == chunks - 1);
        // Every recorded chunk's tag lies inside the data, in file order (its
        // size field may be cut off).
        int previous = -1;
        for (int g : info->playerChunkPositions) {
            FUZZ_CHECK(g > previous && qint64(g) - 4 <= qint64(size));
            previous = g;
        }
        FUZZ_CHECK(info->infoSizePos == 153);
        FUZZ_CHECK(qint64(info->baseSizePos) + 4 <= qint64(size));
    }
    // Texts come from the data: none can be longer than it.
    FUZZ_CHECK(info->gameName.size() <= 48);
    for (const PlayerInfo *p : info->players)
        FUZZ_CHECK(qsizetype(p->name.size()) * 2 + p->race.size() <= qsizetype(size));
    // The parse reads the head once, moving forward; a few bytes more for the
    // checks that step back. Anything like a second pass over the data is a
    // way to make a small file cost a long time.
    FUZZ_CHECK(buffer.bytesRead <= 2 * qint64(size) + 4096);
    return 0;
}
