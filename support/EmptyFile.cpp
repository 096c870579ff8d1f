/*
 * Creates an empty file or folder with its missing parents and gives back the same path. A logged
 * failure gives nothing, and an empty path gives nothing without a log line.
 */
#include "EmptyFile.h"

#include "MyLogger.h"
#include "PathMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<QString> EmptyFile::createEmptyFile(const QString &file)
{
    if (file.isEmpty())
        return std::nullopt;
    PathMaker::makeFolderForFile(file);
    // Any existing entry at the path, file or folder, is taken as done and left alone.
    if (QFileInfo::exists(file))
        return file;
    QFile created(file);
    // NewOnly refuses a file that appeared since the check, so an existing file is never
    // truncated.
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        MyLogger::logLine(QStringLiteral("Can't create file %1: %2").arg(file, created.errorString()));
        return std::nullopt;
    }
    created.close();
    return file;
}

std::optional<QString> EmptyFile::createEmptyFolder(const QString &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    if (!PathMaker::makePrivateFolders(folder)) {
        MyLogger::logLine(QStringLiteral("Can't create folder %1").arg(folder));
        return std::nullopt;
    }
    return folder;
}
