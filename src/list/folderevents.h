#ifndef VELKARO_FOLDEREVENTS_H
#define VELKARO_FOLDEREVENTS_H

#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// Changes inside one folder with the name of the file concerned, from a
// single watch on the folder: on Linux, inotify reports writes to the files
// in a watched folder, which QFileSystemWatcher's folder watch leaves out
// (it needs a watch per file for them). Elsewhere watch() fails and the
// caller keeps to QFileSystemWatcher.
class FolderEvents
{
public:
    // `file`: a file of that name was written or its attributes changed;
    // `folder`: an entry came, went or was renamed, or the folder itself
    // went (the watch is then gone), or events were lost.
    FolderEvents(std::function<void(const QString &)> file, std::function<void()> folder);
    ~FolderEvents();
    FolderEvents(const FolderEvents &) = delete;
    FolderEvents &operator=(const FolderEvents &) = delete;

    bool watch(const QString &folder);
    void stop();
    bool isWatching() const { return wd >= 0; }

private:
    void read();

    std::function<void(const QString &)> file;
    std::function<void()> folder;
    int fd = -1;
    int wd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
};

#endif
