#include "operations/replayfilename.h"

#include <QRegularExpression>
#include <QStringList>

#include "operations/norenamereplace.h"
#include "replay/threadsafepattern.h"

QString sanitisedGameName(const QString &gameName)
{
    // Character by character rather than by pattern: the name comes from
    // the file and may hold lone surrogates, which a pattern match refuses
    // outright. A lone surrogate is no word character and becomes "_" too.
    QString sanitised;
    sanitised.reserve(gameName.size());
    for (qsizetype i = 0; i < gameName.size(); ++i) {
        const QChar unit = gameName.at(i);
        char32_t code = unit.unicode();
        qsizetype units = 1;
        if (unit.isHighSurrogate() && i + 1 < gameName.size() && gameName.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(unit, gameName.at(i + 1));
            units = 2;
        }
        if (QChar::isLetterOrNumber(code) || QChar::isMark(code) || code == U'_')
            sanitised += gameName.mid(i, units);
        else
            sanitised += QLatin1Char('_');
        i += units - 1;
    }
    return sanitised;
}

QString keptFileNameSuffix(const QString &fileName)
{
    const QStringList parts = fileName.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 3)
        return QString();
    static const QRegularExpression digits = threadSafePattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d*")), QRegularExpression::UseUnicodePropertiesOption);
    const QString stamp = parts.at(1).section(QLatin1Char('-'), 0, 0);
    if (!digits.match(stamp).hasMatch())
        return QString();
    return QLatin1Char('.') + parts.at(1) + QLatin1Char('.') + parts.at(2);
}

QString newReplayFilePath(const QString &folder, const QString &fileName,
                          const QString &gameName, int playerCount)
{
    // A game has one to eight players. Any other count comes from a damaged
    // file, and would make names like "-7P_x.rec", which the next command
    // line takes for an option.
    if (playerCount < 1 || playerCount > 8)
        return QString();
    return folder + QLatin1Char('/') + QString::number(playerCount) + QStringLiteral("P_")
        + sanitisedGameName(gameName) + keptFileNameSuffix(fileName) + QStringLiteral(".rec");
}

OperationResult renameReplayFile(const QString &from, const QString &to)
{
    OperationResult result;
    result.path = to;
    if (to.isEmpty()) {
        result.status = OperationResult::BadPlayerCount;
        return result;
    }
    // One step that never replaces: no look before it (another process
    // could take the name in between), and no copy (it would write through
    // a link that bears the name).
    switch (NoReplaceRename::rename(from, to, &result.error)) {
    case NoReplaceRename::Renamed:
        break;
    case NoReplaceRename::TargetExists:
        result.status = OperationResult::TargetExists;
        break;
    case NoReplaceRename::Failed:
        result.status = OperationResult::WriteFailed;
        break;
    }
    return result;
}
