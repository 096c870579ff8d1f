#include "TemplateFileStamps.h"

#include "ContentDigest.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stamp that no file has: the next check compares the bytes.
FileStamp unmatchedStamp()
{
    FileStamp stamp;
    stamp.present = true;
    stamp.size = -1;
    return stamp;
}

// A file that keeps changing while it is read is looked at this often
// before the look gives up and calls it changed.
constexpr int MOST_LOOKS = 5;
constexpr size_t VERSION_BLOCK = 64 * 1024;

} // namespace

TemplateFileStamps &TemplateFileStamps::instance()
{
    static TemplateFileStamps stamps;
    return stamps;
}

QString TemplateFileStamps::key(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void TemplateFileStamps::noteRead(const QString &path, const std::optional<FileStamp> &stamp,
                                  const QByteArray &digest)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    if (!stamp)
        m_known.remove(key(path));
    else if (!stamp->present)
        m_known.insert(key(path), Known{*stamp, QByteArray()});
    else // a stamp too fresh when taken to tell a write of its tick: the bytes tell
        m_known.insert(key(path), Known{stamp->settled() ? *stamp : unmatchedStamp(), digest});
}

void TemplateFileStamps::noteWritten(const QString &path, const std::optional<FileStamp> &written,
                                     const QByteArray &digest)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    // As young as the write: a write landing in the same tick could share
    // its times, so the bytes decide until a look finds the stamp settled.
    // Judged from when it was taken: a slow sync or copy since then does
    // not age it.
    m_known.insert(key(path), Known{written && written->settled() ? *written : unmatchedStamp(), digest});
}

void TemplateFileStamps::forget(const QString &path)
{
    noteRead(path, std::nullopt, QByteArray());
}

void TemplateFileStamps::clear()
{
    QMutexLocker lock(&m_mutex);
    m_known.clear();
}

std::optional<TemplateFileStamps::Reading> TemplateFileStamps::readVersion(const QString &path, const Reader &reader,
                                                                           QString *problem)
{
    // Never blocks on a pipe; links are followed as the writer follows them.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (problem)
            *problem = SystemError::about(path, errno);
        return std::nullopt;
    }
    std::optional<Reading> reading = readOpenVersion(fd, path, reader, problem);
    // The same file, still at the path, with the same times and size.
    if (reading && reading->steady)
        reading->steady = FileStamp::ofPath(path) == reading->version.stamp;
    ::close(fd);
    return reading;
}

std::optional<TemplateFileStamps::Reading> TemplateFileStamps::readOpenVersion(int fd, const QString &path,
                                                                               const Reader &reader,
                                                                               QString *problem)
{
    const auto failed = [&](const QString &why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // The stamp before the bytes: a write while they are read changes the
    // file's times after it.
    const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(fd);
    struct stat info {};
    if (!stamp || ::fstat(fd, &info) != 0)
        return failed(SystemError::about(path, errno));
    if (!S_ISREG(info.st_mode))
        return failed(path + QStringLiteral(": not a regular file"));
    if (reader.opened && !reader.opened(fd))
        return failed(QString());
    ContentDigest digest;
    std::unique_ptr<char[]> block(new char[VERSION_BLOCK]);
    bool first = true;
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, block.get(), VERSION_BLOCK, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(SystemError::about(path, errno));
        if (got > 0) {
            offset += got;
            const QByteArrayView bytes(block.get(), got);
            digest.addData(bytes);
            if (reader.block && !reader.block(bytes))
                return failed(QString());
        }
        if (std::exchange(first, false) && reader.whileReading)
            reader.whileReading();
        if (got == 0)
            break;
    }
    const std::optional<FileStamp> after = FileStamp::ofDescriptor(fd);
    Reading reading;
    reading.version = Version{*stamp, digest.result()};
    reading.steady = after && *after == *stamp;
    reading.settled = stamp->settled();
    return reading;
}

std::optional<QByteArray> TemplateFileStamps::knownDigest(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_known.constFind(key(path));
    if (found == m_known.constEnd() || found->digest.isEmpty())
        return std::nullopt;
    return found->digest;
}

TemplateFileStamps::Check TemplateFileStamps::check(const QString &path, const std::function<void()> &whileReading)
{
    if (path.isEmpty())
        return {};
    const QString name = key(path);
    Known known;
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_known.constFind(name);
        if (found == m_known.constEnd())
            return {};
        known = *found;
    }
    Reader reader;
    reader.whileReading = whileReading;
    for (int look = 0; look < MOST_LOOKS; ++look) {
        const std::optional<FileStamp> now = FileStamp::ofPath(path);
        if (!now)
            return {};
        if (*now == known.stamp)
            return Check{State::Unchanged};
        if (!now->present)
            return Check{State::Removed};
        // Only the stamp differs so far: the bytes tell.
        const std::optional<Reading> reading = readVersion(path, reader);
        if (!reading || !known.stamp.present || known.digest.isEmpty())
            return Check{State::Changed};
        // Written while it was read: bytes already read may have changed.
        if (!reading->steady)
            continue;
        if (reading->version.digest != known.digest)
            return Check{State::Changed};
        if (reading->settled) {
            QMutexLocker lock(&m_mutex);
            const auto found = m_known.find(name);
            // Unless a load or a write noted another version meanwhile.
            if (found != m_known.end() && found->stamp == known.stamp && found->digest == known.digest)
                found->stamp = reading->version.stamp;
        }
        return Check{State::Unchanged};
    }
    return Check{State::Changed}; // it keeps changing
}
