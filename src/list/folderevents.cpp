#include "list/folderevents.h"

#include <QFile>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#endif

FolderEvents::FolderEvents(std::function<void(const QString &)> file, std::function<void()> folder)
    : file(std::move(file))
    , folder(std::move(folder))
{
}

FolderEvents::~FolderEvents()
{
    stop();
#ifdef Q_OS_LINUX
    notifier.reset();
    if (fd >= 0)
        ::close(fd);
#endif
}

bool FolderEvents::watch(const QString &path)
{
#ifdef Q_OS_LINUX
    stop();
    if (fd < 0) {
        fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0)
            return false;
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { read(); });
    }
    wd = ::inotify_add_watch(fd, QFile::encodeName(path).constData(),
                             IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                 | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    return wd >= 0;
#else
    Q_UNUSED(path)
    return false;
#endif
}

void FolderEvents::stop()
{
#ifdef Q_OS_LINUX
    if (fd >= 0 && wd >= 0)
        ::inotify_rm_watch(fd, wd);
#endif
    wd = -1;
}

void FolderEvents::read()
{
#ifdef Q_OS_LINUX
    alignas(struct inotify_event) char buffer[16384];
    bool folderChanged = false;
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                folderChanged = true;
                continue;
            }
            if (event->wd != wd)
                continue; // a watch removed before its last events were read
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                wd = -1;
                folderChanged = true;
            } else if (event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
                folderChanged = true;
            } else if (event->len > 0) {
                file(QFile::decodeName(event->name));
            }
        }
    }
    if (folderChanged)
        folder();
#endif
}
