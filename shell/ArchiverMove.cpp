// Moving a file without ever replacing what is at the target.
#include "Archiver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

enum class Raw { Done, Exists, CrossDevice, Unsupported, Failed };

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    *error = errorText(saved);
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
        *error = errorText(saved);
        return classify(saved);
    }
    if (::unlink(from.constData()) != 0) {
        *error = errorText(errno);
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
    // Last resort on file systems that offer neither: QFile::rename checks
    // for the target itself and never replaces it knowingly.
    if (entryExists(to))
        return Raw::Exists;
    QFile file(from);
    if (file.rename(to))
        return Raw::Done;
    *error = file.errorString();
    return entryExists(to) ? Raw::Exists : Raw::Failed;
}

} // namespace

Archiver::MoveResult Archiver::moveWithoutReplacing(const QString &from, const QString &to,
                                                    QString *error)
{
    QString message;
    MoveResult result = MoveResult::Failed;
    if (!entryExists(from)) {
        message = QStringLiteral("no such file: ") + from;
    } else if (entryExists(to)) {
        result = MoveResult::TargetExists;
    } else {
        switch (renameWithoutReplacing(from, to, &message)) {
        case Raw::Done:
            result = MoveResult::Moved;
            break;
        case Raw::Exists:
            result = MoveResult::TargetExists;
            break;
        case Raw::CrossDevice:
            return copyThenRemove(from, to, error);
        case Raw::Unsupported:
        case Raw::Failed:
            result = MoveResult::Failed;
            break;
        }
    }
    if (error)
        *error = message;
    return result;
}

Archiver::MoveResult Archiver::copyThenRemove(const QString &from, const QString &to,
                                              QString *error)
{
    QString message;
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return MoveResult::Failed;
    };
    if (entryExists(to))
        return MoveResult::TargetExists;
    QFile source(from);
    if (!QFileInfo(from).isFile() || !source.open(QIODevice::ReadOnly))
        return fail(source.errorString());

    // The copy is made complete under a temporary name beside the target and
    // only then given the target's name, so the target never holds half a file.
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.archiving-XXXXXX"));
    if (!copy.open())
        return fail(copy.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return fail(source.errorString());
        if (copy.write(chunk) != chunk.size())
            return fail(copy.errorString());
    }
    if (!copy.flush())
        return fail(copy.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(copy.handle()) != 0)
        return fail(errorText(errno));
#endif
    copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    copy.setPermissions(source.permissions());
    copy.close();
    source.close();

    switch (renameWithoutReplacing(copy.fileName(), to, &message)) {
    case Raw::Done:
        copy.setAutoRemove(false);
        break;
    case Raw::Exists:
        return MoveResult::TargetExists;
    case Raw::CrossDevice:
    case Raw::Unsupported:
    case Raw::Failed:
        return fail(message);
    }
    if (!QFile::remove(from)) {
        // Both would exist: take the copy back so the Template stays the one file.
        const QString reason = QStringLiteral("can't remove ") + from;
        QFile::remove(to);
        return fail(reason);
    }
    if (error)
        error->clear();
    return MoveResult::Moved;
}
