#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>

// Rewrites an existing regular file's content in its own inode, for a file
// that a replacement could not keep as it is (owner, group, ACL, hard
// links, or a folder its user may not write). The new bytes go over the
// old from the start, then the file is cut to their length and synced.
//
// Such a write can't be atomic: a kill or a crash during it leaves the new
// bytes up to some point and the old ones after it. So before the first
// byte is overwritten the version it replaces is kept whole: written
// owner-only under a temporary name in the keep folder, synced, then named
// by the file's device and inode (ProgramFileNames::keptVersionName) and
// held locked until the new bytes are synced, when it is removed. One left
// behind is a write cut short: the next read of that file, through any of
// its names, claims it (CutShortClaim), and it stays for the user to take
// back.
//
// A failed write (no space, a size limit) puts the old bytes back where
// they were readable, and removes the kept version once they are synced;
// room for a longer file is reserved before anything is overwritten where
// the file system can. A file that may be written but not read has no
// version to keep: it is written as before.
namespace InPlaceWrite {

// target: the file (no link is followed); expected: what it was found to be
// (a file swapped in meanwhile is not written). False with the reason.
// written, when given, is called with the file as written, from its
// descriptor, once the bytes are in and before the sync: a write by someone
// else during the sync changes the file after that stamp. keepFolder: where
// the replaced version is kept during the write (made owner-only when
// missing); empty: the target's own folder, where it is kept when the
// folder lets it. A version that can't be kept in a folder given fails the
// write, the file untouched.
bool write(const QByteArray &target, const struct stat &expected, const QByteArray &bytes, QString *reason,
           const std::function<void(const FileStamp &written)> &written = {}, const QString &keepFolder = {});

// For tests: called when half of the new bytes are written (a kill then
// leaves a torn file). Empty: none.
void setHalfwayHook(std::function<void()> hook);

} // namespace InPlaceWrite
