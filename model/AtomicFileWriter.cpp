#include "AtomicFileWriter.h"

#include "FdWrite.h"
#include "FileIdentity.h"
#include "InPlaceWrite.h"
#include "LinkResolver.h"
#include "TempFileLock.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString MARK = QStringLiteral(".brindlow-save.");
const QString ARCHIVING = QStringLiteral(".archiving-");
constexpr int NAME_PART = 40;

// Temporary files of this process that a write is using right now.
QMutex g_mutex;
QSet<QString> &inFlight()
{
    static QSet<QString> paths;
    return paths;
}

void setInFlight(const QString &path, bool on)
{
    QMutexLocker lock(&g_mutex);
    if (on)
        inFlight().insert(path);
    else
        inFlight().remove(path);
}

// Marks a temporary name as in use from before its creation to the end of
// the write, so a sweep on another thread never takes it.
class InFlight
{
public:
    InFlight() = default;
    ~InFlight() { release(); }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
    void hold(const QString &path)
    {
        release();
        m_path = path;
        setInFlight(m_path, true);
    }
    void release()
    {
        if (!m_path.isEmpty())
            setInFlight(m_path, false);
        m_path.clear();
    }

private:
    QString m_path;
};

bool isInFlight(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    return inFlight().contains(path);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool processIsGone(qint64 pid)
{
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    if (pid == ::getpid())
        return true; // this process: only the in-flight ones are in use
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

QString namePart(const QString &fileName)
{
    QString part = fileName.left(NAME_PART);
    if (!part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part;
}

// How a write chooses the file's permission bits.
struct Mode
{
    std::optional<mode_t> exact;   // always these (a copy); else an existing file's own
    std::optional<mode_t> forNew;  // a new file's; else 0666 less the umask
};

// Refused: a file there that its user may not write (the effective ids, as
// the system checks a write in place; root passes).
int refusal(const QByteArray &target)
{
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno == ENOENT ? 0 : errno;
}

// The temporary file as a device for a fill: every write goes straight to
// the descriptor, and the first failure's errno is kept for the message.
class DescriptorDevice final : public QIODevice
{
public:
    explicit DescriptorDevice(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    int error() const { return m_error; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_error != 0)
            return -1;
        if (!FdWrite::all(m_fd, QByteArrayView(data, size))) {
            m_error = errno != 0 ? errno : EIO;
            return -1;
        }
        return size;
    }

private:
    int m_fd;
    int m_error = 0;
};

} // namespace

namespace AtomicFileWriter {

bool isTemporaryName(const QString &name, qint64 *pid)
{
    // The whole name: "$" would also match before a final line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\..*\\.brindlow-save\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}")),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    if (pid)
        *pid = match.captured(1).toLongLong();
    return true;
}

int removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList patterns{QStringLiteral(".*") + MARK + QLatin1Char('*'), ARCHIVING + QLatin1Char('*')};
    const QStringList names = dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int removed = 0;
    for (const QString &name : names) {
        qint64 pid = 0;
        if (isTemporaryName(name, &pid)) {
            // Writers before the lock left only their process id as a mark.
            if (!processIsGone(pid))
                continue;
        } else if (!isArchivingName(name)) {
            continue;
        }
        const QString path = dir.filePath(name);
        if (isInFlight(path))
            continue;
        if (TempFileLock::removeIfUnheld(QFile::encodeName(path)))
            ++removed;
    }
    return removed;
}

bool isArchivingName(const QString &name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.archiving-[A-Za-z0-9]{6}")));
    return pattern.match(name).hasMatch();
}

QString archivingPrefix()
{
    return ARCHIVING;
}

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]));
    return tag;
}

} // namespace AtomicFileWriter

namespace {

// How a replacement went: done, failed (message set), or not possible
// without changing what the file is (the file is then written in place).
enum class Replaced { Done, Failed, CannotKeep };

Replaced replaceFile(const QString &file, const QString &target, const AtomicFileWriter::Fill &fill,
                     const Mode &mode, const FileIdentity::Identity *old, const AtomicFileWriter::Commit &commit,
                     QString *message)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    AtomicFileWriter::removeLeftovers(folder);

    const QString prefix = QDir(folder).filePath(QLatin1Char('.') + namePart(targetInfo.fileName()) + MARK
                                                 + QString::number(::getpid()) + QLatin1Char('.'));
    QString temp;
    InFlight guard;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + AtomicFileWriter::randomTag();
        guard.hold(temp);
        fd = TempFileLock::createLocked(QFile::encodeName(temp), 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // A folder its user may not write, around a file they may.
        if (old && (errno == EACCES || errno == EPERM))
            return Replaced::CannotKeep;
        *message = file + QStringLiteral(": ") + systemError(errno);
        return Replaced::Failed;
    }
    const QByteArray tempName = QFile::encodeName(temp);
    int lock = -1; // holds the lock from the content's close to the rename
    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.constData());
        if (lock >= 0)
            ::close(lock);
        *message = file + QStringLiteral(": ") + systemError(error);
        return Replaced::Failed;
    };

    // Before any content: a private file is never readable by others.
    if (old) {
        QString why;
        if (!FileIdentity::applyExactly(fd, *old, &why)) {
            ::close(fd);
            ::unlink(tempName.constData());
            return Replaced::CannotKeep;
        }
    } else {
        const std::optional<mode_t> bits = mode.exact ? mode.exact : mode.forNew;
        if (bits && ::fchmod(fd, *bits) != 0)
            return fail(errno);
    }
    try {
        DescriptorDevice out(fd);
        errno = 0;
        if (!fill(out))
            return fail(out.error() != 0 ? out.error() : (errno != 0 ? errno : EIO));
    } catch (...) {
        fail(ENOMEM); // no temporary file left behind
        throw;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (commit.written) {
        const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(fd);
        if (!stamp)
            return fail(errno);
        commit.written(*stamp);
    }
    if (commit.beforeReplace) {
        QString why;
        if (!commit.beforeReplace(&why)) {
            fail(ECANCELED);
            *message = file + QStringLiteral(": ") + why;
            return Replaced::Failed;
        }
    }
    lock = ::dup(fd);
    if (lock < 0)
        return fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return fail(errno);
    ::close(lock);
    return Replaced::Done;
}

bool writeInPlace(const QString &file, const QByteArray &target, const FileIdentity::Identity &old,
                  const AtomicFileWriter::Fill &fill, const AtomicFileWriter::Commit &commit, QString *message)
{
    // The whole content first: a fill that gives up leaves the file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!fill(buffer)) {
        *message = file + QStringLiteral(": ") + systemError(EIO);
        return false;
    }
    buffer.close();
    QString reason;
    if (commit.beforeReplace && !commit.beforeReplace(&reason)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    FileStamp written;
    if (!InPlaceWrite::write(target, old.info, bytes, &reason, &written)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    if (commit.written)
        commit.written(written);
    return true;
}

bool writeFile(const QString &file, const AtomicFileWriter::Fill &fill, const Mode &mode,
               const AtomicFileWriter::Commit &commit, QString *message)
{
    QString target;
    QString problem;
    if (!LinkResolver::resolve(file, &target, &problem)) {
        *message = file + QStringLiteral(": ") + problem;
        return false;
    }
    const QByteArray targetName = QFile::encodeName(target);
    FileIdentity::Identity old;
    // What is not there yet is made new; the temporary file meets and
    // reports any other trouble with the folder.
    const bool exists = FileIdentity::capture(targetName, &old);
    if (exists) {
        // Never replaced nor opened: a named pipe's open would wait for a writer.
        const QString kind = FileIdentity::kindProblem(old.info.st_mode);
        if (!kind.isEmpty()) {
            *message = file + QStringLiteral(": ") + kind;
            return false;
        }
        // Checked before anything is made: a refused save leaves nothing.
        if (const int error = mode.exact ? 0 : refusal(targetName)) {
            *message = file + QStringLiteral(": ") + systemError(error);
            return false;
        }
    }
    // The program's own copies are simply replaced; a user's file stays the
    // file it is, else it is written in place.
    const bool keep = exists && !mode.exact;
    if (!keep || FileIdentity::whyNotReplaceable(old).isEmpty()) {
        switch (replaceFile(file, target, fill, mode, keep ? &old : nullptr, commit, message)) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::CannotKeep:
            break;
        }
    }
    return writeInPlace(file, targetName, old, fill, commit, message);
}

AtomicFileWriter::Fill bytesFill(const QByteArray &bytes)
{
    return [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); };
}

} // namespace

namespace AtomicFileWriter {

bool write(const QString &file, const QByteArray &bytes, QString *message, std::optional<mode_t> newFileMode)
{
    return writeFile(file, bytesFill(bytes), Mode{std::nullopt, newFileMode}, Commit{}, message);
}

bool write(const QString &file, const Fill &fill, QString *message)
{
    return writeFile(file, fill, Mode{}, Commit{}, message);
}

bool write(const QString &file, const Fill &fill, QString *message, const Commit &commit)
{
    return writeFile(file, fill, Mode{}, commit, message);
}

bool writeCopy(const QString &file, const QByteArray &bytes, mode_t mode, QString *message)
{
    return writeFile(file, bytesFill(bytes), Mode{mode & 07777, std::nullopt}, Commit{}, message);
}

} // namespace AtomicFileWriter
