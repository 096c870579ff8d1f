#pragma once

#include "AtomicFileWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// Rewrites an existing regular file's content in its own inode, for a file
// that a replacement could not keep as it is (owner, group, ACL, hard
// links, or a folder its user may not write). The new bytes go over the
// old from the start, then the file is cut to their length and synced.
//
// Such a write can't be atomic: a kill or a crash during it leaves the new
// bytes up to some point and the old ones after it. So before the first
// byte is overwritten the version it replaces is read whole and kept:
// written owner-only under a temporary name in the keep folder, synced, then
// named by the file's device and inode (ProgramFileNames::keptVersionName)
// and held locked until the write ends with the file known whole (the new
// bytes synced, or the old ones put back and synced), when it is removed.
// One left behind is a write cut short: the next read of that file, through
// any of its names, claims it (CutShortClaim), and it stays for the user to
// take back. A write that fails without the file known whole names it.
//
// It is as safe as a rename: what it reads to keep is given to the caller
// (Commit::replacing) to compare with what it last saw, and is kept only if
// the file is still that version once it is (the stamp, or the bytes where
// the stamp is too young to tell); a read cut short or failed stops the
// write with the file untouched. The file takes its new length before the
// new bytes go in, so a write appended meanwhile lands past them; what lies
// past them before the final cut is looked at, and anything but the old
// tail is someone else's version (Commit::landed).
//
// A failed write (no space, a size limit) puts the old bytes back where
// they were readable; room for a longer file is reserved before anything
// is overwritten where the file system can. A file that may be written but
// not read has no version to keep nor to compare: it is written as before.
namespace InPlaceWrite {

// target: the file (no link is followed); expected: what it was found to be
// (a file swapped in meanwhile is not written). False with the reason.
// commit (AtomicFileWriter): written, when given, is called with the file as
// written, from its descriptor, once the bytes are in and before the sync;
// keepFolder: where the replaced version is kept during the write (made
// owner-only when missing); empty: the target's own folder, where it is
// kept when the folder lets it. A version that can't be kept in a folder
// given fails the write, the file untouched. replacing, landed, halfway
// and sync as Commit says.
bool write(const QByteArray &target, const struct stat &expected, const QByteArray &bytes, QString *reason,
           const AtomicFileWriter::Commit &commit = {});

} // namespace InPlaceWrite
