#include "AtomicFileWriter.h"

#include "FdWrite.h"
#include "FileIdentity.h"
#include "InPlaceWrite.h"
#include "LinkResolver.h"
#include "ProgramFileNames.h"
#include "SystemError.h"
#include "TempFile.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

int removeLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(ProgramFileNames::leftoverGlobs(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    int removed = 0;
    for (const QString &name : names) {
        qint64 pid = 0;
        // Only names this program writes, whose writer is gone: a user's
        // file that merely looks alike has no process id to check.
        if (!ProgramFileNames::isTemporaryName(name, &pid) && !ProgramFileNames::isArchivingName(name, &pid))
            continue;
        // This process's own: only the names its TempFiles hold are in use.
        if (pid != ::getpid() && !TempFile::processIsGone(pid))
            continue;
        if (TempFile::removeIfUnheld(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace AtomicFileWriter

namespace {

// How a replacement went: done, failed (message set), or not possible
// without changing what the file is (the file is then written in place).
enum class Replaced { Done, Failed, CannotKeep };

Replaced replaceFile(const QString &file, const QString &target, const AtomicFileWriter::Fill &fill,
                     std::optional<mode_t> newFileMode, const FileIdentity::Identity *old,
                     const AtomicFileWriter::Commit &commit, QString *message)
{
    const QByteArray targetName = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    AtomicFileWriter::removeLeftovers(folder);

    TempFile temp;
    if (!temp.create(ProgramFileNames::temporaryPrefix(target))) {
        // A folder its user may not write, around a file they may.
        if (old && (errno == EACCES || errno == EPERM))
            return Replaced::CannotKeep;
        *message = SystemError::about(file, errno);
        return Replaced::Failed;
    }
    // The temporary file goes with temp unless it takes the file's place.
    const auto fail = [&](int error) {
        temp.drop();
        *message = SystemError::about(file, error);
        return Replaced::Failed;
    };

    // Born owner-only, it gets what the file is before any content.
    if (old) {
        QString why;
        if (!FileIdentity::applyExactly(temp.fd(), *old, &why))
            return Replaced::CannotKeep;
    } else {
        const mode_t bits = newFileMode ? *newFileMode : FileIdentity::newFileMode(QFile::encodeName(folder));
        if (::fchmod(temp.fd(), bits) != 0)
            return fail(errno);
    }
    DescriptorDevice out(temp.fd());
    errno = 0;
    if (!fill(out))
        return fail(out.error() != 0 ? out.error() : (errno != 0 ? errno : EIO));
    // What was written, before anything else can land (the sync waits).
    if (commit.written) {
        const std::optional<FileStamp> stamp = FileStamp::ofDescriptor(temp.fd());
        if (!stamp)
            return fail(errno);
        commit.written(*stamp);
    }
    if (::fsync(temp.fd()) != 0)
        return fail(errno);
    if (commit.beforeReplace) {
        QString why;
        if (!commit.beforeReplace(&why)) {
            temp.drop();
            *message = file + QStringLiteral(": ") + why;
            return Replaced::Failed;
        }
    }
    // Closed before the rename, so a late write error is still a failed save;
    // the hold on the name lasts until the rename is done.
    if (!temp.closeWriting())
        return fail(errno);
    if (::rename(temp.name().constData(), targetName.constData()) != 0)
        return fail(errno);
    temp.placed();
    if (commit.replaced)
        commit.replaced();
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
        *message = SystemError::about(file, EIO);
        return false;
    }
    buffer.close();
    QString reason;
    if (commit.beforeReplace && !commit.beforeReplace(&reason)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    if (!InPlaceWrite::write(target, old.info, bytes, &reason, commit)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

bool writeFile(const QString &file, const AtomicFileWriter::Fill &fill, std::optional<mode_t> newFileMode,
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
        if (const int error = refusal(targetName)) {
            *message = SystemError::about(file, error);
            return false;
        }
    }
    // A file stays the file it is: replaced with all of it, else written in place.
    if (!exists || FileIdentity::whyNotReplaceable(old).isEmpty()) {
        switch (replaceFile(file, target, fill, newFileMode, exists ? &old : nullptr, commit, message)) {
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
    return writeFile(file, bytesFill(bytes), newFileMode, Commit{}, message);
}

bool write(const QString &file, const Fill &fill, QString *message)
{
    return writeFile(file, fill, std::nullopt, Commit{}, message);
}

bool write(const QString &file, const Fill &fill, QString *message, const Commit &commit)
{
    return writeFile(file, fill, std::nullopt, commit, message);
}

bool write(const QString &file, const QByteArray &bytes, QString *message, const Commit &commit,
           std::optional<mode_t> newFileMode)
{
    return writeFile(file, bytesFill(bytes), newFileMode, commit, message);
}

} // namespace AtomicFileWriter
