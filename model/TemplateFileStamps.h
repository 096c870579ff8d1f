#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// What each Template file was when the program last read or wrote it, so
// that a save can tell whether someone else (a text editor, another
// instance) has written the file since. Only the program's own reads and
// writes of a Template update it: the view's load, the save queue's writes
// (the editor's Cancel restore among them). Paths are compared absolute and
// cleaned.
//
// Per file it keeps a stamp (FileStamp) and a digest of the bytes. A stamp
// that still matches means the file is as it was. One that differs is not
// enough to call the file changed: a chmod, a touch or a chattr changes
// only metadata, and the rename that puts the program's own save in place
// changes the change time after the stamp was taken from the written file.
// Then the file's bytes are read and their digest compared. What the
// program wrote is recorded from the written file's descriptor, never by
// path after the rename, so another program's write in that instant is
// never taken for the program's own.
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

    // A version of the file as check() found it.
    struct Version
    {
        FileStamp stamp;   // taken from the descriptor before the bytes were read
        QByteArray digest; // of those bytes
    };

    struct Check
    {
        State state = State::Unknown;
        // For Changed: the version found there, when it could be read.
        std::optional<Version> found;
    };

    static TemplateFileStamps &instance();

    // The program read the file as it was at this stamp, and these were its
    // bytes (an empty digest: the bytes are not known, or there was no
    // file). No stamp: it cannot be told, so nothing is known. A stamp
    // taken within a tick of the file's last change is not trusted alone:
    // the next check compares the bytes.
    void noteRead(const QString &path, const std::optional<FileStamp> &stamp, const QByteArray &digest);
    // The program wrote these bytes; written is the written file's stamp,
    // from its own descriptor. No stamp: only the bytes are known, and the
    // next check compares them.
    void noteWritten(const QString &path, const std::optional<FileStamp> &written, const QByteArray &digest);
    // The file was moved or deleted by the program.
    void forget(const QString &path);
    void clear();

    // Reads the file's bytes only when the stamp differs. A file whose
    // bytes are still those known is Unchanged; its new stamp is kept from
    // then on, once no write can share its times.
    Check check(const QString &path);

private:
    struct Known
    {
        FileStamp stamp;
        QByteArray digest;
    };

    static QString key(const QString &path);
    // The regular file's stamp and the digest of its bytes; nothing when it
    // cannot be opened, is not a regular file or cannot be read.
    static std::optional<Version> readVersion(const QString &path);

    mutable QMutex m_mutex;
    QHash<QString, Known> m_known;
};
