#include "ListSaver_AppendUTF8.h"

#include "FdWrite.h"
#include "FileIdentity.h"
#include "LinkResolver.h"
#include "PrivateFile.h"
#include "SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OWNER_ONLY = S_IRUSR | S_IWUSR;

// Made owner-only through the open file: the name may have changed since.
bool makeOwnerOnly(int fd, QString *reason)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 07777) == OWNER_ONLY)
        return true;
    if (::fchmod(fd, OWNER_ONLY) == 0)
        return true;
    *reason = SystemError::text(errno);
    return false;
}

// Closes the descriptor however the append ends.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Whether what the name leads to is something other than a regular file;
// a missing file is not.
bool notARegularFile(const QByteArray &name, QString *reason)
{
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || S_ISREG(info.st_mode))
        return false;
    *reason = FileIdentity::kindProblem(info.st_mode);
    return true;
}

// Opens the file for appending, or makes it (owner-only first; ownerOnly
// false then gives it what a plain creation would). Never waits: a named
// pipe or a device in the file's place is refused before it is opened, as
// opening a device can do things of its own; the opened descriptor is
// checked again, for one put in place in between. -1 with the reason.
int openForAppend(const QString &file, bool ownerOnly, QString *reason)
{
    const QByteArray name = QFile::encodeName(file);
    const int flags = O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (notARegularFile(name, reason))
            return -1;
        // Read too, to see how the file ends; a file its user may only write
        // still takes the record.
        int fd = ::open(name.constData(), O_RDWR | flags);
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_WRONLY | flags);
        if (fd < 0 && errno == ENOENT) {
            // Made where the system would make it: a link that leads
            // nowhere yet leads to the new file.
            QString target;
            if (!LinkResolver::resolve(file, &target, reason))
                return -1;
            fd = PrivateFile::create(QFile::encodeName(target), O_RDWR | O_APPEND | O_NONBLOCK);
            if (fd < 0 && errno == EEXIST)
                continue; // made by someone else meanwhile: opened as theirs
            if (fd >= 0 && !ownerOnly
                && ::fchmod(fd, FileIdentity::newFileMode(QFile::encodeName(QFileInfo(target).absolutePath())))
                       != 0) {
                *reason = SystemError::text(errno);
                ::close(fd);
                return -1;
            }
        }
        if (fd < 0) {
            const int error = errno;
            // ENXIO: a socket, or a named pipe without a reader put there
            // since the look above.
            if (!notARegularFile(name, reason))
                *reason = SystemError::text(error);
            return -1;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            *reason = SystemError::text(errno);
            ::close(fd);
            return -1;
        }
        if (!S_ISREG(info.st_mode)) {
            *reason = FileIdentity::kindProblem(info.st_mode);
            ::close(fd);
            return -1;
        }
        // A regular file: the writes that follow may wait for the disk as usual.
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            *reason = SystemError::text(errno);
            ::close(fd);
            return -1;
        }
        return fd;
    }
    *reason = SystemError::text(EEXIST);
    return -1;
}

// Held while a record goes in, so that cutting back a failed record never
// takes another appender's record with it (threads and instances each open
// the file on their own, so their locks exclude each other).
class AppendLock
{
public:
    explicit AppendLock(int fd) : m_fd(fd)
    {
        int result;
        do {
            result = ::flock(m_fd, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        m_locked = result == 0;
    }
    ~AppendLock()
    {
        if (m_locked)
            ::flock(m_fd, LOCK_UN);
    }
    AppendLock(const AppendLock &) = delete;
    AppendLock &operator=(const AppendLock &) = delete;

private:
    int m_fd;
    bool m_locked = false;
};

// Whether the file's last byte is a line end (an empty file counts as one).
bool endsWithLineEnd(int fd, off_t size)
{
    if (size <= 0)
        return true;
    char last = 0;
    return ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

bool cutBack(int fd, off_t size)
{
    int result;
    do {
        result = ::ftruncate(fd, size);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

bool ListSaver_AppendUTF8::writeBytes(const QString &file, const QByteArray &bytes, QString *message)
{
    const bool ownerOnly = m_readers == Readers::OwnerOnly;
    QString reason;
    const Descriptor out(openForAppend(file, ownerOnly, &reason));
    const int fd = out.get();
    if (fd < 0) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    if (ownerOnly && !makeOwnerOnly(fd, &reason)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    const AppendLock lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *message = SystemError::about(file, errno);
        return false;
    }
    const off_t before = info.st_size;
    // A record left without its line end (by an older program, or another
    // writer) must not swallow this one's first line.
    QByteArray record;
    const QByteArray *toWrite = &bytes;
    if (!endsWithLineEnd(fd, before)) {
        record = '\n' + bytes;
        toWrite = &record;
    }
    // One write per record, so concurrent appenders never interleave lines.
    const int error = FdWrite::all(fd, *toWrite) ? 0 : errno;
    if (error != 0) {
        // Half a record would join the next one: the file goes back to what
        // it was.
        *message = SystemError::about(file, error);
        if (!cutBack(fd, before))
            *message += QStringLiteral("; part of the record stays: ") + SystemError::text(errno);
        return false;
    }
    return true;
}
