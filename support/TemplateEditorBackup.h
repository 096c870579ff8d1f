#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The backup of one editor session: the Template's bytes as the session read
// them, kept in the data folder as the copy a user can go back to after a
// crash. The session keeps the same bytes itself and restores from those, so
// nothing another program or instance does to this file can reach Cancel.
//
// What it guarantees:
// - A session holds an exclusive lock (flock) on its backup for as long as
//   the session lasts. Every instance on the machine sees it; the lock ends
//   with the session or the process.
// - No session writes, uses or deletes a backup another live session holds,
//   nor one a dead session left with other bytes (a crash copy): the usual
//   name, "~" + the Template's file name, is taken only when it is free,
//   empty or holds exactly these bytes; otherwise the next free of
//   "~Name (2).txt", "~Name (3).txt"... is used and the older file kept.
// - A backup is removed only while its name still leads to the file this
//   session locked.
// - The file is made owner-only and stays so (0600, no ACL): a Template
//   in a folder nobody else may enter is still unreadable to them, so its
//   backup can't be more readable than it. A link at the name is followed,
//   as the system does.
class TemplateEditorBackup final
{
public:
    // How many names are tried before the session goes without a backup.
    static constexpr int MAX_NAMES = 1000;

    TemplateEditorBackup() = default;
    // Lets go of the lock; the file stays.
    ~TemplateEditorBackup();
    TemplateEditorBackup(const TemplateEditorBackup &) = delete;
    TemplateEditorBackup &operator=(const TemplateEditorBackup &) = delete;

    // "~" + the file's name, in the data folder.
    static QString usualPath(const QString &templateFile);
    // The name with that number: 1 is the usual name, 2 "~Name (2).txt"...
    static QString numberedPath(const QString &templateFile, int number);

    // Writes the bytes as this session's backup (mode: the Template's,
    // unused since backups are owner-only; kept for the callers) (a held one is let go
    // first). False, with the reason, when no backup could be written; then
    // nothing is held and no other file was changed.
    bool take(const QString &templateFile, const QByteArray &bytes, mode_t mode, QString *problem);
    bool isHeld() const { return m_fd >= 0; }
    // The name of the backup held, else empty.
    QString path() const { return isHeld() ? m_path : QString(); }
    // Deletes the held backup and lets go of it. A name that now leads to
    // another file is left alone: false, with the reason.
    bool remove(QString *problem);
    // Lets go of the lock; the file stays (a crash copy from now on).
    void release();

private:
    enum class Claim { Taken, InUse, Failed };
    Claim claim(const QString &path, const QByteArray &bytes, const FileIdentity::Identity &identity,
                QString *problem);

    int m_fd = -1;
    QString m_path;
};
