#pragma once

#include <QByteArray>

#include <sys/types.h>

// Marks a temporary file as in use in a way every process on the machine
// sees, whatever its process-id namespace: an exclusive flock on the file,
// taken right after its creation and held until the writer is done. A
// sweep removes a file only after taking that lock itself, so it never
// takes a running writer's file.
namespace TempFileLock {

// Creates name (never an existing entry) with mode and locks it before
// anything else is done with it. The descriptor holds the lock until it
// and its duplicates are closed. -1 with errno on failure; EEXIST also
// when a sweep took the new file in the moment before the lock (the caller
// tries another name).
int createLocked(const QByteArray &name, mode_t mode);

// Removes the regular file name when no writer holds it; true when removed.
bool removeIfUnheld(const QByteArray &name);

} // namespace TempFileLock
