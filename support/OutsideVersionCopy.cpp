/*
 * Keeps a private copy of a file's current bytes before they are overwritten. readVersion reads
 * the whole regular file into memory and records its identity from the same open descriptor. keep
 * then makes sure the data folder exists and tries numbered names until it creates a file that did
 * not exist before. It narrows that file to the recorded identity, writes and syncs the bytes, and
 * returns the path. Each failure returns an empty string with the reason in problem, and a copy
 * that failed part-way is deleted.
 */
#include "OutsideVersionCopy.h"

#include "FdWrite.h"
#include "FileIdentity.h"
#include "Loc.h"
#include "PrivateFile.h"
#include "SystemError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole regular file and what it is; never blocks on a pipe.
bool readVersion(const QString &file, QByteArray *bytes, FileIdentity::Identity *identity, QString *problem)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a FIFO, and
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = SystemError::about(file, errno);
        return false;
    }
    // The identity is taken from the descriptor that is then read, so the type check and the bytes
    // describe the same file even if the path is replaced meanwhile.
    bool ok = FileIdentity::captureOpen(fd, identity);
    if (ok && !S_ISREG(identity->info.st_mode)) {
        *problem = file + QStringLiteral(": not a regular file");
        ::close(fd);
        return false;
    }
    bytes->clear();
    char buffer[64 * 1024];
    // When capturing the identity failed, ok is already false: the loop is skipped and the failure
    // is reported below.
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            bytes->append(buffer, got);
        else if (got == 0)
            break;
        else if (errno != EINTR)
            ok = false;
    }
    if (!ok)
        *problem = SystemError::about(file, errno);
    ::close(fd);
    return ok;
}

} // namespace

namespace OutsideVersionCopy {

QString keep(const QString &templateFile, QString *problem, const QDateTime &when)
{
    QByteArray bytes;
    FileIdentity::Identity identity;
    if (!readVersion(templateFile, &bytes, &identity, problem))
        return {};
    const QString folder = Loc::getDataFolder();
    if (!QDir().mkpath(folder)) {
        *problem = folder + QStringLiteral(": can't create the folder");
        return {};
    }
    const QString stem = QFileInfo(templateFile).fileName() + QStringLiteral(".changed-outside.")
                         + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    // Number 1 adds no suffix ("….txt"); later tries are "…-2.txt" up to "…-1000.txt".
    for (int number = 1; number <= 1000; ++number) {
        const QString name =
            stem + (number == 1 ? QString() : QLatin1Char('-') + QString::number(number)) + QStringLiteral(".txt");
        const QString copy = QDir(folder).filePath(name);
        // A name already taken (another instance, a backup) is never
        // written over.
        const int fd = PrivateFile::create(QFile::encodeName(copy), O_WRONLY);
        if (fd < 0 && errno == EEXIST)
            continue;
        // Any failure other than EEXIST ends the search at once instead of trying the next name.
        if (fd < 0) {
            *problem = SystemError::about(copy, errno);
            return {};
        }
        // The Template's group, ACL and bits before its bytes, or less.
        QString why;
        // why is filled only here, so a non-empty why below means the narrowing failed rather than
        // the write.
        bool ok = FileIdentity::applyNeverWider(fd, identity, &why);
        int error = 0;
        if (ok && (!FdWrite::all(fd, bytes) || ::fsync(fd) != 0)) {
            // errno is saved before close can overwrite it.
            error = errno;
            ok = false;
        }
        // A close failure is reported only when nothing failed before it, so the first error is
        // the one shown.
        if (::close(fd) != 0 && ok) {
            error = errno;
            ok = false;
        }
        if (ok)
            return copy;
        *problem = why.isEmpty() ? SystemError::about(copy, error) : copy + QStringLiteral(": ") + why;
        ::unlink(QFile::encodeName(copy).constData());
        return {};
    }
    *problem = stem + QStringLiteral(": every name is taken");
    return {};
}

} // namespace OutsideVersionCopy
