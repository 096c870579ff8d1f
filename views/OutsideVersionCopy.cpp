/*
 * Keeps a copy of a Template file as found on disk, in the data folder, under a name not yet
 * taken. readVersion reads the whole regular file and its permission bits; keep then claims the
 * first free name and writes, syncs and closes the copy. It returns the copy's path, or an empty
 * string with problem set.
 */
#include "OutsideVersionCopy.h"

#include "FdWrite.h"
#include "Loc.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(const QString &what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The whole regular file and its permission bits; never blocks on a pipe.
bool readVersion(const QString &file, QByteArray *bytes, mode_t *mode, QString *problem)
{
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; fstat then rejects
    // anything that is not a regular file.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *problem = reason(file, errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        *problem = file + QStringLiteral(": not a regular file");
        ::close(fd);
        return false;
    }
    *mode = info.st_mode & 07777;
    bytes->clear();
    char buffer[64 * 1024];
    // A read cut short by a signal (EINTR) is tried again; a read of zero bytes is the end of the
    // file.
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
        *problem = reason(file, errno);
    ::close(fd);
    return ok;
}

} // namespace

namespace OutsideVersionCopy {

QString keep(const QString &templateFile, QString *problem, const QDateTime &when)
{
    QByteArray bytes;
    mode_t mode = 0600;
    if (!readVersion(templateFile, &bytes, &mode, problem))
        return {};
    const QString folder = Loc::getDataFolder();
    if (!QDir().mkpath(folder)) {
        *problem = folder + QStringLiteral(": can't create the folder");
        return {};
    }
    const QString stem = QFileInfo(templateFile).fileName() + QStringLiteral(".changed-outside.")
                         + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    // The first try has no number and later ones add -2 up to -1000. For a.txt kept twice in one
    // second the names are a.txt.changed-outside.<time>.txt and
    // a.txt.changed-outside.<time>-2.txt.
    for (int number = 1; number <= 1000; ++number) {
        const QString name =
            stem + (number == 1 ? QString() : QLatin1Char('-') + QString::number(number)) + QStringLiteral(".txt");
        const QString copy = QDir(folder).filePath(name);
        // O_EXCL: a name already taken (another instance, a backup) is
        // never written over. Owner-only until the Template's bits are set.
        const int fd = ::open(QFile::encodeName(copy).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            *problem = reason(copy, errno);
            return {};
        }
        // The copy takes the Template's read, write and execute bits, but not its set-user,
        // set-group or sticky bits.
        bool ok = ::fchmod(fd, mode & 0777) == 0 && FdWrite::all(fd, bytes) && ::fsync(fd) == 0;
        // errno is saved before close, which may change it.
        const int error = errno;
        ok = ::close(fd) == 0 && ok;
        if (ok)
            return copy;
        *problem = reason(copy, error);
        ::unlink(QFile::encodeName(copy).constData());
        return {};
    }
    *problem = stem + QStringLiteral(": every name is taken");
    return {};
}

} // namespace OutsideVersionCopy
