#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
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
// Then the file's bytes are read and their digest compared. A stamp is
// trusted alone only once it was older than the file system's time grain
// when it was taken (FileStamp::settled): a write in the same tick, or the
// same second on a file system of whole seconds, could leave every field
// of it as it is. The stamp of what the program wrote is as young as the
// write, so the content decides until a look finds it settled. A look whose
// file changed while it was read looks again.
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
    };

    // Reading a file's current version: what the reader does with it.
    struct Reader
    {
        // The open regular file, before its first byte is read; false gives up.
        std::function<bool(int fd)> opened;
        // Each block read, in order; false gives up.
        std::function<bool(QByteArrayView block)> block;
        // After the first block is read (tests: a write during the read).
        std::function<void()> whileReading;
    };
    struct Reading
    {
        Version version;
        // The file stayed as it was through the read (its descriptor's stamp
        // and the path's are the stamp taken before): the bytes are one version.
        bool steady = false;
        // The stamp was older than the time grain when the read began.
        bool settled = false;
    };

    static TemplateFileStamps &instance();

    // The program read the file as it was at this stamp, and these were its
    // bytes (an empty digest: the bytes are not known, or there was no
    // file). No stamp: it cannot be told, so nothing is known. A stamp
    // taken within a tick of the file's last change is not trusted alone:
    // the next check compares the bytes.
    void noteRead(const QString &path, const std::optional<FileStamp> &stamp, const QByteArray &digest);
    // The program wrote these bytes; written is the written file's stamp,
    // from its own descriptor, taken before anything else could land (before
    // the sync). A stamp younger than the time grain, or none: the next
    // check compares the bytes.
    void noteWritten(const QString &path, const std::optional<FileStamp> &written, const QByteArray &digest);
    // The file was moved or deleted by the program.
    void forget(const QString &path);
    void clear();

    // Reads the file's bytes only when the stamp differs (or is not trusted
    // alone), and reads again when the file changed during the read. A file
    // whose bytes are still those known is Unchanged; its new stamp is kept
    // from then on, once no write can share its times. whileReading: see
    // Reader.
    Check check(const QString &path, const std::function<void()> &whileReading = {});

    // The one reader of a Template's current version: the regular file at
    // path (links followed; a pipe never blocks it), its stamp from the
    // descriptor before the bytes, the digest of every byte. Nothing, with
    // the reason in problem when given, when it cannot be opened, is not a
    // regular file, cannot be read, or the reader gave up.
    static std::optional<Reading> readVersion(const QString &path, const Reader &reader = {},
                                              QString *problem = nullptr);
    // The same for a file already open (one no longer at its path), read
    // from its start; steady: its own stamp stayed. path names it in problem.
    static std::optional<Reading> readOpenVersion(int fd, const QString &path, const Reader &reader = {},
                                                  QString *problem = nullptr);

    // The digest of the bytes the program last read or wrote at path;
    // nothing when they are not known.
    std::optional<QByteArray> knownDigest(const QString &path) const;

private:
    struct Known
    {
        FileStamp stamp;
        QByteArray digest;
    };

    static QString key(const QString &path);

    mutable QMutex m_mutex;
    QHash<QString, Known> m_known;
};
