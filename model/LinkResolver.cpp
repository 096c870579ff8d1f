#include "LinkResolver.h"

#include "SystemError.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel gives up after as many links (MAXSYMLINKS on Linux).
constexpr int MAX_LINKS = 40;

// The part before the last '/' ("." when there is none, "/" for the root)
// and the part after it, as the bytes are: nothing is cleaned.
void split(const QByteArray &path, QByteArray *folder, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        *folder = QByteArrayLiteral(".");
        *name = path;
        return;
    }
    *folder = slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
    *name = path.mid(slash + 1);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The system's own resolution of a folder; false with errno set.
bool realFolder(const QByteArray &folder, QByteArray *real)
{
    char *resolved = ::realpath(folder.constData(), nullptr);
    if (!resolved)
        return false;
    *real = QByteArray(resolved);
    std::free(resolved);
    return true;
}

bool readLink(const QByteArray &link, QByteArray *target)
{
    QByteArray buffer(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(link.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (length < 0)
            return false;
        if (length < buffer.size()) {
            *target = buffer.left(length);
            return true;
        }
        if (buffer.size() > PATH_MAX) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

namespace LinkResolver {

bool resolve(const QString &path, QString *target, QString *problem)
{
    QByteArray current = QFile::encodeName(path);
    for (int links = 0;; ++links) {
        QByteArray folder;
        QByteArray name;
        split(current, &folder, &name);
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            // The end of the chain: a file, a folder, or nothing yet.
            const bool plainName = !name.isEmpty() && name != "." && name != "..";
            QByteArray real;
            if (plainName && realFolder(folder, &real)) {
                *target = QFile::decodeName(joined(real, name));
                return true;
            }
            if (links == 0 || !plainName) {
                // The write itself meets and reports whatever is wrong here.
                *target = links == 0 ? path : QFile::decodeName(current);
                return true;
            }
            *problem = SystemError::text(errno);
            return false;
        }
        if (links == MAX_LINKS) {
            *problem = SystemError::text(ELOOP);
            return false;
        }
        QByteArray next;
        if (!readLink(current, &next)) {
            *problem = SystemError::text(errno);
            return false;
        }
        if (next.startsWith('/')) {
            current = next;
            continue;
        }
        QByteArray real;
        if (!realFolder(folder, &real)) {
            *problem = SystemError::text(errno);
            return false;
        }
        current = joined(real, next);
    }
}

} // namespace LinkResolver
