#include "ListSaver_AppendUTF8.h"

#include "FdWrite.h"

#include <QFile>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t OWNER_ONLY = S_IRUSR | S_IWUSR;

QString reasonOf(int error)
{
    return qt_error_string(error);
}

// Made owner-only through the open file: the name may have changed since.
bool makeOwnerOnly(int fd, QString *reason)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 07777) == OWNER_ONLY)
        return true;
    if (::fchmod(fd, OWNER_ONLY) == 0)
        return true;
    *reason = reasonOf(errno);
    return false;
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
    QFile out(file);
    const bool ownerOnly = m_readers == Readers::OwnerOnly;
    const auto open = [&](QIODevice::OpenMode mode) {
        mode |= QIODevice::Append | QIODevice::Unbuffered;
        return ownerOnly ? out.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner) : out.open(mode);
    };
    // Read too, to see how the file ends; a file its user may only write
    // still takes the record.
    if (!open(QIODevice::ReadWrite) && !open(QIODevice::WriteOnly)) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    const int fd = out.handle();
    QString reason;
    if (ownerOnly && !makeOwnerOnly(fd, &reason)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    const AppendLock lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *message = file + QStringLiteral(": ") + reasonOf(errno);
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
        *message = file + QStringLiteral(": ") + reasonOf(error);
        if (!cutBack(fd, before))
            *message += QStringLiteral("; part of the record stays: ") + reasonOf(errno);
        return false;
    }
    return true;
}
