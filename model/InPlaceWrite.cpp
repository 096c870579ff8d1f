#include "InPlaceWrite.h"

#include "AtomicFileWriter.h"
#include "ContentDigest.h"
#include "FdWrite.h"
#include "PathMaker.h"
#include "ProgramFileNames.h"
#include "SystemError.h"
#include "TempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

namespace {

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

// How often the version about to be replaced is read again when it changed
// while it was read or kept, before the write gives up.
constexpr int MOST_READS = 3;

enum class Read { Whole, Changed, Short, Failed };

// The whole file from its start, with the stamp taken before the bytes;
// Changed when the file did not stay as it was through the read, Short when
// it ended before its size said (error: errno of a failure).
Read readWhole(int fd, QByteArray *bytes, FileStamp *stamp, int *error, const std::function<void()> &sized = {})
{
    const std::optional<FileStamp> before = FileStamp::ofDescriptor(fd);
    if (!before) {
        *error = errno;
        return Read::Failed;
    }
    if (sized)
        sized();
    bytes->resize(before->size);
    qint64 done = 0;
    while (done < before->size) {
        const ssize_t got =
            ::pread(fd, bytes->data() + done, static_cast<size_t>(before->size - done), static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = errno;
            return Read::Failed;
        }
        if (got == 0)
            return Read::Short;
        done += got;
    }
    const std::optional<FileStamp> after = FileStamp::ofDescriptor(fd);
    if (!after) {
        *error = errno;
        return Read::Failed;
    }
    *stamp = *before;
    return *after == *before ? Read::Whole : Read::Changed;
}

// The file is still the version read at stamp: the stamp alone tells once
// it was older than the time grain when taken; younger, the bytes do.
bool stillAsRead(int fd, const FileStamp &stamp, const QByteArray &bytes)
{
    const std::optional<FileStamp> now = FileStamp::ofDescriptor(fd);
    if (!now || *now != stamp)
        return false;
    if (stamp.settled())
        return true;
    QByteArray again;
    FileStamp againStamp;
    int error = 0;
    return readWhole(fd, &again, &againStamp, &error) == Read::Whole && againStamp == stamp && again == bytes;
}

// From offset to the end of the file as it is now; false with errno.
bool readFrom(int fd, qint64 offset, QByteArray *bytes)
{
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(offset + bytes->size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes->append(block, got);
    }
}

// Reads the version about to be replaced, lets the caller judge it, and
// keeps it until the write is done, if the file is still that version once
// it is kept. False: the write must not start (why set, the file untouched).
bool keepReplaced(int fd, const QString &file, const struct stat &identity, const QString &folder, bool folderGiven,
                  const AtomicFileWriter::Commit &commit, QByteArray *old, KeptVersion *kept, QString *why)
{
    for (int attempt = 0; attempt < MOST_READS; ++attempt) {
        FileStamp stamp;
        int error = 0;
        switch (readWhole(fd, old, &stamp, &error, commit.reading)) {
        case Read::Short:
            *why = QStringLiteral("it got shorter while the version it replaces was read: another program is "
                                  "writing it");
            return false;
        case Read::Failed:
            *why = QStringLiteral("can't read the version it replaces: ") + SystemError::text(error);
            return false;
        case Read::Changed:
            continue;
        case Read::Whole:
            break;
        }
        if (commit.replacing && !commit.replacing(fd, ContentDigest::of(*old), why))
            return false;
        // A folder given must take it; the file's own folder may be one its
        // user may not write (a reason to write in place): then there is no
        // place for it, and the write goes on as a plain rewrite would.
        if (!kept->keep(file, identity, *old, folder, why) && folderGiven)
            return false;
        // Nothing landed while it was kept and synced.
        if (stillAsRead(fd, stamp, *old))
            return true;
        kept->remove();
    }
    *why = QStringLiteral("it keeps changing while it is saved");
    return false;
}

// Before the final cut: past the new bytes (end) there should be nothing,
// or the old tail when the file was longer. Anything else is a write that
// landed while the new bytes went in: that version, the file as it had it
// (the old bytes up to end, then what is there), goes to commit.landed.
void lookForLanded(int fd, qint64 end, const QByteArray &old, const AtomicFileWriter::Commit &commit)
{
    QByteArray tail;
    if (!commit.landed || !readFrom(fd, end, &tail))
        return;
    const QByteArrayView oldTail = old.size() > end ? QByteArrayView(old).sliced(end) : QByteArrayView();
    if (QByteArrayView(tail) != oldTail)
        commit.landed(fd, old.left(end) + tail);
}

} // namespace

namespace InPlaceWrite {

bool write(const QByteArray &target, const struct stat &expected, const QByteArray &bytes, QString *reason,
           const AtomicFileWriter::Commit &commit)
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
    KeptVersion kept;
    // Untouched: the file is the version kept, which goes.
    const auto fail = [&](const QString &why) {
        kept.remove();
        ::close(fd);
        *reason = why;
        return false;
    };
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return fail(SystemError::text(errno));
    if (!S_ISREG(now.st_mode) || now.st_dev != expected.st_dev || now.st_ino != expected.st_ino)
        return fail(QStringLiteral("the file was replaced while it was saved"));
    const QString file = QFile::decodeName(target);
    QByteArray old;
    QString why;
    if (readable
        && !keepReplaced(fd, file, now, commit.keepFolder.isEmpty() ? QFileInfo(file).absolutePath() : commit.keepFolder,
                         !commit.keepFolder.isEmpty(), commit, &old, &kept, &why))
        return fail(why);
    const qint64 oldSize = readable ? old.size() : now.st_size;
    const auto sync = [&] { return commit.sync ? commit.sync(fd) : ::fsync(fd); };
    // Touched: the old bytes go back where they were read, and the kept
    // version goes once they are synced (the file known whole); else the
    // reason names it.
    const auto failTouched = [&](int error) {
        const bool restored =
            readable && FdWrite::allFromStart(fd, old) && ::ftruncate(fd, oldSize) == 0 && sync() == 0;
        *reason = SystemError::text(error);
        if (restored)
            kept.remove();
        else if (!kept.path().isEmpty())
            *reason += QStringLiteral("; the version before is kept as ") + kept.path();
        ::close(fd);
        return false;
    };
    if (bytes.size() > oldSize) {
        // Room for the longer file first: no space means nothing was touched.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, oldSize, bytes.size() - oldSize) != 0
            && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
            return fail(SystemError::text(errno));
        // Then its new length, never less than it has: a write appended
        // meanwhile lands past the new bytes, not among them.
        if (::fallocate(fd, 0, oldSize, bytes.size() - oldSize) != 0) {
            struct stat grown {};
            if (errno != EOPNOTSUPP || ::fstat(fd, &grown) != 0
                || (grown.st_size < bytes.size() && ::ftruncate(fd, bytes.size()) != 0))
                return failTouched(errno);
        }
    }
    const qsizetype half = bytes.size() / 2;
    if (!FdWrite::allFromStart(fd, QByteArrayView(bytes).first(half)))
        return failTouched(errno);
    if (commit.halfway)
        commit.halfway();
    if (!FdWrite::allAt(fd, QByteArrayView(bytes).sliced(half), half))
        return failTouched(errno);
    if (readable)
        lookForLanded(fd, bytes.size(), old, commit);
    if (::ftruncate(fd, bytes.size()) != 0)
        return failTouched(errno);
    if (commit.written) {
        const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(fd);
        if (!stamp)
            return failTouched(errno);
        commit.written(*stamp);
    }
    if (sync() != 0)
        return failTouched(errno);
    // The new bytes are on the disk: the old version is no longer needed.
    kept.remove();
    if (::close(fd) != 0) {
        *reason = SystemError::text(errno);
        return false;
    }
    return true;
}

} // namespace InPlaceWrite
