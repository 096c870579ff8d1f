#include "TemplateEditorBackup.h"

#include "FdWrite.h"
#include "LinkResolver.h"
#include "Loc.h"
#include "PathMaker.h"
#include "PrivateFile.h"
#include "ProgramFileNames.h"
#include "SystemError.h"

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
    return QDir(Loc::getDataFolder()).filePath(ProgramFileNames::backupName(QFileInfo(templateFile).fileName(), number));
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
    // The Template's owner and group, owner-only and no ACL: nobody who
    // can't read the Template reads its bytes here, whatever its folders
    // allowed and whatever the data folder hands down.
    Q_UNUSED(mode);
    FileIdentity::Identity identity;
    if (::stat(QFile::encodeName(templateFile).constData(), &identity.info) != 0) {
        identity.info.st_uid = ::geteuid();
        identity.info.st_gid = ::getegid();
    }
    identity = FileIdentity::ownerOnly(identity);
    for (int number = 1; number <= MAX_NAMES; ++number) {
        const QString path = numberedPath(templateFile, number);
        switch (claim(path, bytes, identity, problem)) {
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
                                                        const FileIdentity::Identity &identity, QString *problem)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    // A folder, a pipe or a device is no backup; opening it could block.
    if (::stat(name.constData(), &before) == 0 && !S_ISREG(before.st_mode))
        return Claim::InUse;
    int fd = -1;
    bool made = false;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0 || errno != ENOENT)
            break;
        // Made private first, where a link at the name leads.
        QString target;
        if (!LinkResolver::resolve(path, &target, problem)) {
            *problem = path + QStringLiteral(": ") + *problem;
            return Claim::Failed;
        }
        fd = PrivateFile::create(QFile::encodeName(target), O_RDWR);
        made = fd >= 0;
        if (fd < 0 && errno != EEXIST)
            break; // else made by someone else meanwhile: opened as theirs
    }
    if (fd < 0) {
        const int error = errno;
        struct stat entry {};
        // Something is at the name that this user can't use (a read-only
        // backup, a link into a missing folder): it stays, the next name is
        // tried. Nothing there: the folder itself refuses.
        if (::lstat(name.constData(), &entry) == 0)
            return Claim::InUse;
        *problem = SystemError::about(path, error);
        return Claim::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Claim::InUse; // a live session's
        *problem = SystemError::about(path, error);
        return Claim::Failed;
    }
    struct stat mine {};
    struct stat byName {};
    // Replaced between the open and the lock: whoever did it uses it.
    if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) || ::stat(name.constData(), &byName) != 0
        || !FileIdentity::sameFile(mine, byName)) {
        ::close(fd);
        return Claim::InUse;
    }
    // A file made here goes again when it cannot be filled.
    const auto giveUp = [&](const QString &why) {
        if (made) {
            struct stat now {};
            if (::stat(name.constData(), &now) == 0 && FileIdentity::sameFile(now, mine))
                ::unlink(name.constData());
        } else if (mine.st_size == 0) {
            (void)::ftruncate(fd, 0);
        }
        ::close(fd);
        *problem = why;
        return Claim::Failed;
    };
    if (mine.st_size != 0) {
        // Other bytes: a crash copy the user may need, never replaced.
        if (mine.st_size != off_t(bytes.size()) || !holdsBytes(fd, bytes)) {
            ::close(fd);
            return Claim::InUse;
        }
    }
    // Owner-only before the first byte.
    QString why;
    if (!FileIdentity::applyNeverWider(fd, identity, &why)) {
        if (!made && mine.st_size == 0) {
            ::close(fd); // an empty file of someone else's: not made private, not used
            return Claim::InUse;
        }
        return giveUp(path + QStringLiteral(": ") + why);
    }
    if (mine.st_size == 0 && (!FdWrite::allFromStart(fd, bytes) || ::fsync(fd) != 0))
        return giveUp(SystemError::about(path, errno ? errno : EIO));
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
        if (!FileIdentity::sameFile(mine, byName)) {
            *problem = m_path + QStringLiteral(": not removed, it is no longer this session's backup");
            removed = false;
        } else if (::unlink(name.constData()) != 0) {
            *problem = SystemError::about(m_path, errno);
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
