#include "AtomicFileWriter.h"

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

QString randomTag()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]));
    return tag;
}

QString namePart(const QString &fileName)
{
    QString part = fileName.left(NAME_PART);
    if (!part.isEmpty() && part.back().isHighSurrogate())
        part.chop(1);
    return part;
}

// The file that gets the content: a link's target, so the link stays.
QString resolvedTarget(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isSymLink())
        return file;
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? file : target;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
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
        if (!writeAll(m_fd, QByteArrayView(data, size))) {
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
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.brindlow-save\\.([0-9]{1,10})\\.[A-Za-z0-9]{6}$"),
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
    const QStringList names = dir.entryList({QStringLiteral(".*") + MARK + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int removed = 0;
    for (const QString &name : names) {
        qint64 pid = 0;
        if (!isTemporaryName(name, &pid) || !processIsGone(pid))
            continue;
        const QString path = dir.filePath(name);
        if (isInFlight(path))
            continue;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
    }
    return removed;
}

bool write(const QString &file, const QByteArray &bytes, QString *message)
{
    return write(
        file, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); }, message);
}

bool write(const QString &file, const Fill &fill, QString *message)
{
    const QString target = resolvedTarget(file);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    removeLeftovers(folder);

    const QString prefix = QDir(folder).filePath(QLatin1Char('.') + namePart(targetInfo.fileName()) + MARK
                                                 + QString::number(::getpid()) + QLatin1Char('.'));
    QString temp;
    InFlight guard;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = prefix + randomTag();
        guard.hold(temp);
        fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *message = file + QStringLiteral(": ") + systemError(errno);
        return false;
    }
    const QByteArray tempName = QFile::encodeName(temp);
    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.constData());
        *message = file + QStringLiteral(": ") + systemError(error);
        return false;
    };

    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail(errno);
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
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(errno);
    return true;
}

} // namespace AtomicFileWriter
