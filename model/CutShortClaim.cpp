/*
 * Gathers the kept versions that in-place writes of a file left behind in its keep folder. A kept
 * version matches by the path tag in its name, or, where the name has none, by the device and
 * inode of the file now at the path. Each one is opened and locked (Held) so that no other claimer
 * acts on it at the same time. With WhenSame::Remove, a version that equals the file byte for byte
 * is deleted; any other is moved to a free copy name marked cut short. The result counts the
 * deletions and lists the copies made.
 */
#include "CutShortClaim.h"

#include "FileIdentity.h"
#include "LinkResolver.h"
#include "ProgramFileNames.h"
#include "TempFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kept version, opened and locked by the claimer while it renames or
// removes it, so that no other claimer takes it meanwhile.
class Held final
{
public:
    explicit Held(const QString &path) : m_name(QFile::encodeName(path))
    {
        // O_NONBLOCK keeps an entry that is a named pipe from blocking the open, and O_NOFOLLOW
        // refuses a link; anything other than a regular file is closed and left unheld.
        m_fd = ::open(m_name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd >= 0 && (::fstat(m_fd, &m_info) != 0 || !S_ISREG(m_info.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Held()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    // No write holds it. Where the file system has no flock, the writer's
    // process id is all there is to go by.
    bool unheld(qint64 pid)
    {
        if (m_fd < 0)
            return false;
        // The lock lasts until the destructor closes the descriptor; the name is checked after
        // locking because another claimer may have renamed it between the open and the lock.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return stillAtItsName();
        if (errno == EWOULDBLOCK || errno == EINTR)
            return false;
        // Any other error means flock is not available here, so a writer process that is gone is
        // the only sign left.
        return TempFile::processIsGone(pid) && stillAtItsName();
    }

    int fd() const { return m_fd; }
    qint64 size() const { return m_info.st_size; }
    bool remove() { return stillAtItsName() && ::unlink(m_name.constData()) == 0; }

private:
    bool stillAtItsName() const
    {
        struct stat now {};
        // Compares with the file that was opened, so a name that was moved away or reused by
        // another file does not count.
        return ::lstat(m_name.constData(), &now) == 0 && FileIdentity::sameFile(now, m_info);
    }

    QByteArray m_name;
    int m_fd = -1;
    struct stat m_info {};
};

// Whether the two open files hold the same bytes.
bool sameBytes(int a, int b)
{
    constexpr size_t CHUNK = 64 * 1024;
    QByteArray left(CHUNK, Qt::Uninitialized);
    QByteArray right(CHUNK, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(a, left.data(), CHUNK, at);
        if (got < 0)
            return false;
        ssize_t other = 0;
        while (other < got) {
            const ssize_t more = ::pread(b, right.data() + other, size_t(got - other), at + other);
            // b ended before a, so their lengths differ.
            if (more <= 0)
                return false;
            other += more;
        }
        if (got == 0) {
            char extra = 0;
            // a is at its end, so b must be at its end too; otherwise b is longer.
            return ::pread(b, &extra, 1, at) == 0;
        }
        if (std::memcmp(left.constData(), right.constData(), size_t(got)) != 0)
            return false;
        at += got;
    }
}

bool fileHolds(const QString &target, const Held &kept)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    // A size mismatch refuses without reading a byte.
    const bool same =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == kept.size() && sameBytes(fd, kept.fd());
    ::close(fd);
    return same;
}

} // namespace

namespace CutShortClaim {

Result claim(const QString &file, const QString &folder, WhenSame whenSame)
{
    Result result;
    QString target;
    QString problem;
    if (!LinkResolver::resolve(file, &target, &problem))
        return result;
    struct stat info {};
    // When the target is missing, no untagged name can match it.
    const bool exists = ::stat(QFile::encodeName(target).constData(), &info) == 0;
    const QString tag = ProgramFileNames::pathTag(QFileInfo(target).absoluteFilePath());
    const QString keptIn = folder.isEmpty() ? QFileInfo(target).absolutePath() : folder;
    const QDir dir(keptIn);
    // Taken once, so every copy made in this call gets the same time.
    const QDateTime when = QDateTime::currentDateTime();
    const QStringList entries = dir.entryList({QStringLiteral("*.before-save.*")},
                                              QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &entry : entries) {
        const std::optional<ProgramFileNames::KeptVersionName> name = ProgramFileNames::parseKeptVersionName(entry);
        if (!name)
            continue;
        const bool ofFile = name->pathTag.isEmpty()
                                ? exists && name->device == info.st_dev && name->inode == info.st_ino
                                : name->pathTag == tag;
        if (!ofFile)
            continue;
        const QString path = dir.filePath(entry);
        Held held(path);
        if (!held.unheld(name->pid))
            continue;
        if (whenSame == WhenSame::Remove && fileHolds(target, held)) {
            if (held.remove())
                ++result.removed;
            continue;
        }
        QString placed;
        if (ProgramFileNames::moveToFreeCopyName(path, keptIn, QFileInfo(file).fileName(), when,
                                                 ProgramFileNames::cutShortMark(), &placed)
            == NoReplaceMove::Result::Moved)
            result.copies.append(placed);
    }
    return result;
}

} // namespace CutShortClaim
