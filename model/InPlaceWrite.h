#pragma once

#include "FileStamp.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

// Rewrites an existing regular file's content in its own inode, for a file
// that a replacement could not keep as it is (owner, group, ACL, hard
// links, or a folder its user may not write). The new bytes go over the
// old from the start, then the file is cut to their length and synced.
//
// A failed write (no space, a size limit) puts the old bytes back where
// they were readable; room for a longer file is reserved before anything
// is overwritten where the file system can. A crash during the write
// leaves the new bytes up to some point and the old bytes after it (the
// file never shorter than the shorter of the two), never an emptied file.
namespace InPlaceWrite {

// target: the file (no link is followed); expected: what it was found to be
// (a file swapped in meanwhile is not written). False with the reason.
// written, when given, is called with the file as written, from its
// descriptor, once the bytes are in and before the sync: a write by someone
// else during the sync changes the file after that stamp.
bool write(const QByteArray &target, const struct stat &expected, const QByteArray &bytes, QString *reason,
           const std::function<void(const FileStamp &written)> &written = {});

} // namespace InPlaceWrite
