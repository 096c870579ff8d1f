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

std::optional<OutsideVersionCopy::Kept> keepVersion(int openFd, const QString &templateFile, const QString &folder,
                                                    QString *problem, bool *keepsChanging, const QDateTime &when)
{
    using OutsideVersionCopy::Kept;
    if (keepsChanging)
        *keepsChanging = false;
    if (!PathMaker::makePrivateFolders(folder)) {
        *problem = folder + QStringLiteral(": can't create the folder");
        return std::nullopt;
    }
    AtomicFileWriter::removeLeftovers(folder);
    const QString templateName = QFileInfo(templateFile).fileName();
    const QString first = QDir(folder).filePath(ProgramFileNames::copyName(
        templateName, when, 1, ProgramFileNames::longestName(folder), ProgramFileNames::changedOutsideMark()));
    for (int read = 0; read < MOST_READS; ++read) {
        TempFile temp;
        // Hidden, and named as the writer's: a killed copy's file is no kept
        // version and goes with the next sweep of leftovers.
        if (!temp.create(ProgramFileNames::temporaryPrefix(QDir(folder).filePath(templateName)))) {
            *problem = SystemError::about(first, errno);
            return std::nullopt;
        }
        // Owner-only (the Template's owner where root saves) before its
        // bytes: the Template's folders may keep out whom its bits let in.
        QString why;
        int error = 0;
        TemplateFileStamps::Reader reader;
        reader.opened = [&](int fd) {
            FileIdentity::Identity identity;
            if (!FileIdentity::captureOpen(fd, &identity)) {
                error = errno;
                return false;
            }
            return FileIdentity::applyNeverWider(temp.fd(), FileIdentity::ownerOnly(identity), &why);
        };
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
        if (!reading) {
            *problem = !readProblem.isEmpty() ? readProblem
                       : !why.isEmpty()       ? temp.path() + QStringLiteral(": ") + why
                                              : SystemError::about(temp.path(), error != 0 ? error : EIO);
            return std::nullopt;
        }
        if (!reading->steady)
            continue; // written during the read: not one version
        if (::fsync(temp.fd()) != 0 || !temp.closeWriting()) {
            *problem = SystemError::about(temp.path(), errno);
            return std::nullopt;
        }
        // Named only once whole; a name already taken (another instance, a
        // backup) is never written over.
        QString copy;
        if (ProgramFileNames::moveToFreeCopyName(temp.path(), folder, templateName, when,
                                                 ProgramFileNames::changedOutsideMark(), &copy, problem)
            != NoReplaceMove::Result::Moved)
            return std::nullopt;
        temp.placed();
        return Kept{copy, reading->version};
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
    return keepVersion(-1, templateFile, folder, problem, keepsChanging, when);
}

std::optional<Kept> keepOpen(int fd, const QString &templateFile, const QString &folder, QString *problem,
                             const QDateTime &when)
{
    return keepVersion(fd, templateFile, folder, problem, nullptr, when);
}

} // namespace OutsideVersionCopy
