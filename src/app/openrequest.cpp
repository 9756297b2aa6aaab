/*
 * Resolves arguments against the disk into a folder to show and, for a replay, the file name to
 * select there. The first argument that resolves wins. path() joins both parts again, so a running
 * window can parse the result with no working directory.
 */
#include "app/openrequest.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

OpenRequest OpenRequest::fromArgument(const QString &argument, const QString &workingDir)
{
    if (argument.isEmpty() || argument.contains(QChar(0)))
        return {};
    QString path = argument;
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    if (QDir::isRelativePath(path))
        path = QDir(workingDir).filePath(path);
    const QFileInfo info(QDir::cleanPath(path));

    // D:/Games/a.REC gives folder D:/Games and name a.REC; a missing path or another file type
    // leaves both empty.
    OpenRequest request;
    if (info.isDir()) {
        request.folder = info.absoluteFilePath();
    } else if (info.isFile() && info.suffix().compare(QLatin1String("rec"), Qt::CaseInsensitive) == 0) {
        request.folder = info.absolutePath();
        request.fileName = info.fileName();
    }
    return request;
}

OpenRequest OpenRequest::fromArguments(const QStringList &arguments, const QString &workingDir)
{
    for (const QString &argument : arguments) {
        const OpenRequest request = fromArgument(argument, workingDir);
        if (!request.isEmpty())
            return request;
    }
    return {};
}

QString OpenRequest::path() const
{
    // A folder request returns just its folder, an empty one an empty text.
    if (folder.isEmpty() || fileName.isEmpty())
        return folder;
    return QDir(folder).filePath(fileName);
}
