/*
 * Makes readable text from stored identifiers. The race functions pick from two parallel tables
 * through one bounds-checked helper, while map() strips, lowers and capitalises a map name step by
 * step. The prefix must go before the test for capitals: in "2p_BATTLE_MARSHES" its small "p"
 * would hide that the rest is all capitals.
 */
#include "replay/readablenames.h"

#include <QRegularExpression>
#include <QStringList>

#include "replay/threadsafepattern.h"

#include <iterator>

namespace {

// In PlayerInfo::raceIndex() order; index 0 is every unknown race.
const char *const englishRaces[] = {
    "", "Space Marines", "Orks", "Eldar", "Chaos Space Marines", "Dark Eldar",
    "Necrons", "Sisters of Battle", "Tau Empire", "Imperial Guard",
};
const char *const russianRaces[] = {
    "", "Космодесант", "Орки", "Эльдар", "Хаос", "Тёмные эльдар",
    "Некроны", "Сёстры битвы", "Империя Тау", "Имперская гвардия",
};
// race() checks the index against the English table only, so the Russian one must have the same
// length.
static_assert(std::size(englishRaces) == std::size(russianRaces));

QString race(const char *const *names, int index)
{
    if (index < 0 || index >= int(std::size(englishRaces)))
        return QString();
    return QString::fromUtf8(names[index]);
}

} // namespace

namespace ReadableNames {

QString raceEnglish(int index)
{
    return race(englishRaces, index);
}

QString raceRussian(int index)
{
    return race(russianRaces, index);
}

QString map(const QString &mapName)
{
    // "2p_", "8p_", "6pteam_": the number of starting places.
    static const QRegularExpression prefix =
        threadSafePattern(QStringLiteral("^\\d+p(?:team)?[_ ]"), QRegularExpression::CaseInsensitiveOption);
    QString rest = mapName;
    const QRegularExpressionMatch match = prefix.match(rest);
    // A name that is nothing but a prefix is kept: "2p_" matches in full length and becomes "2p",
    // not an empty text.
    if (match.hasMatch() && match.capturedLength() < rest.size())
        rest = rest.mid(match.capturedLength());
    rest.replace(QLatin1Char('_'), QLatin1Char(' '));

    // A name written all in capitals, as the Definitive Edition stores
    // them ("2P_BATTLE_MARSHES"), reads like the others.
    if (rest.toUpper() == rest)
        rest = rest.toLower();
    QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        QString &word = words[i];
        const QString lower = word.toLower();
        // The first word is exempt, so a leading "the" still becomes "The".
        if (i > 0 && (lower == QLatin1String("of") || lower == QLatin1String("the")
                      || lower == QLatin1String("and"))) {
            word = lower;
        } else {
            word[0] = word.at(0).toUpper();
        }
    }
    return words.join(QLatin1Char(' '));
}

} // namespace ReadableNames
