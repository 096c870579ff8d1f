/*
 * Copies a Template's bytes, or bytes it is given, into a new owner-only file in a folder, and
 * never replaces an existing file. Each copy goes the same way: startCopy makes the folders,
 * sweeps leftovers and creates a temporary file; makePrivateLike narrows that file's mode from the
 * Template's open descriptor before any bytes go in; placeCopy syncs it, closes it and moves it
 * under a free dated name. keep and keepOpen share keepVersion, which reads through a
 * TemplateFileStamps reader whose callbacks fill the temporary file, and reads again when the read
 * was not steady. keepBytes writes the given bytes in one pass.
 */
#include "OutsideVersionCopy.h"

#include "AtomicFileWriter.h"
#include "FdWrite.h"
#include "FileIdentity.h"
#include "PathMaker.h"
#include "ProgramFileNames.h"
#include "SystemError.h"
#include "TempFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace {

// A version torn by writes during its read is read again this often.
constexpr int MOST_READS = 3;

// The copy's temporary file, written whole: synced, then named, a name
// already taken (another instance, a backup) never written over.
std::optional<QString> placeCopy(TempFile *temp, const QString &folder, const QString &templateName,
                                 const QDateTime &when, QString *problem)
{
    // The sync comes before the rename, so a file that carries a copy name is already whole on
    // disk.
    if (::fsync(temp->fd()) != 0 || !temp->closeWriting()) {
        *problem = SystemError::about(temp->path(), errno);
        return std::nullopt;
    }
    QString copy;
    // Numbered names are tried until a move finds a free one. Any result other than Moved returns
    // nothing, with problem already set by moveToFreeCopyName.
    if (ProgramFileNames::moveToFreeCopyName(temp->path(), folder, templateName, when,
                                             ProgramFileNames::changedOutsideMark(), &copy, problem)
        != NoReplaceMove::Result::Moved)
        return std::nullopt;
    // This is reached only after the move succeeded; every earlier return leaves the TempFile as
    // it was.
    temp->placed();
    return copy;
}

// Made owner-only (the Template's owner where root saves, fd its open file)
// before its bytes: the Template's folders may keep out whom its bits let in.
bool makePrivateLike(int fd, const TempFile &temp, QString *why, int *error)
{
    // The identity comes from the open descriptor, not the path. When the capture fails, why stays
    // empty and errno goes to error, so the caller reports a system error.
    FileIdentity::Identity identity;
    if (!FileIdentity::captureOpen(fd, &identity)) {
        *error = errno;
        return false;
    }
    return FileIdentity::applyNeverWider(temp.fd(), FileIdentity::ownerOnly(identity), why);
}

// The folder made, leftovers swept, a temporary file for the copy made.
bool startCopy(const QString &folder, const QString &templateName, TempFile *temp, QString *problem,
               const QDateTime &when)
{
    // Missing folders are made 0700; a folder that already exists is used as it is.
    if (!PathMaker::makePrivateFolders(folder)) {
        *problem = folder + QStringLiteral(": can't create the folder");
        return false;
    }
    // Leftover temporary files in this folder are swept before a new one is added.
    AtomicFileWriter::removeLeftovers(folder);
    // Hidden, and named as the writer's: a killed copy's file is no kept
    // version and goes with the next sweep of leftovers.
    if (!temp->create(ProgramFileNames::temporaryPrefix(QDir(folder).filePath(templateName)))) {
        *problem = SystemError::about(
            QDir(folder).filePath(ProgramFileNames::copyName(templateName, when, 1,
                                                             ProgramFileNames::longestName(folder),
                                                             ProgramFileNames::changedOutsideMark())),
            errno);
        return false;
    }
    return true;
}

// A negative openFd reads the Template by its path; otherwise the file open at openFd is read.
// Each pass has its own TempFile. With MOST_READS at 3, a Template written during all three reads
// gives "it keeps changing", and keepsChanging is set when it was given.
std::optional<OutsideVersionCopy::Kept> keepVersion(int openFd, const QString &templateFile, const QString &folder,
                                                    QString *problem, bool *keepsChanging, const QDateTime &when)
{
    using OutsideVersionCopy::Kept;
    if (keepsChanging)
        *keepsChanging = false;
    // Only the file name is kept: the copy is named after it inside folder.
    const QString templateName = QFileInfo(templateFile).fileName();
    for (int read = 0; read < MOST_READS; ++read) {
        TempFile temp;
        if (!startCopy(folder, templateName, &temp, problem, when))
            return std::nullopt;
        QString why;
        int error = 0;
        TemplateFileStamps::Reader reader;
        // Per the reader's callbacks, the copy is made owner-only when the Template is opened,
        // before any block is written.
        reader.opened = [&](int fd) { return makePrivateLike(fd, temp, &why, &error); };
        // Each block goes straight into the temporary file. A failed write keeps errno in error
        // and answers false.
        reader.block = [&](QByteArrayView bytes) {
            if (FdWrite::all(temp.fd(), bytes))
                return true;
            error = errno;
            return false;
        };
        QString readProblem;
        const std::optional<TemplateFileStamps::Reading> reading =
            openFd >= 0 ? TemplateFileStamps::readOpenVersion(openFd, templateFile, reader, &readProblem)
                        : TemplateFileStamps::readVersion(templateFile, reader, &readProblem);
        // The reason is chosen in order: the reader's own text, then the text from making the copy
        // private, then the kept errno, then EIO when none was kept.
        if (!reading) {
            *problem = !readProblem.isEmpty() ? readProblem
                       : !why.isEmpty()       ? temp.path() + QStringLiteral(": ") + why
                                              : SystemError::about(temp.path(), error != 0 ? error : EIO);
            return std::nullopt;
        }
        // A read that was not steady may mix two versions, so it is never placed.
        if (!reading->steady)
            continue; // written during the read: not one version
        if (const std::optional<QString> copy = placeCopy(&temp, folder, templateName, when, problem))
            return Kept{*copy, reading->version};
        return std::nullopt;
    }
    if (keepsChanging)
        *keepsChanging = true;
    *problem = templateFile + QStringLiteral(": it keeps changing");
    return std::nullopt;
}

} // namespace

namespace OutsideVersionCopy {

std::optional<Kept> keep(const QString &templateFile, const QString &folder, QString *problem, bool *keepsChanging,
                         const QDateTime &when)
{
    // -1 tells keepVersion to read the Template by its path.
    return keepVersion(-1, templateFile, folder, problem, keepsChanging, when);
}

std::optional<Kept> keepOpen(int fd, const QString &templateFile, const QString &folder, QString *problem,
                             const QDateTime &when)
{
    // keepOpen passes no keepsChanging flag, so keepVersion writes none.
    return keepVersion(fd, templateFile, folder, problem, nullptr, when);
}

// There is no retry here, because the bytes are given and cannot change during the copy. fd only
// supplies the identity that the copy's mode follows.
std::optional<QString> keepBytes(int fd, const QByteArray &bytes, const QString &templateFile, const QString &folder,
                                 QString *problem, const QDateTime &when)
{
    const QString templateName = QFileInfo(templateFile).fileName();
    TempFile temp;
    if (!startCopy(folder, templateName, &temp, problem, when))
        return std::nullopt;
    QString why;
    int error = 0;
    // On failure the reason is makePrivateLike's text when there is one, else the errno it kept,
    // else the current errno, else EIO.
    if (!makePrivateLike(fd, temp, &why, &error) || !FdWrite::all(temp.fd(), bytes)) {
        *problem = !why.isEmpty() ? temp.path() + QStringLiteral(": ") + why
                                  : SystemError::about(temp.path(), error != 0 ? error : (errno != 0 ? errno : EIO));
        return std::nullopt;
    }
    return placeCopy(&temp, folder, templateName, when, problem);
}

} // namespace OutsideVersionCopy
