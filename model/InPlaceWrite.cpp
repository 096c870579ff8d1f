#include "InPlaceWrite.h"

#include "FdWrite.h"
#include "SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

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

} // namespace

namespace InPlaceWrite {

bool write(const QByteArray &target, const struct stat &expected, const QByteArray &bytes, QString *reason,
           const std::function<void(const FileStamp &written)> &written)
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
    if (bytes.size() > now.st_size) {
        // Room for the longer file first: no space means nothing was touched.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, now.st_size, bytes.size() - now.st_size) != 0
            && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            return fail(errno);
    }
    if (!FdWrite::allFromStart(fd, bytes) || ::ftruncate(fd, bytes.size()) != 0) {
        const int error = errno;
        if (readable && FdWrite::allFromStart(fd, old))
            (void)::ftruncate(fd, now.st_size);
        (void)::fsync(fd);
        return fail(error);
    }
    if (written) {
        const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(fd);
        if (!stamp)
            return fail(errno);
        written(*stamp);
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        *reason = SystemError::text(errno);
        return false;
    }
    return true;
}

} // namespace InPlaceWrite
