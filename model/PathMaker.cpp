#include "PathMaker.h"

#include <QDir>
#include <QFileInfo>

bool PathMaker::makeFolderForPath(const QString &folderPath)
{
    if (folderPath.isEmpty())
        return false;
    const QFileInfo info(folderPath);
    if (info.exists() || info.isSymLink())
        return true;
    return QDir().mkpath(folderPath);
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
