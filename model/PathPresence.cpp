#include "PathPresence.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace PathPresence {

bool isAbsent(const QString &path)
{
    if (path.isEmpty())
        return true;
    // lstat: a link is something even when what it names is not.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return false;
    // EACCES (a folder not searchable), ELOOP, ENAMETOOLONG, EIO...: there
    // may well be a file; only these two say there is none.
    return errno == ENOENT || errno == ENOTDIR;
}

} // namespace PathPresence
