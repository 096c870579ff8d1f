/*
 * Records each file PrivateFile makes while the watch lives: its permission bits, read from the
 * open descriptor, and, where the test runs as root and every folder above lets others pass, how a
 * read attempt by "nobody" in a forked child ended. The constructor sets the umask to 022 and
 * installs the hook; the destructor removes the hook, then restores the umask. The hook holds its
 * own copy of the shared Seen, so the list and its mutex outlive the watch while a save on another
 * thread is still inside. created() and madeAt read a copy taken under that mutex.
 */
#include "CreationWatch.h"

#include "PrivateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another user's attempt to open the file for reading, in a child process.
CreationWatch::OthersOpen othersOpen(const QByteArray &name)
{
    // The user is looked up in the parent, before fork, so the child needs nothing but plain
    // system calls.
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return CreationWatch::OthersOpen::NotTried;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    if (child < 0)
        return CreationWatch::OthersOpen::NotTried;
    if (child == 0) {
        // Only plain system calls in the child.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(3);
        // O_NONBLOCK keeps open from hanging on a FIFO, and O_NOCTTY keeps a terminal from
        // becoming the child's. Exit 1 means opened, 0 refused with EACCES, 2 any other error such
        // as ENOENT.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
        ::_exit(fd >= 0 ? 1 : (errno == EACCES ? 0 : 2));
    }
    int status = 0;
    // A failed wait or a child ended by a signal counts as NotTried.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return CreationWatch::OthersOpen::NotTried;
    switch (WEXITSTATUS(status)) {
    case 0:
        return CreationWatch::OthersOpen::Refused;
    case 1:
        return CreationWatch::OthersOpen::Opened;
    default:
        return CreationWatch::OthersOpen::NotTried;
    }
}

} // namespace

// umask returns the previous mask, which the destructor puts back.
CreationWatch::CreationWatch() : m_oldUmask(::umask(022))
{
    PrivateFile::setCreatedHook([seen = m_seen](const QByteArray &name, int fd) {
        Created created;
        created.path = QFile::decodeName(name);
        struct stat info {};
        // 07777 when fstat fails, the same mark madeAt gives for none or several.
        created.mode = ::fstat(fd, &info) == 0 ? (info.st_mode & 07777) : mode_t(07777);
        // Tried only when every folder above lets others pass, so Refused comes from the file's
        // own bits, not from a folder on the way.
        if (canPlayAnotherUser() && reachableByOthers(created.path))
            created.othersOpen = othersOpen(name);
        QMutexLocker lock(&seen->mutex);
        seen->created.append(created);
    });
}

CreationWatch::~CreationWatch()
{
    // From here on no file made is recorded.
    PrivateFile::setCreatedHook({});
    ::umask(m_oldUmask);
}

QList<CreationWatch::Created> CreationWatch::created() const
{
    QMutexLocker lock(&m_seen->mutex);
    return m_seen->created;
}

CreationWatch::Created CreationWatch::madeAt(const QString &path) const
{
    Created found;
    found.path = path;
    found.mode = 07777;
    int count = 0;
    // created() returns a copy, so the loop runs without holding the mutex.
    for (const Created &created : this->created()) {
        if (created.path == path) {
            found = created;
            ++count;
        }
    }
    // Two files made at one path give count 2: found then holds the later one but its mode is
    // 07777.
    if (count != 1)
        found.mode = 07777;
    return found;
}

CreationWatch::OthersOpen CreationWatch::othersOpenNow(const QString &path)
{
    return canPlayAnotherUser() ? othersOpen(QFile::encodeName(path)) : OthersOpen::NotTried;
}

bool CreationWatch::canPlayAnotherUser()
{
    // Switching to another user with setuid needs an effective user id of 0.
    return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr;
}

bool CreationWatch::reachableByOthers(const QString &path)
{
    // Walks up the parents, for "/a/b/f": "/a/b", "/a", "/". Each needs S_IXOTH; a folder that
    // can't be stat'ed counts as closed. The absolute path of "/" is "/" again, hence the break
    // that ends the loop.
    for (QString folder = QFileInfo(path).absolutePath(); !folder.isEmpty();
         folder = QFileInfo(folder).absolutePath()) {
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
        if (folder == QLatin1String("/"))
            break;
    }
    return true;
}
