/*
 * Watches one path for open events through inotify; opened() polls without waiting, and since
 * events are never read, once true it stays true.
 */
#include "OpenWatch.h"

#include <QFile>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

OpenWatch::OpenWatch(const QString &path)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0)
        m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenWatch::opened() const
{
    pollfd ready{m_fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) > 0;
}

bool makeNullDevice(const QString &path)
{
    // Fails where the system refuses to let this process make devices; 0600 leaves it to the
    // owner.
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
}
