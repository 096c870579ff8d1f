/*
 * Writes a whole buffer through write or pwrite and loops over interrupted and short writes. Each
 * lambda gets the count already written, and only the pwrite form adds it to its offset.
 */
#include "FdWrite.h"

#include <cerrno>

#include <unistd.h>

namespace {

template<typename Write>
bool writeEvery(QByteArrayView bytes, Write write)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(bytes.constData() + done, size_t(bytes.size() - done), done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that puts nothing would loop forever, so it ends the write and sets EIO to
            // leave the caller an errno.
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += put;
    }
    return true;
}

} // namespace

namespace FdWrite {

bool all(int fd, QByteArrayView bytes)
{
    return writeEvery(bytes, [fd](const char *data, size_t size, qsizetype) {
        return ::write(fd, data, size);
    });
}

bool allAt(int fd, QByteArrayView bytes, qint64 offset)
{
    return writeEvery(bytes, [fd, offset](const char *data, size_t size, qsizetype at) {
        return ::pwrite(fd, data, size, off_t(offset + at));
    });
}

bool allFromStart(int fd, QByteArrayView bytes)
{
    return allAt(fd, bytes, 0);
}

} // namespace FdWrite
