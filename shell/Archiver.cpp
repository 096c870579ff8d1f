/*
 * Archives a Template by moving it into the archive folder under a name that is free at the moment
 * of the move. archiveTemplate resets its report fields, checks the source, creates the folder and
 * sweeps leftover copies. It then loops: it picks a free name with makeIncrementedTargetPath,
 * calls the optional hook, and moves with NoReplaceMove, taking the next counter number when the
 * target appeared late. handleArchiveTemplateRequest runs the guards, ends the editor session and
 * waits for the save queue before moving. It turns the report fields (lastError, lastReason,
 * failedFolder) into a log line and a message.
 */
#include "Archiver.h"

#include "AtomicFileWriter.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "MyLogger.h"
#include "PathMaker.h"
#include "Prefs.h"
#include "PrintableText.h"
#include "Prompter.h"
#include "SystemError.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

// incrementName strips only this exact lower-case suffix.
const QString TXT = QStringLiteral(".txt");

// Targets that turn up between the choice and the move, one after another.
constexpr int MAX_LATE_TARGETS = 1000;

// A dangling link counts as taken too: moving onto it would replace it.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink is checked as well.
    return info.exists() || info.isSymLink();
}

} // namespace

Archiver::Archiver()
    : Archiver(Loc::getArchivesFolder())
{
}

Archiver::Archiver(const QString &destFolder)
    : m_destFolder(destFolder)
{
}

bool Archiver::archiveTemplate(const QString &file)
{
    // Cleared first so a failing call never reports the previous call's target or error.
    m_lastTarget.reset();
    m_lastError.clear();
    m_lastReason.clear();
    m_failedFolder.clear();
    const QFileInfo source(file);
    if (!source.isFile()) {
        // Deleted or replaced by another program since the list was read.
        m_lastReason = source.exists() || source.isSymLink() ? QStringLiteral("not a file")
                                                             : SystemError::text(ENOENT);
        m_lastError = m_lastReason + QStringLiteral(": ") + file;
        return false;
    }
    // Cleared so an errno left over from earlier code is not reported as this failure's cause.
    errno = 0;
    if (!PathMaker::makePrivateFolders(m_destFolder)) {
        const int saved = errno;
        m_failedFolder = m_destFolder;
        // A plain file sitting where the folder should be gives the ENOTDIR text; otherwise the
        // saved errno, or a generic text when none was set.
        m_lastReason = QFileInfo(m_destFolder).exists() && !QFileInfo(m_destFolder).isDir()
                           ? SystemError::text(ENOTDIR)
                           : (saved ? SystemError::text(saved) : QStringLiteral("can't create the folder"));
        m_lastError = QStringLiteral("can't create the folder ") + m_destFolder + QStringLiteral(": ")
                      + m_lastReason;
        return false;
    }
    // A copy killed before it took its name (across file systems) is swept here.
    AtomicFileWriter::removeLeftovers(m_destFolder);
    for (int attempt = 0; attempt < MAX_LATE_TARGETS; ++attempt) {
        // Each pass starts again from the plain name, while the counter only moves forward, so
        // numbers are not reused within one Archiver.
        const QString target = makeIncrementedTargetPath(file);
        if (m_beforeMove)
            m_beforeMove(target);
        QString error;
        switch (moveWithoutReplacing(file, target, &error)) {
        case MoveResult::Moved:
            m_lastTarget = target;
            return true;
        case MoveResult::TargetExists:
            continue; // taken after all: the next number
        case MoveResult::Failed:
            m_lastError = error;
            m_lastReason = error;
            // The folder the move could not change: the Template's own, or
            // the archive's.
            if (!QFileInfo(source.absolutePath()).isWritable())
                m_failedFolder = source.absolutePath();
            else if (!QFileInfo(m_destFolder).isWritable())
                m_failedFolder = m_destFolder;
            return false;
        }
    }
    // Reached only after MAX_LATE_TARGETS late targets in a row; lastReason stays empty here.
    m_lastError = QStringLiteral("no free name in ") + m_destFolder;
    return false;
}

QString Archiver::makeIncrementedTargetPath(const QString &file)
{
    QString candidate = QDir(m_destFolder).filePath(QFileInfo(file).fileName());
    while (entryExists(candidate))
        candidate = incrementName(candidate);
    return candidate;
}

QString Archiver::incrementName(const QString &candidate)
{
    QString name = QFileInfo(candidate).fileName();
    // lastIndexOf finds the last ".txt" anywhere in the name, so "a.txt.bak" is cut to "a".
    const int extension = name.lastIndexOf(TXT);
    if (extension >= 0)
        name.truncate(extension);
    // Cuts at the last "_" whether or not digits follow: "Work_Notes" becomes "Work", and
    // "Name_0001" becomes "Name", so numbers never stack up.
    const int underscore = name.lastIndexOf(QLatin1Char('_'));
    if (underscore >= 0)
        name.truncate(underscore);
    // Every incremented name ends in ".txt" and uses up one counter number.
    return QDir(m_destFolder).filePath(name + QLatin1Char('_') + m_incrementer.getNextNumber() + TXT);
}

bool Archiver::isArchiveFolder(const QString &folder) const
{
    const QFileInfo a(folder);
    const QFileInfo b(m_destFolder);
    const QString canonicalA = a.canonicalFilePath();
    const QString canonicalB = b.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute paths then
    // still match an archive folder that has not been created yet.
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

void Archiver::setBeforeMoveHook(std::function<void(const QString &)> hook)
{
    m_beforeMove = std::move(hook);
}

Archiver::Outcome Archiver::handleArchiveTemplateRequest(const Request &request)
{
    Prompter *prompter = Prompter::instance();
    if (!request.list || !request.list->getSelectedName()) {
        prompter->showInformation(request.owner, LabelHandler::get(QStringLiteral("av")));
        return Outcome::NoTemplate;
    }
    const std::optional<QString> file =
        request.view ? request.view->getCurrentTemplate() : std::nullopt;
    // A selection with no loaded file stops without a message.
    if (!file)
        return Outcome::NoTemplate;

    Archiver archiver;
    const std::optional<QString> folder = Prefs::getTemplatesFolder();
    // Refused when the Prefs templates folder is the archive folder, or when the Template already
    // lies in it.
    if ((folder && !folder->isEmpty() && archiver.isArchiveFolder(*folder))
        || archiver.isArchiveFolder(QFileInfo(*file).absolutePath())) {
        prompter->showInformation(request.owner, LabelHandler::get(QStringLiteral("gy")));
        return Outcome::ArchiveFolder;
    }
    // An editor still open on the file would write the old path afterwards.
    if (request.endEditorSession && !request.endEditorSession())
        return Outcome::Cancelled;
    // Waits so that a queued save cannot write the file back at its old path after the move.
    TemplateSaveQueue::instance().waitUntilIdle();

    if (!archiver.archiveTemplate(*file)) {
        // What failed (a folder that can't be written, else the Template),
        // and why on a line of its own.
        const QString what =
            archiver.failedFolder().isEmpty()
                ? LabelHandler::get(QStringLiteral("jq")) + QStringLiteral(": ") + PrintableText::of(*file)
                : LabelHandler::get(QStringLiteral("gx")) + QLatin1Char(' ')
                      + PrintableText::of(archiver.failedFolder());
        MyLogger::logLine(what + QStringLiteral(": ") + archiver.lastError());
        // The user sees the short reason, while the log line above also carries the full error.
        prompter->showInformation(request.owner, what + QLatin1Char('\n') + archiver.lastReason());
        return Outcome::Failed;
    }
    // The list is reloaded first, then the view drops the file, which no longer exists at its
    // path.
    request.list->reloadTemplatesList();
    if (request.view)
        request.view->clearCurrentTemplate();
    return Outcome::Archived;
}
