#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A file's bytes, or "(unreadable)" when it cannot be read: a missing file
// never passes for an empty one.
QByteArray readBytes(const QString &path);

// Replaces a file's bytes; true only when all of them reached the file.
bool writeBytes(const QString &path, const QByteArray &bytes);

// count lines: prefix followed by 0, 1, 2, ..., each ended by "\n".
QByteArray numberedLines(int count, const QByteArray &prefix);

// The id of a process that has ended.
pid_t goneProcess();
