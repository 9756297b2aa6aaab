#ifndef VELKARO_OPENREQUEST_H
#define VELKARO_OPENREQUEST_H

#include <QString>
#include <QStringList>

// What the program was asked to open on its command line: a replay (the
// window shows that replay's folder and selects its row) or a folder (shown
// for that run only). Built from the arguments of a start, or from what a
// second start handed over to the running window. Arguments that name
// neither an existing .rec file nor an existing folder are ignored; the
// first one that does wins.
struct OpenRequest
{
    QString folder;   // absolute; empty: nothing was asked for
    QString fileName; // the replay's name inside folder; empty for a folder

    bool isEmpty() const { return folder.isEmpty(); }

    // One argument: a path, absolute or relative to `workingDir`, or a
    // file: URL (as some file managers pass them).
    static OpenRequest fromArgument(const QString &argument, const QString &workingDir);
    // The arguments after the program's own name.
    static OpenRequest fromArguments(const QStringList &arguments, const QString &workingDir);

    // The absolute path that stands for the request, as a second start hands
    // it to the running window; empty for an empty request.
    QString path() const;
};

#endif
