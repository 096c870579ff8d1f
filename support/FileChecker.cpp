#include "FileChecker.h"

#include "ListSaverUTF8.h"
#include "MyLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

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

} // namespace

bool FileChecker::isLegalExistingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir() || !info.isWritable())
        return false;
    return canCreateFile(folder);
}

bool FileChecker::isLegalFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    return canCreateFile(folder);
}

bool FileChecker::canCreateFile(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QStringList created = missingFolders(folder);
    if (!created.isEmpty() && !QDir().mkpath(folder)) {
        logWriteFailure(QStringLiteral("can't create folder %1").arg(folder));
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
            if (!ok)
                logWriteFailure(probe.fileName() + QStringLiteral(": ") + probe.errorString());
            probe.close();
            probe.remove();
        } else {
            logWriteFailure(QDir(folder).filePath(QStringLiteral("probe file")) + QStringLiteral(": ")
                            + probe.errorString());
        }
    }

    for (const QString &path : created)
        QDir().rmdir(path);
    return ok;
}
