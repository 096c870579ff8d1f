#include "ListSaver_AppendUTF8.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr mode_t OWNER_ONLY = S_IRUSR | S_IWUSR;

// Made owner-only through the open file: the name may have changed since.
bool makeOwnerOnly(int fd, QString *reason)
{
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 07777) == OWNER_ONLY)
        return true;
    if (::fchmod(fd, OWNER_ONLY) == 0)
        return true;
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

bool ListSaver_AppendUTF8::writeBytes(const QString &file, const QByteArray &bytes, QString *message)
{
    QFile out(file);
    const bool ownerOnly = m_readers == Readers::OwnerOnly;
    const bool opened = ownerOnly ? out.open(QIODevice::WriteOnly | QIODevice::Append,
                                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                  : out.open(QIODevice::WriteOnly | QIODevice::Append);
    if (!opened) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    QString reason;
    if (ownerOnly && !makeOwnerOnly(out.handle(), &reason)) {
        *message = file + QStringLiteral(": ") + reason;
        return false;
    }
    // One write per record, so concurrent appenders never interleave lines.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    out.close();
    if (out.error() != QFileDevice::NoError) {
        *message = file + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}
