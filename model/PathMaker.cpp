#include "PathMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

bool PathMaker::makeFolderForPath(const QString &folderPath)
{
    if (folderPath.isEmpty())
        return false;
    const QFileInfo info(folderPath);
    if (info.exists() || info.isSymLink())
        return true;
    return makePrivateFolders(folderPath);
}

bool PathMaker::makeFolderForFile(const QString &filePath)
{
    // The parent as written: a bare name has none.
    const qsizetype slash = filePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString parent = slash == 0 ? QStringLiteral("/") : filePath.left(slash);
    return makeFolderForPath(parent);
}

bool PathMaker::makePrivateFolders(const QString &folderPath)
{
    const QString clean = QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath());
    // Each missing folder from the top down, owner-only: the umask may take
    // bits away but never adds any, and a folder already there is left as it is.
    qsizetype from = 1;
    for (;;) {
        const qsizetype slash = clean.indexOf(QLatin1Char('/'), from);
        const QString part = slash < 0 ? clean : clean.left(slash);
        if (::mkdir(QFile::encodeName(part).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
        from = slash + 1;
    }
    return QFileInfo(clean).isDir();
}
