#include "FileStamp.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

FileStamp fromStat(const struct stat &info)
{
    FileStamp stamp;
    stamp.present = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.mtimeSeconds = info.st_mtim.tv_sec;
    stamp.mtimeNanoseconds = info.st_mtim.tv_nsec;
    stamp.ctimeSeconds = info.st_ctim.tv_sec;
    stamp.ctimeNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}

} // namespace

std::optional<FileStamp> FileStamp::ofPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return fromStat(info);
    if (errno == ENOENT)
        return FileStamp{};
    return std::nullopt;
}

std::optional<FileStamp> FileStamp::ofDescriptor(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return fromStat(info);
}

bool FileStamp::operator==(const FileStamp &other) const
{
    if (present != other.present)
        return false;
    if (!present)
        return true;
    return device == other.device && inode == other.inode && size == other.size
           && mtimeSeconds == other.mtimeSeconds && mtimeNanoseconds == other.mtimeNanoseconds
           && ctimeSeconds == other.ctimeSeconds && ctimeNanoseconds == other.ctimeNanoseconds;
}
