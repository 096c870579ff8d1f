#pragma once

#include "FileStamp.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// What each Template file was when the program last read or wrote it, so
// that a save can tell whether someone else (a text editor, another
// instance) has written the file since. Only the program's own reads and
// writes of a Template update it: the view's load, the save queue's writes,
// the editor's Cancel restore. Paths are compared absolute and cleaned.
//
// Thread-safe: the save thread checks and updates it while the GUI thread
// loads.
class TemplateFileStamps final
{
public:
    enum class State {
        Unknown,   // never read or written here (or not to be told): no check
        Unchanged, // still what the program last read or wrote
        Changed,   // written by someone else since
        Removed,   // gone since: there is no other version to keep
    };

    static TemplateFileStamps &instance();

    // The program read the file as it was at this stamp; nothing forgets it.
    void noteRead(const QString &path, const std::optional<FileStamp> &stamp);
    // The program has just written the file: it is ours as it is now.
    void noteWritten(const QString &path);
    // The file was moved or deleted by the program.
    void forget(const QString &path);
    void clear();

    State check(const QString &path) const;

private:
    static QString key(const QString &path);

    mutable QMutex m_mutex;
    QHash<QString, FileStamp> m_stamps;
};
