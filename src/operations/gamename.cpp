#include "operations/gamename.h"

#include <QLatin1String>

#include "replay/playerinfo.h"

namespace {

struct TagRule
{
    QLatin1String tags[4];
    int cut;
};

const TagRule tagRules[] = {
    { { QLatin1String("Cg|"), QLatin1String("AZ|"), QLatin1String("sF|"), QLatin1String("HG|") }, 3 },
    { { QLatin1String("RuW|") }, 4 },
    { { QLatin1String("SWS}{"), QLatin1String("AZ | ") }, 5 },
    { { QLatin1String("Sugar_") }, 6 },
    { { QLatin1String("[TOXiC]"), QLatin1String("{KILLA}") }, 7 },
};

// The first `count` UTF-16 units, one less when the cut would split a
// character outside the BMP (a lone surrogate is no character at all).
QString leading(const QString &text, int count)
{
    QString part = text.left(count);
    if (part.size() == count && part.back().isHighSurrogate())
        part.chop(1);
    return part;
}

} // namespace

QString stripClanTag(const QString &name)
{
    QString stripped = name;
    for (const TagRule &rule : tagRules) {
        for (const QLatin1String &tag : rule.tags) {
            if (!tag.isEmpty() && stripped.contains(tag)) {
                stripped.remove(0, rule.cut);
                break;
            }
        }
    }
    return stripped;
}

QString composeGameName(const PlayerInfo &first, const PlayerInfo &second,
                        const QString &mapInitials)
{
    return leading(stripClanTag(first.name), 7) + QLatin1Char('V')
        + leading(stripClanTag(second.name), 7) + QLatin1Char('|')
        + first.raceAbbreviation() + QLatin1Char('/') + second.raceAbbreviation()
        + QLatin1Char('|') + mapInitials;
}
