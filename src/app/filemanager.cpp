#include "app/filemanager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {

std::function<bool(const QString &)> &handler()
{
    static std::function<bool(const QString &)> current;
    return current;
}

bool openFolderOf(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

namespace FileManager {

bool showFile(const QString &path)
{
    if (handler())
        return handler()(path);
#if defined(Q_OS_WIN)
    // Explorer parses its own command line: the comma and the quotes are
    // its syntax, so the arguments are passed as they stand.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(QStringLiteral("/select,\"") + QDir::toNativeSeparators(path)
                                + QLatin1Char('"'));
    if (explorer.startDetached())
        return true;
#elif defined(Q_OS_MACOS)
    if (QProcess::startDetached(QStringLiteral("open"), { QStringLiteral("-R"), path }))
        return true;
#else
    // The freedesktop.org file manager interface selects the file; without
    // it, the folder opens without a selection.
    const QStringList arguments = {
        QStringLiteral("--session"), QStringLiteral("--dest=org.freedesktop.FileManager1"),
        QStringLiteral("--type=method_call"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
        // dbus-send cuts arrays at commas.
        QStringLiteral("array:string:")
            + QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).replace(QLatin1Char(','), QStringLiteral("%2C")),
        QStringLiteral("string:"),
    };
    QProcess dbus;
    dbus.start(QStringLiteral("dbus-send"), arguments);
    if (dbus.waitForFinished(2000) && dbus.exitStatus() == QProcess::NormalExit && dbus.exitCode() == 0)
        return true;
#endif
    return openFolderOf(path);
}

void setHandler(std::function<bool(const QString &path)> newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace FileManager
