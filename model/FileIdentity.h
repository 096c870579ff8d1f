#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <sys/stat.h>

// What a file is beyond its bytes: its kind, owner, group, mode, extended
// attributes (an ACL is one: system.posix_acl_access) and its other names.
// A replacement written beside a file gets all of it before any content, or
// the file is not replaced at all.
namespace FileIdentity {

struct Identity
{
    struct stat info {};
    QList<QPair<QByteArray, QByteArray>> attributes; // name, value
    int attributeError = 0;                          // why they could not all be read; 0: read
};

// Whether two stats are of one file (device and inode).
bool sameFile(const struct stat &a, const struct stat &b);

// The permission bits a file made in folder with 0666 gets from the
// system: what the folder's default ACL gives, else 0666 less the umask. A
// file made owner-only there and then given these bits is what a plain
// creation would have made, ACL included.
mode_t newFileMode(const QByteArray &folder);

// The identity of the entry at path, no link followed. False with errno.
bool capture(const QByteArray &path, Identity *identity);
// The same for an open file.
bool captureOpen(int fd, Identity *identity);

// Empty for a regular file, else what the entry is ("a named pipe, not a
// regular file"), for a save that must not touch it.
QString kindProblem(mode_t mode);

// Why a replacement could not be the same file for every user, known before
// anything is made: another name of it (a hard link), an owner this process
// may not give, attributes it could not read. Empty when nothing stands in
// the way.
QString whyNotReplaceable(const Identity &identity);

// Gives the new file fd exactly the identity's owner, group, attributes and
// mode, and drops attributes it got that the file has not (an inherited
// default ACL). False with the reason when the system refuses any of it.
bool applyExactly(int fd, const Identity &identity, QString *why);

// The identity's owner and group with mode 0600 and no attributes (no
// ACL): for a copy of a user's bytes that nobody else is to read.
Identity ownerOnly(const Identity &identity);

// The same as far as the system allows, never more open: when the group or
// an ACL could not be kept, the group's rights are taken away.
bool applyNeverWider(int fd, const Identity &identity, QString *why);

} // namespace FileIdentity
