/*
 * Reads a file's owner, group, mode and extended attributes and gives them to another descriptor,
 * so that a file made beside it can take its place. capture and captureOpen record an Identity:
 * the stat and every attribute, or the error that stopped the reading. whyNotReplaceable judges
 * from it whether an exact copy can be made. applyExactly gives all of it or fails, while
 * applyNeverWider gives what the system allows and takes the group's rights away when it must.
 * newFileMode works out the bits a plain creation in a folder would get.
 */
#include "FileIdentity.h"

#include "SystemError.h"

#include <QFile>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QByteArray ACL_NAME = QByteArrayLiteral("system.posix_acl_access");

using Attributes = QList<QPair<QByteArray, QByteArray>>;

// Reads a value whose size the system tells only on asking: ask with a
// growing buffer until it fits. -1 with errno on failure.
ssize_t readSized(const std::function<ssize_t(char *, size_t)> &read, QByteArray *out)
{
    // The first call, with no buffer, returns the present size. A value that grew between that
    // call and the read fails with ERANGE, so the size is asked for again, up to eight times.
    ssize_t size = read(nullptr, 0);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Zero means an empty value or list and gives 0 with the buffer cleared. A negative size
        // is the first call's failure, with its errno.
        if (size <= 0) {
            out->clear();
            return size;
        }
        out->resize(size);
        const ssize_t got = read(out->data(), static_cast<size_t>(size));
        if (got >= 0) {
            // The read may return less than was asked for when the value shrank meanwhile.
            out->resize(got);
            return got;
        }
        if (errno != ERANGE)
            return -1;
        size = read(nullptr, 0); // it grew meanwhile
    }
    errno = ERANGE;
    return -1;
}

// Every attribute name and value; 0 when all were read, else the error.
// A file system without attributes has none.
int readAttributes(const std::function<ssize_t(char *, size_t)> &list,
                   const std::function<ssize_t(const char *, char *, size_t)> &get, Attributes *attributes)
{
    attributes->clear();
    QByteArray names;
    if (readSized(list, &names) < 0)
        return errno == ENOTSUP ? 0 : errno;
    // Each name in the list ends with a NUL, so splitting leaves an empty piece after the last
    // name, which is skipped.
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value;
        const auto getOne = [&](char *buffer, size_t size) { return get(name.constData(), buffer, size); };
        if (readSized(getOne, &value) < 0) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return errno;
        }
        attributes->append({name, value});
    }
    return 0;
}

int descriptorAttributes(int fd, Attributes *attributes)
{
    return readAttributes([fd](char *buffer, size_t size) { return ::flistxattr(fd, buffer, size); },
                          [fd](const char *name, char *buffer, size_t size) {
                              return ::fgetxattr(fd, name, buffer, size);
                          },
                          attributes);
}

// A linear search. The pointer points into attributes and stays valid only while that list is not
// changed.
const QByteArray *valueOf(const Attributes &attributes, const QByteArray &name)
{
    for (const auto &attribute : attributes) {
        if (attribute.first == name)
            return &attribute.second;
    }
    return nullptr;
}

bool fail(QString *why, const QString &what, int error)
{
    *why = SystemError::about(what, error);
    return false;
}

// Makes fd's attributes the identity's. With exact, the first refusal is
// the answer; else refusals are passed over, and a lost ACL reported in
// aclLost. False with errno.
bool copyAttributes(int fd, const Attributes &wanted, bool exact, bool *aclLost)
{
    Attributes present;
    // Without exact, attributes that cannot be listed count as none present: nothing is removed
    // and every wanted attribute is set.
    if (const int error = descriptorAttributes(fd, &present)) {
        if (exact) {
            errno = error;
            return false;
        }
        present.clear();
    }
    // The first pass removes each attribute the file has but the identity lacks. ENODATA means it
    // is already gone, and without exact any other refusal is passed over.
    for (const auto &attribute : present) {
        if (valueOf(wanted, attribute.first))
            continue;
        // Given by the folder (a default ACL), not the file's own.
        if (::fremovexattr(fd, attribute.first.constData()) != 0 && errno != ENODATA && exact)
            return false;
    }
    // The second pass sets only values that are missing or differ, so an equal ACL is not
    // rewritten. With exact, the first refused set returns false with its errno.
    for (const auto &attribute : wanted) {
        const QByteArray *now = valueOf(present, attribute.first);
        if (now && *now == attribute.second)
            continue;
        if (::fsetxattr(fd, attribute.first.constData(), attribute.second.constData(),
                        static_cast<size_t>(attribute.second.size()), 0)
            != 0) {
            if (exact)
                return false;
            // Only a refused access ACL is reported; any other refused attribute is passed over
            // without a word.
            if (attribute.first == ACL_NAME)
                *aclLost = true;
        }
    }
    return true;
}

// The process's umask, read without changing it (umask(2) would, for every
// thread at once). Unknown: the narrowest.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            // The status line has "Umask:" and then octal digits, so the text after the
            // six-character prefix is parsed in base 8: "Umask:\t0022" gives 022.
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(value & 0777);
        }
    }
    // With 0077, newFileMode gives 0666 & ~0077 = 0600, rights for the owner only.
    return 0077;
}

// The bits a default ACL (system.posix_acl_default) gives a file made with
// 0666: its owner, mask (else group) and other entries, each cut to rw.
std::optional<mode_t> modeFromDefaultAcl(const QByteArray &acl)
{
    constexpr int HEADER = 4;
    constexpr int ENTRY = 8;
    // The value is a 4-byte header and then 8-byte entries (a 2-byte tag, 2-byte permissions, a
    // 4-byte id). A size that is not a whole number of entries, or holds none, is not used.
    if (acl.size() < HEADER + ENTRY || (acl.size() - HEADER) % ENTRY != 0)
        return std::nullopt;
    // Reads a little-endian number of the given byte count at the offset: the last byte is shifted
    // in first and ends up most significant.
    const auto number = [&acl](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | quint8(acl.at(at + i));
        return value;
    };
    if (number(0, 4) != 2)
        return std::nullopt;
    std::optional<quint32> owner, group, mask, other;
    for (qsizetype at = HEADER; at < acl.size(); at += ENTRY) {
        // & 06 keeps read and write and drops execute, since a file made with 0666 never gets
        // execute. Entries of any other tag are passed over.
        const quint32 permissions = number(at + 2, 2) & 06;
        switch (number(at, 2)) {
        case 0x01:
            owner = permissions;
            break;
        case 0x04:
            group = permissions;
            break;
        case 0x10:
            mask = permissions;
            break;
        case 0x20:
            other = permissions;
            break;
        default:
            break;
        }
    }
    // Without an owner, group and other entry the ACL is not used, and newFileMode falls back to
    // the umask.
    if (!owner || !group || !other)
        return std::nullopt;
    // A mask entry, when present, takes the group's place: owner 6, group 4, mask 6 and other 4
    // give (6<<6)|(6<<3)|4 = 0664.
    return mode_t((*owner << 6) | ((mask ? *mask : *group) << 3) | *other);
}

} // namespace

namespace FileIdentity {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

mode_t newFileMode(const QByteArray &folder)
{
    // A folder with a default ACL: the system ignores the umask there.
    QByteArray acl;
    const char *name = folder.constData();
    const auto read = [name](char *buffer, size_t size) {
        return ::getxattr(name, "system.posix_acl_default", buffer, size);
    };
    // A default ACL that cannot be read and one the parser refuses both lead to the umask: a umask
    // of 022 gives 0666 & ~022 = 0644.
    if (readSized(read, &acl) > 0) {
        if (const std::optional<mode_t> mode = modeFromDefaultAcl(acl))
            return *mode;
    }
    return 0666 & ~currentUmask();
}

bool capture(const QByteArray &path, Identity *identity)
{
    identity->attributes.clear();
    identity->attributeError = 0;
    // lstat describes a symbolic link itself, not its target.
    if (::lstat(path.constData(), &identity->info) != 0)
        return false;
    // Only a regular file's attributes are read. Any other kind returns true with none and
    // attributeError 0.
    if (!S_ISREG(identity->info.st_mode))
        return true;
    const char *name = path.constData();
    identity->attributeError = readAttributes(
        [name](char *buffer, size_t size) { return ::llistxattr(name, buffer, size); },
        [name](const char *attribute, char *buffer, size_t size) {
            return ::lgetxattr(name, attribute, buffer, size);
        },
        &identity->attributes);
    return true;
}

bool captureOpen(int fd, Identity *identity)
{
    identity->attributes.clear();
    identity->attributeError = 0;
    if (::fstat(fd, &identity->info) != 0)
        return false;
    // Unlike capture, this reads the attributes whatever kind of file the descriptor is.
    identity->attributeError = descriptorAttributes(fd, &identity->attributes);
    return true;
}

QString kindProblem(mode_t mode)
{
    QString kind;
    if (S_ISREG(mode))
        return kind;
    if (S_ISDIR(mode))
        kind = QStringLiteral("a folder");
    else if (S_ISFIFO(mode))
        kind = QStringLiteral("a named pipe");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        kind = QStringLiteral("a device");
    else if (S_ISSOCK(mode))
        kind = QStringLiteral("a socket");
    else
        kind = QStringLiteral("a special file");
    return kind + QStringLiteral(", not a regular file");
}

QString whyNotReplaceable(const Identity &identity)
{
    // The checks run in this order, so only the first obstacle found is reported.
    if (identity.info.st_nlink > 1)
        return QStringLiteral("it has other names (hard links)");
    // Root may give any owner. Any other user passes only for a file it owns itself.
    if (::geteuid() != 0 && identity.info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (identity.attributeError != 0)
        return QStringLiteral("its extended attributes can't be read: ") + SystemError::text(identity.attributeError);
    return QString();
}

bool applyExactly(int fd, const Identity &identity, QString *why)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return fail(why, QStringLiteral("can't look at the new file"), errno);
    // -1 tells fchown to leave that id as it is. fchown is called only when the owner or group
    // differs, so a process that may not change owners still succeeds when nothing needs to
    // change.
    const uid_t owner = now.st_uid == identity.info.st_uid ? static_cast<uid_t>(-1) : identity.info.st_uid;
    const gid_t group = now.st_gid == identity.info.st_gid ? static_cast<gid_t>(-1) : identity.info.st_gid;
    if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) && ::fchown(fd, owner, group) != 0)
        return fail(why, QStringLiteral("can't give it its owner and group"), errno);
    bool aclLost = false;
    if (!copyAttributes(fd, identity.attributes, true, &aclLost))
        return fail(why, QStringLiteral("can't give it its extended attributes"), errno);
    // Last: a change of owner clears the set-id bits, and the ACL sets the group's.
    if (::fchmod(fd, identity.info.st_mode & 07777) != 0)
        return fail(why, QStringLiteral("can't give it its permissions"), errno);
    return true;
}

Identity ownerOnly(const Identity &identity)
{
    Identity only;
    only.info = identity.info;
    // info keeps the identity's owner and group. attributes stay empty and attributeError stays 0,
    // so applyNeverWider removes every attribute the copy has and leaves the mode at 0600.
    only.info.st_mode = S_IFREG | S_IRUSR | S_IWUSR;
    return only;
}

bool applyNeverWider(int fd, const Identity &identity, QString *why)
{
    // Only the permission bits: the set-user-id, set-group-id and sticky bits are never given
    // here.
    mode_t mode = identity.info.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return fail(why, QStringLiteral("can't look at the copy"), errno);
    if (now.st_uid != identity.info.st_uid)
        (void)::fchown(fd, identity.info.st_uid, static_cast<gid_t>(-1)); // only root may
    // A group that cannot be given leaves the copy in its present group, and that group then gets
    // no rights.
    if (now.st_gid != identity.info.st_gid && ::fchown(fd, static_cast<uid_t>(-1), identity.info.st_gid) != 0)
        mode &= ~mode_t(0070);
    bool aclLost = false;
    copyAttributes(fd, identity.attributes, false, &aclLost);
    if (aclLost || identity.attributeError != 0)
        mode &= ~mode_t(0070); // the group bits may be an ACL's mask
    // A file of 0664 whose ACL could not be kept gives the copy 0604.
    if (::fchmod(fd, mode) != 0)
        return fail(why, QStringLiteral("can't give it its permissions"), errno);
    return true;
}

} // namespace FileIdentity
