// Writes the starting corpus for the fuzz targets: replay heads built with the
// test fixture, covering the shapes the parser and the edits know about, and
// compact heads cut from real recordings.
//
//   fuzz_seeds OUTDIR [REALDIR]
//
// The real files are megabytes, almost all of it the recorded game and the
// players' own data, which the parser steps over. A compact head keeps each
// player chunk's header and player data and drops the rest of it (with the
// chunk sizes made to fit), then keeps a little of what follows.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "fixture/parsebytes.h"
#include "fixture/replaybuilder.h"

namespace {

int written = 0;

bool save(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        QTextStream(stderr) << "cannot write " << file.fileName() << '\n';
        return false;
    }
    ++written;
    return true;
}

QList<FixturePlayer> manyPlayers(int count)
{
    const char *races[] = { "space_marine_race", "ork_race", "eldar_race", "chaos_marine_race",
                            "dark_eldar_race", "necron_race", "sisters_race", "tau_race",
                            "guard_race", "Tau_Race ", "" };
    const int slotTypes[] = { 0, 2, 1, 3, 11, 4, 7, 2 };
    QList<FixturePlayer> players;
    for (int i = 0; i < count; ++i) {
        players.append(FixturePlayer(QStringLiteral("P%1").arg(i), QString::fromLatin1(races[i % 11]),
                                     slotTypes[i % 8], i % 4));
    }
    return players;
}

QList<std::pair<QString, FixtureReplay>> fixtureSeeds()
{
    QList<std::pair<QString, FixtureReplay>> seeds;
    auto add = [&](const char *name, const FixtureReplay &r) { seeds.append({ QString::fromLatin1(name), r }); };

    FixtureReplay r;
    r.bodyLength = 64;
    add("v10-two-players", r);
    r.version = 9;
    add("v9-two-players", r);

    FixtureReplay one;
    one.version = 9;
    one.players.removeLast();
    add("v9-one-player", one);

    for (int count : { 3, 4, 8 }) {
        FixtureReplay many;
        many.version = count == 4 ? 10 : 9;
        many.players = manyPlayers(count);
        many.mapPath = QStringLiteral("DATA:Scenarios\\MP\\%1p_battle_marshes").arg(count);
        add(count == 3 ? "v9-three-players" : count == 4 ? "v10-four-players" : "v9-eight-players", many);
    }

    FixtureReplay bound = r;
    bound.bound = 2; // one player read, two chunks recorded
    add("v9-bound-two", bound);
    bound.bound = 0;
    add("v9-bound-zero", bound);

    FixtureReplay names = r;
    names.players[0].name = QStringLiteral("RuW|Warlock");
    names.players[1].name = QStringLiteral("[TOXiC]Kain");
    names.gameName = QString();
    add("v9-clan-tags-no-name", names);
    names.players[0].name = QStringLiteral("Пётр");
    names.players[1].name = QStringLiteral("AZ | Max");
    names.gameName = QStringLiteral("Вечерняя игра").repeated(4).left(48);
    add("v9-cyrillic-48", names);
    names.nameLengthField = 49;
    add("v9-name-length-49", names);

    FixtureReplay zeroUnit = r;
    zeroUnit.version = 10;
    zeroUnit.gameName = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    zeroUnit.players[0].name = QStringLiteral("Al") + QChar(0) + QStringLiteral("ex");
    add("v10-zero-units", zeroUnit);

    FixtureReplay maps = r;
    maps.mapPath = QStringLiteral("xy");
    add("v9-short-map-path", maps);
    maps.mapPath = QStringLiteral("DATA:Scenarios\\MP\\");
    add("v9-map-path-18", maps);
    maps.mapPath = QStringLiteral("DATA:Scenarios\\MP\\nounderscore");
    add("v9-map-without-underscore", maps);

    FixtureReplay foreign = r;
    foreign.afterPlayers = FixtureReplay::chunk("DATAXXXX", QByteArray(24, 'x'));
    foreign.bound = 99;
    foreign.players[0].extraLength = 100;
    foreign.players[1].race = QStringLiteral("unknown_race");
    add("v9-foreign-chunk-extra", foreign);

    FixtureReplay shortData = r;
    shortData.players[1].dataTail = 4; // player data below 44 bytes
    add("v9-short-player-data", shortData);

    FixtureReplay dataData = r;
    dataData.dataDataSizeField = 100;
    add("v9-datadata-size-100", dataData);

    // The Definitive Edition: "DoWDE" at offset 4, eight pairs in the
    // "DATABASE" options block, so the name length stands at s + 97.
    FixtureReplay definitive = FixtureReplay::definitiveEdition();
    definitive.bodyLength = 64;
    add("de-two-players", definitive);
    definitive.version = 9;
    add("de-v9", definitive);
    definitive.version = 10;
    definitive.players = manyPlayers(4);
    add("de-four-players", definitive);
    FixtureReplay seven = r;
    seven.options = FixtureReplay::sevenOptions();
    add("v10-seven-options", seven);
    FixtureReplay noEnd = FixtureReplay::definitiveEdition();
    noEnd.optionsEnd = false;
    add("de-options-without-ylfn", noEnd);
    FixtureReplay shortBase = FixtureReplay::definitiveEdition();
    shortBase.baseSizeField = 92; // the name length just past the chunk
    add("de-name-length-past-chunk", shortBase);

    FixtureReplay cut = r;
    FixtureLayout l;
    cut.build(&l);
    cut.truncateAt = l.players.at(1).namePos + 2;
    add("v9-cut-in-second-name", cut);
    cut.truncateAt = l.namePos + 5;
    add("v9-cut-in-game-name", cut);
    cut.truncateAt = 150;
    add("v9-cut-at-150", cut);
    return seeds;
}

// The bytes of a real replay's head with the bulk of every player chunk left
// out. Empty when the file does not parse.
QByteArray compactHead(const QByteArray &whole, int keepBehind)
{
    ParseResult p = parseBytes(whole);
    if (p.code != 0)
        return QByteArray();
    const QVector<int> &chunks = p.info->playerChunkPositions;
    QByteArray head = whole.left(chunks.first() - 12);
    qint32 removed = 0;
    int next = 0;
    for (int g : chunks) {
        const qint32 size = readLE32(whole, g);
        const qint32 dataSize = readLE32(whole, g + 20);
        // Player data chunk: from g + 8 to its data end at g + 28 + dataSize.
        const int kept = 20 + dataSize;
        if (dataSize < 0 || kept > size || g + 28 + dataSize > whole.size())
            return QByteArray();
        QByteArray chunk = whole.mid(g - 12, 20 + kept);
        writeLE32(chunk, 12, kept);
        head += chunk;
        removed += size - kept;
        next = g + 8 + size;
    }
    head += whole.mid(next, keepBehind);
    writeLE32(head, p.info->infoSizePos, p.info->infoSize - removed);
    return head;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: fuzz_seeds OUTDIR [REALDIR]\n";
        return 2;
    }
    const QString out = args.at(1);
    if (!QDir().mkpath(out))
        return 1;

    for (const auto &[name, replay] : fixtureSeeds()) {
        if (!save(out, name, replay.build()))
            return 1;
    }

    if (args.size() > 2) {
        const QDir real(args.at(2));
        for (const QFileInfo &fi : real.entryInfoList({ QStringLiteral("*.rec") }, QDir::Files, QDir::Name)) {
            QFile file(fi.filePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray whole = file.readAll();
            const QString base = QStringLiteral("real-") + fi.completeBaseName();
            const QByteArray head = compactHead(whole, 256);
            if (!head.isEmpty() && !save(out, base + QStringLiteral("-compact"), head))
                return 1;
            if (!save(out, base + QStringLiteral("-first-2k"), whole.left(2048)))
                return 1;
        }
    }
    QTextStream(stdout) << written << " seeds in " << out << '\n';
    return 0;
}
