#include "TemplateEditorBackup.h"

#include "FdWrite.h"
#include "Loc.h"
#include "PathMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString TXT = QStringLiteral(".txt");

QString reason(const QString &path, int error)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the open file holds exactly the bytes (its size already matches).
bool holdsBytes(int fd, const QByteArray &bytes)
{
    constexpr qsizetype CHUNK = 64 * 1024;
    QByteArray buffer(CHUNK, Qt::Uninitialized);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype want = std::min(CHUNK, bytes.size() - at);
        const ssize_t got = ::pread(fd, buffer.data(), size_t(want), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || std::memcmp(buffer.constData(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

} // namespace

TemplateEditorBackup::~TemplateEditorBackup()
{
    release();
}

QString TemplateEditorBackup::usualPath(const QString &templateFile)
{
    return numberedPath(templateFile, 1);
}

QString TemplateEditorBackup::numberedPath(const QString &templateFile, int number)
{
    QString name = QFileInfo(templateFile).fileName();
    if (number > 1) {
        // The number before ".txt", so the copy still opens as text.
        const QString mark = QStringLiteral(" (%1)").arg(number);
        if (name.endsWith(TXT))
            name.insert(name.size() - TXT.size(), mark);
        else
            name += mark;
    }
    return QDir(Loc::getDataFolder()).filePath(QLatin1Char('~') + name);
}

bool TemplateEditorBackup::take(const QString &templateFile, const QByteArray &bytes, mode_t mode,
                                QString *problem)
{
    release();
    m_path.clear();
    const QString first = usualPath(templateFile);
    if (!PathMaker::makeFolderForFile(first)) {
        *problem = first + QStringLiteral(": can't create its folder");
        return false;
    }
    for (int number = 1; number <= MAX_NAMES; ++number) {
        const QString path = numberedPath(templateFile, number);
        switch (claim(path, bytes, mode, problem)) {
        case Claim::Taken:
            m_path = path;
            return true;
        case Claim::InUse:
            continue;
        case Claim::Failed:
            return false;
        }
    }
    *problem = first + QStringLiteral(": no free name for a backup");
    return false;
}

TemplateEditorBackup::Claim TemplateEditorBackup::claim(const QString &path, const QByteArray &bytes,
                                                        mode_t mode, QString *problem)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    const bool existed = ::stat(name.constData(), &before) == 0;
    // A folder, a pipe or a device is no backup; opening it could block.
    if (existed && !S_ISREG(before.st_mode))
        return Claim::InUse;
    // Made private first; the Template's bits come once the bytes are in.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        struct stat entry {};
        // Something is at the name that this user can't use (a read-only
        // backup, a link into a missing folder): it stays, the next name is
        // tried. Nothing there: the folder itself refuses.
        if (::lstat(name.constData(), &entry) == 0)
            return Claim::InUse;
        *problem = reason(path, error);
        return Claim::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Claim::InUse; // a live session's
        *problem = reason(path, error);
        return Claim::Failed;
    }
    struct stat mine {};
    struct stat byName {};
    // Replaced between the open and the lock: whoever did it uses it.
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) || ::stat(name.constData(), &byName) != 0
        || !sameFile(mine, byName)) {
        ::close(fd);
        return Claim::InUse;
    }
    // A file made here goes again when it cannot be filled.
    const auto giveUp = [&](int error) {
        if (!existed) {
            struct stat now {};
            if (::stat(name.constData(), &now) == 0 && sameFile(now, mine))
                ::unlink(name.constData());
        } else if (mine.st_size == 0) {
            (void)::ftruncate(fd, 0);
        }
        ::close(fd);
        *problem = reason(path, error);
        return Claim::Failed;
    };
    if (mine.st_size != 0) {
        // Other bytes: a crash copy the user may need, never replaced.
        if (mine.st_size != off_t(bytes.size()) || !holdsBytes(fd, bytes)) {
            ::close(fd);
            return Claim::InUse;
        }
    } else if (!FdWrite::allFromStart(fd, bytes) || ::fsync(fd) != 0) {
        return giveUp(errno ? errno : EIO);
    }
    if (::fchmod(fd, mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0)
        return giveUp(errno);
    m_fd = fd;
    return Claim::Taken;
}

bool TemplateEditorBackup::remove(QString *problem)
{
    if (!isHeld())
        return true;
    const QByteArray name = QFile::encodeName(m_path);
    bool removed = true;
    struct stat mine {};
    struct stat byName {};
    if (::fstat(m_fd, &mine) == 0 && ::stat(name.constData(), &byName) == 0) {
        if (!sameFile(mine, byName)) {
            *problem = m_path + QStringLiteral(": not removed, it is no longer this session's backup");
            removed = false;
        } else if (::unlink(name.constData()) != 0) {
            *problem = reason(m_path, errno);
            removed = false;
        }
    }
    // Gone already (or a link that now leads nowhere): nothing of ours is left there.
    release();
    return removed;
}

void TemplateEditorBackup::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // ends the lock
    m_fd = -1;
}
