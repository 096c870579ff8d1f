#include "TemplateFileStamps.h"

#include "ContentDigest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <ctime>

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

qint64 stampMilliseconds(qint64 seconds, long nanoseconds)
{
    return seconds * 1000 + nanoseconds / 1000000;
}

// File times come from a coarse clock (a tick of up to 10 ms): a write in
// the same tick as the stamp could leave every field of it as it is. A
// stamp whose times are well past is one no later write can share.
bool stampSettled(const FileStamp &stamp)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 latest = std::max(stampMilliseconds(stamp.mtimeSeconds, stamp.mtimeNanoseconds),
                                   stampMilliseconds(stamp.ctimeSeconds, stamp.ctimeNanoseconds));
    return stampMilliseconds(now.tv_sec, now.tv_nsec) - latest > 100;
}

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
    else // a stamp too fresh to tell a write of the same tick: the bytes tell
        m_known.insert(key(path), Known{stampSettled(*stamp) ? *stamp : unmatchedStamp(), digest});
}

void TemplateFileStamps::noteWritten(const QString &path, const std::optional<FileStamp> &written,
                                     const QByteArray &digest)
{
    if (path.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_known.insert(key(path), Known{written.value_or(unmatchedStamp()), digest});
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

std::optional<TemplateFileStamps::Version> TemplateFileStamps::readVersion(const QString &path)
{
    // Never blocks on a pipe; links are followed as the writer follows them.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<FileStamp> stamp;
    // The stamp before the bytes: a write while they are read changes the
    // file's times after it, so the next check reads again.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        stamp = FileStamp::ofDescriptor(fd);
    bool ok = stamp.has_value();
    ContentDigest digest;
    char block[64 * 1024];
    while (ok) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0)
            digest.addData(QByteArrayView(block, got));
        else if (got == 0)
            break;
        else if (errno != EINTR)
            ok = false;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return Version{*stamp, digest.result()};
}

TemplateFileStamps::Check TemplateFileStamps::check(const QString &path)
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
    const std::optional<FileStamp> now = FileStamp::ofPath(path);
    if (!now)
        return {};
    if (*now == known.stamp)
        return Check{State::Unchanged, std::nullopt};
    if (!now->present)
        return Check{State::Removed, std::nullopt};
    // Only the stamp differs so far: the bytes tell.
    const std::optional<Version> version = readVersion(path);
    if (!version || !known.stamp.present || known.digest.isEmpty() || version->digest != known.digest)
        return Check{State::Changed, version};
    if (stampSettled(version->stamp)) {
        QMutexLocker lock(&m_mutex);
        const auto found = m_known.find(name);
        // Unless a load or a write noted another version meanwhile.
        if (found != m_known.end() && found->stamp == known.stamp && found->digest == known.digest)
            found->stamp = version->stamp;
    }
    return Check{State::Unchanged, std::nullopt};
}
