#include "operations/operationjournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

const char *const kindNames[] = { "rename-ingame", "rename-files", "convert", "remove", "delete", "undo" };

QString kindName(OperationKind kind)
{
    return QString::fromLatin1(kindNames[int(kind)]);
}

bool kindFromName(const QString &name, OperationKind *kind)
{
    for (int i = 0; i < int(std::size(kindNames)); ++i) {
        if (name == QLatin1String(kindNames[i])) {
            *kind = OperationKind(i);
            return true;
        }
    }
    return false;
}

bool writeLine(QFile &file, const QJsonObject &object, QString *error = nullptr)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    if (file.write(line) == line.size())
        return true;
    if (error)
        *error = QStringLiteral("the undo journal cannot be written: ") + file.errorString();
    return false;
}

} // namespace

OperationJournal::OperationJournal(OperationKind kind, const QString &program)
    : operation(kind)
    , writer(program)
{
}

OperationJournal::~OperationJournal() = default;

QString OperationJournal::directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/journal");
}

QString OperationJournal::folderKey(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString OperationJournal::fileFor(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(folderKey(folder).toUtf8(), QCryptographicHash::Sha1).toHex();
    return directory() + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".journal");
}

QJsonObject OperationJournal::fileState(const QString &path)
{
    const QFileInfo info(path);
    return QJsonObject{
        { QStringLiteral("size"), double(info.size()) },
        { QStringLiteral("mtime"), double(info.lastModified().toMSecsSinceEpoch()) },
    };
}

bool OperationJournal::sameState(const QJsonObject &state, const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && qint64(state.value(QStringLiteral("size")).toDouble(-1)) == info.size()
        && qint64(state.value(QStringLiteral("mtime")).toDouble(-1)) == info.lastModified().toMSecsSinceEpoch();
}

QFile *OperationJournal::journalFor(const QString &folder, QString *error)
{
    const QString key = folderKey(folder);
    if (const auto it = files.constFind(key); it != files.constEnd())
        return it->get();
    if (!QDir().mkpath(directory())) {
        *error = QStringLiteral("the undo journal cannot be written: no folder ") + directory();
        return nullptr;
    }
    // Unbuffered: each line reaches the system as it is written, and stays
    // when the process is killed after it.
    auto file = std::make_shared<QFile>(fileFor(key));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        *error = QStringLiteral("the undo journal cannot be written: ") + file->errorString();
        return nullptr;
    }
    const QJsonObject head{
        { QStringLiteral("operation"), kindName(operation) },
        { QStringLiteral("folder"), key },
        { QStringLiteral("program"), writer },
        { QStringLiteral("started"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) },
    };
    if (!writeLine(*file, head, error))
        return nullptr;
    files.insert(key, file);
    return file.get();
}

bool OperationJournal::begin(const QString &path, const QJsonObject &data, Handle *handle, QString *error)
{
    QFile *file = journalFor(QFileInfo(path).absolutePath(), error);
    if (!file)
        return false;
    const int step = nextStep[file]++;
    QJsonObject line = data;
    line.insert(QStringLiteral("step"), step);
    line.insert(QStringLiteral("path"), QFileInfo(path).absoluteFilePath());
    if (!writeLine(*file, line, error))
        return false;
    handle->file = file;
    handle->step = step;
    return true;
}

void OperationJournal::done(const Handle &handle, const QString &currentPath, QJsonObject data)
{
    if (!handle.file)
        return;
    const QJsonObject state = fileState(currentPath);
    for (auto it = state.begin(); it != state.end(); ++it)
        data.insert(it.key(), it.value());
    data.insert(QStringLiteral("done"), handle.step);
    // A lost mark only makes the undo look at the file's content instead.
    writeLine(*handle.file, data);
}

bool OperationJournal::load(const QString &folder, Record *record, QString *error)
{
    QFile file(fileFor(folder));
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *record = Record();
    bool headRead = false;
    QHash<int, int> index;
    // A line cut short by a crash is the last one, and is passed over.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (object.isEmpty())
            continue;
        if (!headRead) {
            if (!kindFromName(object.value(QStringLiteral("operation")).toString(), &record->kind)) {
                if (error)
                    *error = QStringLiteral("not a journal of an operation");
                return false;
            }
            record->folder = object.value(QStringLiteral("folder")).toString();
            record->program = object.value(QStringLiteral("program")).toString();
            record->started = QDateTime::fromString(object.value(QStringLiteral("started")).toString(), Qt::ISODateWithMs);
            headRead = true;
        } else if (object.contains(QStringLiteral("step"))) {
            Step step;
            step.id = object.value(QStringLiteral("step")).toInt(-1);
            step.path = object.value(QStringLiteral("path")).toString();
            step.data = object;
            if (step.id < 0 || step.path.isEmpty() || index.contains(step.id))
                continue;
            index.insert(step.id, record->steps.size());
            record->steps.append(step);
        } else if (object.contains(QStringLiteral("done"))) {
            const auto it = index.constFind(object.value(QStringLiteral("done")).toInt(-1));
            if (it != index.constEnd()) {
                record->steps[*it].done = true;
                record->steps[*it].doneData = object;
            }
        } else if (object.contains(QStringLiteral("undone"))) {
            const auto it = index.constFind(object.value(QStringLiteral("undone")).toInt(-1));
            if (it != index.constEnd())
                record->steps[*it].undone = true;
        }
    }
    if (!headRead && error)
        *error = QStringLiteral("empty journal");
    return headRead;
}

bool OperationJournal::markUndone(const QString &folder, int step)
{
    QFile file(fileFor(folder));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    return writeLine(file, QJsonObject{ { QStringLiteral("undone"), step } });
}

bool OperationJournal::remove(const QString &folder)
{
    return QFile::remove(fileFor(folder));
}
