#include "NoReplaceMove.h"

#include "AtomicFileWriter.h"
#include "FdWrite.h"
#include "FileIdentity.h"
#include "ProgramFileNames.h"
#include "SystemError.h"
#include "TempFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

enum class Raw { Done, Exists, CrossDevice, Unsupported, Failed };

struct Hook
{
    QMutex mutex;
    std::function<void(const QString &)> function;
};

Hook &hook()
{
    static Hook instance;
    return instance;
}

void runHook(const QString &to)
{
    std::function<void(const QString &)> function;
    {
        QMutexLocker lock(&hook().mutex);
        function = hook().function;
    }
    if (function)
        function(to);
}

// A dangling link counts as taken too: moving onto it would replace it.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Raw classify(int error)
{
    switch (error) {
    case EEXIST:
        return Raw::Exists;
    case EXDEV:
        return Raw::CrossDevice;
    case EINVAL:
    case ENOSYS:
    case EPERM:
    case EOPNOTSUPP:
    case EMLINK:
        return Raw::Unsupported;
    default:
        return Raw::Failed;
    }
}

// rename(2) with RENAME_NOREPLACE: the kernel refuses an existing target in
// the same step as the move.
Raw renameNoReplace(const QByteArray &from, const QByteArray &to, QString *error)
{
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return Raw::Done;
    const int saved = errno;
    *error = SystemError::text(saved);
    // EPERM here is a real refusal, not a file system without the flag.
    return saved == EPERM ? Raw::Failed : classify(saved);
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(error);
    return Raw::Unsupported;
#endif
}

// For file systems without RENAME_NOREPLACE: link(2) also refuses an
// existing target atomically; the old name is dropped afterwards.
Raw linkThenUnlink(const QByteArray &from, const QByteArray &to, QString *error)
{
#ifdef Q_OS_UNIX
    if (::link(from.constData(), to.constData()) != 0) {
        const int saved = errno;
        *error = SystemError::text(saved);
        return classify(saved);
    }
    if (::unlink(from.constData()) != 0) {
        *error = SystemError::text(errno);
        ::unlink(to.constData());
        return Raw::Failed;
    }
    return Raw::Done;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(error);
    return Raw::Unsupported;
#endif
}

// A rename on one file system that never replaces the target.
Raw renameWithoutReplacing(const QString &from, const QString &to, QString *error)
{
    const QByteArray fromBytes = QFile::encodeName(from);
    const QByteArray toBytes = QFile::encodeName(to);
    Raw result = renameNoReplace(fromBytes, toBytes, error);
    if (result == Raw::Unsupported)
        result = linkThenUnlink(fromBytes, toBytes, error);
    if (result != Raw::Unsupported)
        return result;
    // Last resort on file systems that offer neither: a plain rename right
    // after a check (never QFile::rename, which copies when it is refused).
    if (entryExists(to))
        return Raw::Exists;
    if (std::rename(fromBytes.constData(), toBytes.constData()) == 0)
        return Raw::Done;
    const int saved = errno;
    *error = SystemError::text(saved);
    if (saved == EXDEV)
        return Raw::CrossDevice;
    return entryExists(to) ? Raw::Exists : Raw::Failed;
}

// The copy is made complete under a temporary name beside the target, held
// locked while it is made (a killed copy is swept like a killed save), made
// owner-only and given the source's owner and permissions before its first
// byte and its time after the last, and only then given the target's name,
// so neither name ever holds half a file nor a more readable one.
NoReplaceMove::Result copyInto(const QString &from, const QString &to, QString *error)
{
    using Result = NoReplaceMove::Result;
    QString message;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return Result::Failed;
    };
    QFile source(from);
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly))
        return fail(source.errorString());
    FileIdentity::Identity identity;
    if (!FileIdentity::captureOpen(source.handle(), &identity))
        return fail(SystemError::text(errno));

    const QString folder = QFileInfo(to).absolutePath();
    AtomicFileWriter::removeLeftovers(folder);
    // Owner-only from its creation, locked until it has its name, removed
    // unless it gets there.
    TempFile copy;
    if (!copy.create(QDir(folder).filePath(ProgramFileNames::archivingPrefix())))
        return fail(SystemError::text(errno));
    const auto failCopy = [&](const QString &text) {
        copy.drop();
        return fail(text);
    };
    // What the Template is, before any of its bytes.
    if (!FileIdentity::applyNeverWider(copy.fd(), identity, &message))
        return failCopy(message);
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return failCopy(source.errorString());
        if (!FdWrite::all(copy.fd(), chunk))
            return failCopy(SystemError::text(errno));
    }
    const struct timespec times[2] = {{0, UTIME_OMIT}, identity.info.st_mtim};
    (void)::futimens(copy.fd(), times);
    if (::fsync(copy.fd()) != 0)
        return failCopy(SystemError::text(errno));
    if (!copy.closeWriting())
        return failCopy(SystemError::text(errno));
    source.close();

    switch (renameWithoutReplacing(copy.path(), to, &message)) {
    case Raw::Done:
        copy.placed();
        break;
    case Raw::Exists:
        copy.drop();
        return Result::TargetExists;
    case Raw::CrossDevice:
    case Raw::Unsupported:
    case Raw::Failed:
        return failCopy(message);
    }
    if (!QFile::remove(from)) {
        // Both would exist: take the copy back so the Template stays the one file.
        const QString reason = QStringLiteral("can't remove ") + from;
        QFile::remove(to);
        return fail(reason);
    }
    if (error)
        error->clear();
    return Result::Moved;
}

} // namespace

NoReplaceMove::Result NoReplaceMove::move(const QString &from, const QString &to, QString *error)
{
    QString message;
    Result result = Result::Failed;
    if (!entryExists(from)) {
        message = QStringLiteral("no such file: ") + from;
    } else if (entryExists(to)) {
        result = Result::TargetExists;
    } else {
        runHook(to);
        switch (renameWithoutReplacing(from, to, &message)) {
        case Raw::Done:
            result = Result::Moved;
            break;
        case Raw::Exists:
            result = Result::TargetExists;
            break;
        case Raw::CrossDevice:
            return copyInto(from, to, error);
        case Raw::Unsupported:
        case Raw::Failed:
            result = Result::Failed;
            break;
        }
    }
    if (error)
        *error = message;
    return result;
}

NoReplaceMove::Result NoReplaceMove::copyThenRemove(const QString &from, const QString &to,
                                                    QString *error)
{
    if (entryExists(to))
        return Result::TargetExists;
    runHook(to);
    return copyInto(from, to, error);
}

void NoReplaceMove::setBeforeMoveHook(std::function<void(const QString &)> hook)
{
    QMutexLocker lock(&::hook().mutex);
    ::hook().function = std::move(hook);
}
