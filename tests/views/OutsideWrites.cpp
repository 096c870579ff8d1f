#include "OutsideWrites.h"

#include "Loc.h"
#include "TemplateSaveQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace OutsideWrites {

bool appendTo(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

bool replaceByRename(const QString &path, const QByteArray &bytes)
{
    QFile file(path + QStringLiteral(".new"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
}

QStringList outsideCopies()
{
    QStringList copies;
    const QDir data(Loc::getDataFolder());
    for (const QString &name : data.entryList({QStringLiteral("*.changed-outside.*")}, QDir::Files, QDir::Name))
        copies << data.filePath(name);
    return copies;
}

void deliverReports()
{
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();
}

} // namespace OutsideWrites
