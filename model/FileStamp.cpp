/*
 * Records a file's device, inode, size and nanosecond modification and change times, together with
 * the moment they were read. It compares two such records and judges whether one is old enough
 * that any later write must have changed it. The clock for that moment can be moved process-wide
 * for tests.
 */
#include "FileStamp.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>

#include <sys/stat.h>

namespace {

// Atomic, so a test may move it while other threads read the clock.
std::atomic<qint64> clockOffset{0};

FileStamp fromStat(const struct stat &info, qint64 taken)
{
    FileStamp stamp;
    stamp.takenMilliseconds = taken;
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

qint64 milliseconds(qint64 seconds, long nanoseconds)
{
    // Nanoseconds are cut down to whole milliseconds: 5 s and 999999999 ns give 5999.
    return seconds * 1000 + nanoseconds / 1000000;
}

} // namespace

std::optional<FileStamp> FileStamp::ofPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    struct stat info {};
    const qint64 taken = nowMilliseconds();
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return fromStat(info, taken);
    // Only a missing entry gives the absent stamp. ENOTDIR, where a part of the path is not a
    // folder, gives nothing as well.
    if (errno == ENOENT)
        return FileStamp{};
    return std::nullopt;
}

std::optional<FileStamp> FileStamp::ofDescriptor(int fd)
{
    struct stat info {};
    const qint64 taken = nowMilliseconds();
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return fromStat(info, taken);
}

bool FileStamp::operator==(const FileStamp &other) const
{
    if (present != other.present)
        return false;
    // Two absent stamps are equal whatever their other fields hold.
    if (!present)
        return true;
    return device == other.device && inode == other.inode && size == other.size
           && mtimeSeconds == other.mtimeSeconds && mtimeNanoseconds == other.mtimeNanoseconds
           && ctimeSeconds == other.ctimeSeconds && ctimeNanoseconds == other.ctimeNanoseconds;
}

qint64 FileStamp::nowMilliseconds()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return milliseconds(now.tv_sec, now.tv_nsec) + clockOffset.load();
}

void FileStamp::setClockOffsetForTests(qint64 milliseconds)
{
    clockOffset.store(milliseconds);
}

bool FileStamp::settled() const
{
    return settledAt(takenMilliseconds);
}

bool FileStamp::settledAt(qint64 nowMilliseconds) const
{
    const qint64 latest =
        std::max(milliseconds(mtimeSeconds, mtimeNanoseconds), milliseconds(ctimeSeconds, ctimeNanoseconds));
    // Whole seconds: FAT keeps two-second times, ext2 with small inodes one.
    const bool wholeSeconds = mtimeNanoseconds == 0 && ctimeNanoseconds == 0;
    // With nanosecond times, a latest time of 1000050 ms taken at 1000200 gives 150 > 100, so the
    // stamp is settled. With both times in whole seconds, 1000000 taken at 1002000 gives 2000,
    // which is not over 2100, so it is not settled.
    return nowMilliseconds - latest > (wholeSeconds ? 2100 : 100);
}
