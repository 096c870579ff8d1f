#pragma once

#include "AtomicFileWriter.h"

#include <QString>

#include <functional>

// Runs write in a child process, given a commit whose write in place ends
// the child (_exit) once half of its new bytes are in: the file is left
// torn and the version before it kept, as after a kill. True when the
// child ended so.
bool killedHalfway(const std::function<void(AtomicFileWriter::Commit)> &write);

// The same for a writer of the program that takes no commit: it writes into
// scratch first, and its bytes then go over file in place, killed halfway.
bool killedHalfwayLike(const QString &file, const QString &scratch,
                       const std::function<bool(const QString &path)> &writer);
