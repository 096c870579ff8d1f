/*
 * Sets and clears the Linux immutable attribute through the FS_IOC_GETFLAGS and FS_IOC_SETFLAGS
 * ioctls, remembering each path that took it so that clear() and the destructor take it off again.
 */
#include "ImmutableFiles.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Read, change, write back: the file's other attribute flags stay as they were.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

ImmutableFiles::~ImmutableFiles()
{
    clear();
}

bool ImmutableFiles::add(const QString &path)
{
    if (!setImmutable(path, true))
        return false;
    // Only a path that took the flag is remembered.
    m_paths << path;
    return true;
}

bool ImmutableFiles::clear()
{
    bool ok = true;
    for (const QString &path : std::as_const(m_paths))
        ok = setImmutable(path, false) && ok;
    m_paths.clear();
    return ok;
}
