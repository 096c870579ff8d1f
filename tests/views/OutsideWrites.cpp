/*
 * Helpers that play another program writing Template files, and read back what the program kept.
 * Appending and linking use plain POSIX calls, and replacing writes a ".new" file then renames it
 * over the target. The listing helpers collect kept copies from the data folder by name pattern.
 * resetSaveQueue and deliverReports bring the shared TemplateSaveQueue singleton to a known, idle
 * state. The message builders join label texts so tests can compare against the exact shown text.
 */
#include "OutsideWrites.h"

#include "LabelHandler.h"
#include "Loc.h"
#include "Template.h"
#include "TemplateFileStamps.h"
#include "TemplateSaveQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace OutsideWrites {

bool appendTo(const QString &path, const QByteArray &bytes)
{
    // O_APPEND puts each write at the current end of the file; without O_CREAT the file must
    // already exist.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as a failure, and close is called whatever the write gave; both must
    // succeed.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

bool replaceByRename(const QString &path, const QByteArray &bytes)
{
    // The bytes go to a sibling ending in ".new", and rename then puts that file at the path, so
    // the path names a different file rather than changed contents.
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
    // Name order gives tests a stable list to compare.
    for (const QString &name : data.entryList({QStringLiteral("*.changed-outside.*")}, QDir::Files, QDir::Name))
        copies << data.filePath(name);
    return copies;
}

QStringList versionsBeforeSaves()
{
    QStringList kept;
    const QDir data(Loc::getDataFolder());
    // QDir::Hidden is added here, unlike in outsideCopies, so names starting with a dot are listed
    // too.
    for (const QString &name :
         data.entryList({QStringLiteral("*.before-save.*")}, QDir::Files | QDir::Hidden, QDir::Name))
        kept << data.filePath(name);
    return kept;
}

QString linkBeside(const QString &path)
{
    const QString second = path + QStringLiteral(".second");
    // link fails when the ".second" name already exists or the filesystem refuses hard links; the
    // empty string tells the test.
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0 ? second
                                                                                                 : QString();
}

void deliverReports()
{
    // Waiting for idle first lets every queued save finish; processEvents then lets events queued
    // for this thread reach their handlers.
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();
}

void resetSaveQueue()
{
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    // The wait comes before the writer and hooks are reset, so a save still running doesn't see
    // them change under it.
    queue.waitUntilIdle();
    queue.setWriter({});
    queue.setHooks({});
    // Failures are kept per file: none a test left is told in the next.
    for (const QString &path : queue.failingPaths())
        queue.forgetFailure(path);
    // Taken reports are dropped, so the next test starts with none pending.
    queue.takeReports();
    TemplateFileStamps::instance().clear();
}

QByteArray treeBytes(const Template *view)
{
    QByteArray bytes;
    for (const QString &line : view->currentLines())
        bytes += line.toUtf8() + '\n';
    return bytes;
}

int modeOf(const QString &path)
{
    struct stat info {};
    // Only the permission bits are kept, e.g. 0644; a failed stat gives -1.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

QString keptMessage(const QString &name, const QString &copy, const char *outcome, const QString &path)
{
    return LabelHandler::get("hu") + QStringLiteral(": ") + name + QLatin1Char('\n') + LabelHandler::get("hv")
           + QStringLiteral(":\n") + copy + QLatin1Char('\n') + LabelHandler::get(outcome) + QStringLiteral(":\n")
           + path;
}

QString lostMessage(const QString &name, const QString &reason, const QString &path)
{
    return LabelHandler::get("hu") + QStringLiteral(": ") + name + QLatin1Char('\n') + LabelHandler::get("kp")
           + QStringLiteral(":\n") + reason + QLatin1Char('\n') + LabelHandler::get("hw") + QStringLiteral(":\n")
           + path;
}

} // namespace OutsideWrites
