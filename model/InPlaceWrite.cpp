#include "InPlaceWrite.h"

#include "FdWrite.h"
#include "PathMaker.h"
#include "ProgramFileNames.h"
#include "SystemError.h"
#include "TempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct HalfwayHook
{
    QMutex mutex;
    std::function<void()> hook;
};

HalfwayHook &halfwayHook()
{
    static HalfwayHook slot;
    return slot;
}

void halfway()
{
    std::function<void()> hook;
    {
        QMutexLocker lock(&halfwayHook().mutex);
        hook = halfwayHook().hook;
    }
    if (hook)
        hook();
}

// The whole old content, when the file may be read.
bool readAll(int fd, qint64 size, QByteArray *bytes)
{
    bytes->resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, bytes->data() + done, static_cast<size_t>(size - done), static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// The version a write in place replaces, whole under its own name and
// held locked until the write is done.
class KeptVersion final
{
public:
    KeptVersion() = default;
    ~KeptVersion() { release(); }
    KeptVersion(const KeptVersion &) = delete;
    KeptVersion &operator=(const KeptVersion &) = delete;

    bool keep(const QString &target, const struct stat &file, const QByteArray &bytes, const QString &folder,
              QString *reason)
    {
        if (!PathMaker::makePrivateFolders(folder)) {
            *reason = folder + QStringLiteral(": can't create the folder for the version before the save");
            return false;
        }
        TempFile temp;
        const QString name = ProgramFileNames::keptVersionName(target, file.st_dev, file.st_ino);
        const QString path = QDir(folder).filePath(name);
        if (!temp.create(ProgramFileNames::temporaryPrefix(path)) || !FdWrite::all(temp.fd(), bytes)
            || ::fsync(temp.fd()) != 0) {
            *reason = SystemError::about(path, errno ? errno : EIO);
            return false;
        }
        // The lock is the open file's: this duplicate keeps it past placed().
        m_hold = ::fcntl(temp.fd(), F_DUPFD_CLOEXEC, 0);
        if (m_hold < 0 || ::rename(temp.name().constData(), QFile::encodeName(path).constData()) != 0) {
            *reason = SystemError::about(path, errno);
            release();
            return false;
        }
        temp.placed();
        m_path = path;
        syncFolder(folder);
        return true;
    }

    QString path() const { return m_path; }

    // The write is whole: the kept version goes.
    void remove()
    {
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(m_path).constData());
        m_path.clear();
        release();
    }

private:
    void release()
    {
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
    }

    int m_hold = -1;
    QString m_path;
};

} // namespace

namespace InPlaceWrite {

bool write(const QByteArray &target, const struct stat &expected, const QByteArray &bytes, QString *reason,
           const std::function<void(const FileStamp &written)> &written, const QString &keepFolder)
{
    // Non-blocking: a named pipe put there meanwhile must not hang the open.
    bool readable = true;
    int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        *reason = SystemError::text(errno);
        return false;
    }
    const auto fail = [&](int error) {
        ::close(fd);
        *reason = SystemError::text(error);
        return false;
    };
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return fail(errno);
    if (!S_ISREG(now.st_mode) || now.st_dev != expected.st_dev || now.st_ino != expected.st_ino) {
        ::close(fd);
        *reason = QStringLiteral("the file was replaced while it was saved");
        return false;
    }
    QByteArray old;
    if (readable && !readAll(fd, now.st_size, &old))
        readable = false;
    const QString file = QFile::decodeName(target);
    KeptVersion kept;
    // A folder given must take it; the file's own folder may be one its
    // user may not write (a reason to write in place): then there is no
    // place for it, and the write goes on as a plain rewrite would.
    QString why;
    if (readable
        && !kept.keep(file, now, old, keepFolder.isEmpty() ? QFileInfo(file).absolutePath() : keepFolder, &why)
        && !keepFolder.isEmpty()) {
        ::close(fd);
        *reason = why;
        return false;
    }
    if (bytes.size() > now.st_size) {
        // Room for the longer file first: no space means nothing was touched.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, now.st_size, bytes.size() - now.st_size) != 0
            && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
            const int error = errno;
            kept.remove();
            return fail(error);
        }
    }
    const qsizetype half = bytes.size() / 2;
    const bool firstHalf = FdWrite::allFromStart(fd, QByteArrayView(bytes).first(half));
    if (firstHalf)
        halfway();
    const bool done = firstHalf && FdWrite::allAt(fd, QByteArrayView(bytes).sliced(half), half);
    if (!done || ::ftruncate(fd, bytes.size()) != 0) {
        const int error = errno;
        const bool restored =
            readable && FdWrite::allFromStart(fd, old) && ::ftruncate(fd, now.st_size) == 0 && ::fsync(fd) == 0;
        *reason = SystemError::text(error);
        if (restored)
            kept.remove();
        else if (!kept.path().isEmpty())
            *reason += QStringLiteral("; the version before is kept as ") + kept.path();
        ::close(fd);
        return false;
    }
    if (written) {
        const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(fd);
        if (!stamp)
            return fail(errno);
        written(*stamp);
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    // The new bytes are on the disk: the old version is no longer needed.
    kept.remove();
    if (::close(fd) != 0) {
        *reason = SystemError::text(errno);
        return false;
    }
    return true;
}

void setHalfwayHook(std::function<void()> hook)
{
    QMutexLocker lock(&halfwayHook().mutex);
    halfwayHook().hook = std::move(hook);
}

} // namespace InPlaceWrite
