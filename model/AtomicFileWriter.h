#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// Replaces a file's content all at once: the bytes go into a temporary file
// beside it, made owner-only (TempFile), which gets the file's owner, group,
// mode, ACL and extended attributes before any content, is synced and then
// renamed over the file, so a reader sees the old content or the new one,
// never a torn one, and nobody reads it through the temporary file who may
// not read the file.
//
// Where such a replacement would not be the same file (one with other hard
// links, an owner this process may not give, attributes it may not copy, a
// folder its user may not write while the file is writable), the file is
// written in place instead (InPlaceWrite), which keeps the version it
// replaces whole until the new one is synced. A
// target that is not a regular file (a named pipe, a device, a folder) is
// never written nor opened: the save fails.
//
// A process killed between the temporary file's creation and the rename
// leaves that file behind. Its name: "." + the file's name (at most 40
// characters) + ".brindlow-save." + the writer's process id + "." + 6
// random letters or digits (ProgramFileNames). The writer holds an
// exclusive lock on it from its creation to the rename (TempFile), which
// every process on the machine sees, also one in another process-id namespace. Each write, and
// removeLeftovers, deletes such names that nobody holds and whose process
// is gone. No other file is ever deleted: not the temporary files of other
// programs (whatever their names), nor those of a running writer.
namespace AtomicFileWriter {

// True on success; otherwise false with the reason in message, the file as
// it was, and no temporary file left. Symbolic links are written through,
// every level, as the system follows them (LinkResolver): the file they
// lead to gets the content, and the links stay. An existing file keeps what
// it is (above), and one its user may not write is refused ("Permission
// denied"), never replaced; root may write any file, as the system lets it.
// A new file gets newFileMode when given (the umask does not apply), else
// what a plain creation would give it (0666 less the umask, or what the
// folder's default ACL says).
bool write(const QString &file, const QByteArray &bytes, QString *message,
           std::optional<mode_t> newFileMode = std::nullopt);

// The same, for content written piece by piece: fill writes it into the
// temporary file (unbuffered; write in large pieces) and answers false to
// give up, which leaves the file as it was.
using Fill = std::function<bool(QIODevice &out)>;
bool write(const QString &file, const Fill &fill, QString *message);

// A save's hold on the moment its content takes the file's place, so that
// a version someone else wrote meanwhile is seen and kept (the save queue).
struct Commit
{
    // Called once the new content is complete and synced, immediately
    // before it replaces the file (in place: before its first byte is
    // written). False leaves the file as it is: the write fails with message.
    std::function<bool(QString *message)> beforeReplace;
    // Called with what was written, taken from the written file's own
    // descriptor once the content is in and before it is synced, so before
    // anyone else's write can land in it (before the rename; in place,
    // before the sync). The write may still fail after it.
    std::function<void(const FileStamp &written)> written;
    // Called once the new content has taken the file's place by rename
    // (not for a write in place): the replaced file may be looked at again.
    std::function<void()> replaced;
    // Where a write in place keeps the version it replaces until the new
    // one is synced (InPlaceWrite); empty: the file's own folder.
    QString keepFolder;
    // In place: the bytes about to be replaced were read whole, with this
    // digest, from the file open at fd; a version someone else wrote since
    // the last look is kept from there. False stops the write with the
    // file untouched (message set).
    std::function<bool(int fd, const QByteArray &digest, QString *message)> replacing;
    // In place: someone else's write landed while the new bytes went in
    // (past their end, or where the final cut removes it); version is the
    // file as that write made it, to be kept. fd: the file.
    std::function<void(int fd, const QByteArray &version)> landed;
    // For tests. reading: in place, once the size of the version it
    // replaces is taken, before its bytes are read. halfway: called once
    // half the new bytes are written in place (a kill then leaves a torn
    // file). sync: syncs the file written in place in place of fsync (a
    // failing disk), 0 or -1 with errno.
    std::function<void()> reading;
    std::function<void()> halfway;
    std::function<int(int fd)> sync;
};
bool write(const QString &file, const Fill &fill, QString *message, const Commit &commit);
// The bytes, with the commit; a new file gets newFileMode as above.
bool write(const QString &file, const QByteArray &bytes, QString *message, const Commit &commit,
           std::optional<mode_t> newFileMode = std::nullopt);

// Deletes the leftovers of killed writes in the folder, also the archive's
// killed copies (".archiving-" + the writer's process id + "." + 6 letters
// or digits); gives their count. Only these exact names go, and only when
// their process is gone and nobody holds the file locked: a user's file
// that looks alike without a process id always stays.
int removeLeftovers(const QString &folder);

} // namespace AtomicFileWriter
