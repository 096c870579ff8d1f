#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

// Replaces a file's content all at once: the bytes go into a temporary file
// beside it, which is synced and then renamed over the file, so a reader
// sees the old content or the new one, never a torn one.
//
// A process killed between the temporary file's creation and the rename
// leaves that file behind. Its name says who made it and when it is stale:
// "." + the file's name (at most 40 characters) + ".brindlow-save." + the
// writer's process id + "." + 6 random letters or digits. Each write, and
// removeLeftovers, deletes such names whose process is gone. No other file
// is ever deleted: not the temporary files of other programs (whatever their
// names), nor those of a running writer.
namespace AtomicFileWriter {

// True on success; otherwise false with the reason in message, the file as
// it was, and no temporary file left. Symbolic links are written through,
// every level, as the system follows them (LinkResolver): the file they
// lead to gets the content, and the links stay. An existing file keeps its
// permissions, and one its user may not write is refused ("Permission
// denied"), never replaced; root may write any file, as the system lets it.
// A new file gets newFileMode when given (the umask does not apply), else
// 0666 less the umask.
bool write(const QString &file, const QByteArray &bytes, QString *message,
           std::optional<mode_t> newFileMode = std::nullopt);

// The same, for content written piece by piece: fill writes it into the
// temporary file (unbuffered; write in large pieces) and answers false to
// give up, which leaves the file as it was.
using Fill = std::function<bool(QIODevice &out)>;
bool write(const QString &file, const Fill &fill, QString *message);

// The same for the program's own copy of another file (a backup): the file
// gets exactly the permission bits mode, whatever a file it replaces had or
// the umask says, and it replaces that file even when it is read-only.
bool writeCopy(const QString &file, const QByteArray &bytes, mode_t mode, QString *message);

// Deletes the leftovers of killed writes in the folder; gives their count.
int removeLeftovers(const QString &folder);

// True when the name has the form of this program's temporary files; pid,
// when given, gets the writer's process id.
bool isTemporaryName(const QString &name, qint64 *pid = nullptr);

} // namespace AtomicFileWriter
