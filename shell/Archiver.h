#pragma once

#include "Incrementer_Padded.h"
#include "NoReplaceMove.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class Template;
class TemplatesList;

// Moves a Template file into the archive folder (Brindlow/Archives) under a
// free name: Name.txt, else Name_0001.txt, Name_0002.txt and up, the counter
// starting at 0001 for every Archiver. The name is cut at its last "_" before
// a number is added, so Work_Notes.txt becomes Work_0001.txt on a clash.
//
// Guarantees:
// - Nothing is ever overwritten: the move itself refuses an existing target,
//   also one that appears between choosing the name and moving; the next
//   number is then taken.
// - A failed move leaves the file where it was, and archiveTemplate says so.
// - Works across file systems (copy into the archive folder, then delete);
//   the copy has the Template's owner and group where the system allows,
//   its permissions, ACL and attributes, never wider. A copy killed before
//   it was done (".archiving-" + its process id + "." + 6 letters) is swept by the next archive.
//
// Callers must first end an open editor session on the Template (its Done
// or Cancel would write the old path and bring the file back) and wait for
// the pending saves (TemplateSaveQueue::waitUntilIdle). The main window's
// command is handleArchiveTemplateRequest below, which does both.
class Archiver
{
public:
    static constexpr int PAD_VALUE = 4;

    // The archive folder of the current base folder.
    Archiver();
    explicit Archiver(const QString &destFolder);

    // Moves the file into the archive folder under a free name (the archive
    // folder is created when missing). True when it was moved; otherwise the
    // file stays and lastError() says why.
    bool archiveTemplate(const QString &file);
    // destFolder / the file's name, else the first free incremented name.
    QString makeIncrementedTargetPath(const QString &file);
    // The next candidate after a taken one (uses up one counter number).
    QString incrementName(const QString &candidate);

    QString destFolder() const { return m_destFolder; }
    // Where the last successful archiveTemplate put the file.
    std::optional<QString> lastTarget() const { return m_lastTarget; }
    QString lastError() const { return m_lastError; }
    // Why, in a few words ("Permission denied", "No such file or directory").
    QString lastReason() const { return m_lastReason; }
    // The folder that could not be written (the Template's or the archive's);
    // empty when the Template itself was the trouble.
    QString failedFolder() const { return m_failedFolder; }

    // Whether the folder is the archive folder (canonical paths when both
    // exist, so links and "/./" spellings are seen through).
    bool isArchiveFolder(const QString &folder) const;

    // Called with each target just before the move is tried (tests use it to
    // make a target appear late).
    void setBeforeMoveHook(std::function<void(const QString &target)> hook);

    // ---- moving without replacing (NoReplaceMove) ----
    using MoveResult = NoReplaceMove::Result;
    static MoveResult moveWithoutReplacing(const QString &from, const QString &to,
                                           QString *error = nullptr)
    {
        return NoReplaceMove::move(from, to, error);
    }
    static MoveResult copyThenRemove(const QString &from, const QString &to,
                                     QString *error = nullptr)
    {
        return NoReplaceMove::copyThenRemove(from, to, error);
    }

    // ---- the main window's command ----
    enum class Outcome {
        NoTemplate,          // nothing selected ("Select a Template first"), or nothing loaded
        ArchiveFolder,       // "Can't archive to archive folder"; nothing moved
        Cancelled,           // the editor session did not end
        Archived,            // moved; list reloaded, view cleared
        Failed               // reported (log line and message); the Template stays loaded
    };
    struct Request
    {
        TemplatesList *list = nullptr;  // its selected name is the Template
        Template *view = nullptr;       // its current Template file is moved
        QWidget *owner = nullptr;       // owner of the messages (the main window)
        // Ends an open editor session first (Done or Cancel); false stops the
        // command. Empty: there is no editor to end.
        std::function<bool()> endEditorSession;
    };
    // The whole Archive Template command on the GUI thread: the guards with
    // their messages, ending the editor session, waiting for the save queue,
    // the move, then on success reloading the list and clearing the view.
    // On Archived the main window still calls handleRemovedTemplate (content
    // pane, editor window, title).
    static Outcome handleArchiveTemplateRequest(const Request &request);

private:
    Incrementer_Padded m_incrementer{PAD_VALUE};
    QString m_destFolder;
    std::optional<QString> m_lastTarget;
    QString m_lastError;
    QString m_lastReason;
    QString m_failedFolder;
    std::function<void(const QString &)> m_beforeMove;
};
