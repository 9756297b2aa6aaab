// velkaro-gen-replays DIR COUNT [mixed|small|large|eight|hostile [SEED]]
// Fills DIR with COUNT synthetic replays for the benchmarks, with heads like
// the game writes them (versions 9 and 10, two to eight players, real race
// and map identifiers). KIND sets the size of the rest:
//   mixed (default)  player chunks of 100-200 KB and recorded games of
//                    0.3-1.5 MB, as zero bytes left as holes, so 10,000 files
//                    take little disk; one file in a thousand is large
//   large            a 1.6 MB first player chunk and a 4-8 MB recorded game,
//                    written out in full
//   small            no bulk at all: the head and 8 KB of recorded game
//   eight            version 9 with eight players, about 2 MB written out in
//                    full: player chunks of 150 KB and a 0.8 MB recorded game
//                    (what the conversion benchmark converts)
//   hostile          the folder of traps of the tests (fixture/hostilefolder.h)
//                    with COUNT files that the parser rejects; DIR must be empty
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTextStream>

#include "fixture/hostilefolder.h"
#include "fixture/replaybuilder.h"

namespace {

const char *const races[] = { "space_marine_race", "ork_race", "eldar_race", "chaos_marine_race",
                              "dark_eldar_race", "necron_race", "sisters_race", "tau_race", "guard_race" };
const char *const maps[] = { "2p_battle_marshes", "2p_fata_morgana", "2p_Tower_Ruins", "2p_titan_fall",
                             "3p_fortress", "4p_gurmuns_pass", "4p_Oderas Valley", "6p_kasyr_lutien",
                             "8p_burial_grounds" };
const char *const names[] = { "Santiago", "GoTeRRoR", "beholder357", "Nameless", "RuW|Warlock",
                              "[TOXiC]Kain", "Андрей", "Cg|Ann", "Bob", "Alexander", "AZ | Max" };

template<typename T, size_t N>
const T &pick(QRandomGenerator &random, const T (&items)[N])
{
    return items[random.bounded(int(N))];
}

enum class Kind { Small, Mixed, Large, Eight };

FixtureReplay randomReplay(QRandomGenerator &random, Kind kind)
{
    const bool large = kind == Kind::Large;
    FixtureReplay r;
    r.version = random.bounded(2) ? 10 : 9;
    r.fill = large ? FixtureFill::Pattern : FixtureFill::Zero;
    r.mapPath = QStringLiteral("DATA:Scenarios\\MP\\") + QString::fromUtf8(pick(random, maps));
    const int playerCount = random.bounded(4) ? 2 : 2 + random.bounded(7);
    r.players.clear();
    for (int i = 0; i < playerCount; ++i) {
        FixturePlayer p(QString::fromUtf8(pick(random, names)), QString::fromLatin1(pick(random, races)),
                        i == 0 ? 0 : 2, i % 2);
        p.extraLength = 100000 + random.bounded(100000);
        r.players.append(p);
    }
    r.gameName = r.players[0].name.left(7) + QLatin1Char('V') + r.players[1].name.left(7);
    r.bodyLength = 300000 + random.bounded(1200000);
    if (large) {
        r.players[0].extraLength = 1600000;
        r.bodyLength = 4000000 + random.bounded(4000000);
    } else if (kind == Kind::Eight) {
        r.version = 9;
        r.fill = FixtureFill::Pattern;
        while (r.players.size() < 8)
            r.players.append(FixturePlayer(QString::fromUtf8(pick(random, names)),
                                           QString::fromLatin1(pick(random, races)), 2, r.players.size() % 2));
        for (FixturePlayer &p : r.players)
            p.extraLength = 150000;
        r.bodyLength = 800000;
    } else if (kind == Kind::Small) {
        for (FixturePlayer &p : r.players)
            p.extraLength = 0;
        r.bodyLength = 8192;
        r.fill = FixtureFill::Pattern;
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool countOk = false;
    const int count = args.size() > 2 ? args.at(2).toInt(&countOk) : 0;
    const QString kindName = args.size() > 3 ? args.at(3) : QStringLiteral("mixed");
    const Kind kind = kindName == QLatin1String("small") ? Kind::Small
                    : kindName == QLatin1String("large") ? Kind::Large
                    : kindName == QLatin1String("eight") ? Kind::Eight
                                                         : Kind::Mixed;
    const bool known = kind != Kind::Mixed || kindName == QLatin1String("mixed") || kindName == QLatin1String("hostile");
    if (!countOk || count < 1 || !known) {
        err << "usage: velkaro-gen-replays DIR COUNT [mixed|small|large|eight|hostile [SEED]]\n";
        return 2;
    }
    const quint32 seed = args.size() > 4 ? args.at(4).toUInt() : 1;
    QDir dir(args.at(1));
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "cannot create " << dir.path() << '\n';
        return 1;
    }
    if (kindName == QLatin1String("hostile")) {
        HostileFolder folder;
        if (!folder.create(dir.path(), count)) {
            err << "cannot make " << folder.error << '\n';
            return 1;
        }
        return 0;
    }
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("replay-%1.rec").arg(i, 5, 10, QLatin1Char('0')));
        const Kind fileKind = kind == Kind::Mixed && i % 1000 == 999 ? Kind::Large : kind;
        if (!randomReplay(random, fileKind).writeTo(path)) {
            err << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
