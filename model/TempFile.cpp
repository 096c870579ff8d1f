#include "TempFile.h"

#include "FileIdentity.h"
#include "PrivateFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ATTEMPTS = 100;

// The names this process's TempFiles use right now, from before their
// creation to their end: on a file system without flock the lock is no
// mark, and a sweep on another thread must still pass them by.
struct InUse
{
    QMutex mutex;
    QSet<QString> paths;
};

InUse &inUse()
{
    static InUse names;
    return names;
}

void markInUse(const QString &path, bool on)
{
    QMutexLocker lock(&inUse().mutex);
    if (on)
        inUse().paths.insert(path);
    else
        inUse().paths.remove(path);
}

bool isInUse(const QString &path)
{
    QMutexLocker lock(&inUse().mutex);
    return inUse().paths.contains(path);
}

// Creates name and locks it before anything else is done with it; -1 with
// errno. EEXIST also when a sweep took the new file in the moment before
// the lock (the caller tries another name).
int createLocked(const QByteArray &name)
{
    const int fd = PrivateFile::create(name, O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    // Waits only while a sweep looks at it (it may have opened the file in
    // the moment before this lock). A file system without flock leaves the
    // name (a writer's process id, this process's names in use) as the mark.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_nlink == 0) {
        ::close(fd); // that sweep removed it
        errno = EEXIST;
        return -1;
    }
    return fd;
}

} // namespace

TempFile::~TempFile()
{
    drop();
}

bool TempFile::create(const QString &prefix)
{
    drop();
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        m_path = prefix + randomTag();
        m_name = QFile::encodeName(m_path);
        markInUse(m_path, true);
        m_fd = createLocked(m_name);
        if (m_fd >= 0)
            break;
        const int error = errno;
        markInUse(m_path, false);
        m_path.clear();
        m_name.clear();
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    if (m_fd < 0) {
        errno = EEXIST;
        return false;
    }
    // The lock belongs to the open file, and so to every duplicate: this one
    // holds it until placed() or drop(). Close-on-exec as every descriptor
    // (a plain dup would clear it).
    m_hold = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_hold < 0) {
        const int error = errno;
        drop();
        errno = error;
        return false;
    }
    return true;
}

bool TempFile::closeWriting()
{
    if (m_fd < 0)
        return true;
    const int closed = ::close(m_fd);
    m_fd = -1;
    return closed == 0;
}

void TempFile::placed()
{
    release();
}

void TempFile::drop()
{
    if (m_path.isEmpty())
        return;
    if (m_fd >= 0 || m_hold >= 0)
        ::unlink(m_name.constData()); // still under the lock: nobody else took it
    release();
}

void TempFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_hold >= 0)
        ::close(m_hold);
    m_fd = -1;
    m_hold = -1;
    if (!m_path.isEmpty())
        markInUse(m_path, false);
    m_path.clear();
    m_name.clear();
}

QString TempFile::randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]));
    return tag;
}

bool TempFile::processIsGone(qint64 pid)
{
    if (pid <= 0 || pid != static_cast<pid_t>(pid) || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool TempFile::removeIfUnheld(const QString &path)
{
    if (isInUse(path))
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0 || !S_ISREG(seen.st_mode))
        return false;
    int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && FileIdentity::sameFile(seen, opened)) {
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR);
        struct stat now {};
        // Still the file that was locked: removed under the lock.
        if (!held && ::lstat(name.constData(), &now) == 0 && FileIdentity::sameFile(now, opened))
            removed = ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return removed;
}
