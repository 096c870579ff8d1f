#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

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
// it was, and no temporary file left. A symbolic link is written through
// (its target gets the content); an existing file keeps its permissions.
bool write(const QString &file, const QByteArray &bytes, QString *message);

// The same, for content written piece by piece: fill writes it into the
// temporary file (unbuffered; write in large pieces) and answers false to
// give up, which leaves the file as it was.
using Fill = std::function<bool(QIODevice &out)>;
bool write(const QString &file, const Fill &fill, QString *message);

// Deletes the leftovers of killed writes in the folder; gives their count.
int removeLeftovers(const QString &folder);

// True when the name has the form of this program's temporary files; pid,
// when given, gets the writer's process id.
bool isTemporaryName(const QString &name, qint64 *pid = nullptr);

} // namespace AtomicFileWriter
