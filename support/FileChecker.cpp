#include "FileChecker.h"

#include "ListSaverUTF8.h"
#include "MyLogger.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>

#include <unistd.h>

namespace {

void logWriteFailure(const QString &reason)
{
    MyLogger::logLine(ListSaverUTF8::failureLine(reason));
}

// The folders of the path that do not exist yet, deepest first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    QString path = QFileInfo(folder).absoluteFilePath();
    while (!path.isEmpty() && !QFileInfo::exists(path)) {
        missing.append(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return missing;
}

// Why a missing folder could not be made: the nearest folder above it that
// exists is no folder, or may not be written (a read-only or immutable one).
int whyMissing(const QString &folder)
{
    QString path = QFileInfo(folder).absoluteFilePath();
    for (;;) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return ENOENT;
        path = parent;
        const QFileInfo above(path);
        if (!above.exists())
            continue;
        if (!above.isDir())
            return ENOTDIR;
        if (::access(QFile::encodeName(path).constData(), W_OK | X_OK) != 0)
            return errno;
        return ENOENT;
    }
}

} // namespace

bool FileChecker::isLegalExistingFolder(const QString &folder, QString *why)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    int error = 0;
    if (!info.exists())
        error = whyMissing(folder);
    else if (!info.isDir())
        error = ENOTDIR;
    else if (!info.isWritable())
        error = EACCES;
    if (error) {
        if (why)
            *why = SystemError::text(error);
        return false;
    }
    return canCreateFile(folder, why);
}

bool FileChecker::isLegalFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    return canCreateFile(folder);
}

bool FileChecker::canCreateFile(const QString &folder, QString *why)
{
    if (folder.isEmpty())
        return false;
    const QStringList created = missingFolders(folder);
    if (!created.isEmpty() && !QDir().mkpath(folder)) {
        logWriteFailure(QStringLiteral("can't create folder %1").arg(folder));
        if (why)
            *why = QStringLiteral("can't create the folder");
        for (const QString &path : created)
            QDir().rmdir(path);
        return false;
    }

    // A name no Template can have (not ending ".txt"), opened exclusively, so
    // an existing file such as a Template named "temp" is never touched.
    bool ok = false;
    {
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".brindlow-probe-XXXXXX.tmp")));
        probe.setAutoRemove(true);
        if (probe.open()) {
            ok = probe.write("x\n") == 2 && probe.flush() && QFileInfo::exists(probe.fileName());
            if (!ok) {
                logWriteFailure(probe.fileName() + QStringLiteral(": ") + probe.errorString());
                if (why)
                    *why = probe.errorString();
            }
            probe.close();
            probe.remove();
        } else {
            logWriteFailure(QDir(folder).filePath(QStringLiteral("probe file")) + QStringLiteral(": ")
                            + probe.errorString());
            if (why)
                *why = probe.errorString();
        }
    }

    for (const QString &path : created)
        QDir().rmdir(path);
    return ok;
}
