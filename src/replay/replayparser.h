#ifndef VELKARO_REPLAYPARSER_H
#define VELKARO_REPLAYPARSER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "operations/editrecord.h"
#include "operations/operationresult.h"

class ExtendedBinReader;
class QDataStream;
class ReplayInfo;

// Reads the head of replay files into ReplayInfo records. One parser serves
// the program's whole run: it keeps one reader, re-pointed at each file, and
// the edits that rewrite a file in place work through the same reader.
class ReplayParser
{
public:
    // Result codes of parse().
    enum Result {
        Ok = 0,
        BadVersion = 1,       // version neither 9 nor 10
        NoDataData = 2,       // "DATADATA" not at offset 93
        NoFoldInfo = 3,       // "FOLDINFO" not at offset 141
        NoGameInfo = 4,       // "GameInfo" not at offset 161
        NoFoldWman = 5,       // "FOLDWMAN" not at offset 170
        NoDataBase = 6,       // "DATABASE" not where the map fields end
        NoPlayerChunk = 7,    // no "FOLDGPLY" chunk behind the "DATABASE" chunk
        TooManyPlayerChunks = 8 // more than maxPlayerChunks "FOLDGPLY" chunks
    };

    // A game has eight player slots at most, and records a chunk for each.
    // A file with far more is not a replay of the game; the walk stops
    // there rather than keep a record of each (millions in a small file).
    static constexpr int maxPlayerChunks = 32;

    ReplayParser();
    ~ReplayParser();
    Q_DISABLE_COPY(ReplayParser)

    // Points the reader at the stream's device (the device stays the
    // caller's). Always true.
    bool attach(QDataStream &stream);

    // Reads the replay head from the stream's device, which must be open,
    // readable and seekable. Every call makes a new record, also when it
    // fails; the caller takes it from info() and owns it from then on.
    // Returns one of the Result codes.
    //
    // Only the head is read, in a few blocks of 1 KiB: one at the start of the
    // file and one at each player chunk; the parse seeks over everything
    // else. A QFile opened with QIODevice::Unbuffered reads just these; a
    // buffered one reads 16 KiB for each.
    int parse(QDataStream &stream, const QString &path);

    // The record made by the last parse(), null before the first.
    ReplayInfo *info() const;

    // Where parse() puts its debug lines (a damaged name, a missing player
    // chunk). Without a list, the default, they go to qDebug() as they come;
    // with one, they are appended to it, for a caller that writes them out
    // later in an order of its own (the reader threads of a scan). The list
    // stays the caller's.
    void setMessageSink(QStringList *lines);

    // Edits of a replay file, given its record from a scan. Each reads the
    // file once, parses it again (the file may have changed since the scan;
    // the fresh positions are the ones used), builds the new content in
    // memory and replaces the file only when every byte is written. A file
    // that no longer parses, or whose fields would lead outside the file, is
    // left unchanged. info() is not changed by an edit. `beforeEdit`, when
    // given, hears what the edit will write before the file is touched, and
    // can still stop it (WriteFailed with its reason).

    // Gives a two-player replay the in-game name composed from its players
    // and map (AlexandVBob|SM/OR|FC) and corrects the "FOLDINFO" and
    // "DATABASE" sizes. Any other player count leaves the file unopened.
    OperationResult renameInGame(const ReplayInfo &record, const BeforeEdit &beforeEdit = {});

    // A replay-name field: the length in UTF-16 units as an int32, then the
    // units, little-endian.
    static QByteArray encodeName(const QString &name);

    // Turns a version-9 replay (game 1.2) into a version-10 one (game 1.3):
    // 12 zero bytes before the last 44 bytes of every recorded player data
    // chunk, and the sizes that enclose them corrected. A record of another
    // version, or of the Definitive Edition, leaves the file unopened; a file
    // that is not a Soulstorm replay of version 9 on disk is left alone.
    OperationResult convert(const ReplayInfo &record, const BeforeEdit &beforeEdit = {});

private:
    // Reads the file at `path` and parses it afresh, without a debug line.
    // False, with `result` saying why, when it cannot be read or parsed.
    bool readFresh(const QString &path, QByteArray &bytes, std::unique_ptr<ReplayInfo> &fresh,
                   OperationResult &result);

    void note(const QString &line);

    std::unique_ptr<ExtendedBinReader> reader;
    ReplayInfo *current = nullptr;
    QStringList *messageSink = nullptr;
};

#endif
