#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

// What a file is at one moment, as far as needed to tell that someone else
// has written it since: which file (device and inode), its size and its
// modification and change times with nanoseconds. Any write changes the
// times; a tool that sets the modification time back still changes the
// change time, which no program can set. A replacement by rename (how most
// editors and other instances save) changes the inode.
struct FileStamp
{
    bool present = false; // false: nothing at the path
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 mtimeSeconds = 0;
    long mtimeNanoseconds = 0;
    qint64 ctimeSeconds = 0;
    long ctimeNanoseconds = 0;
    // When the stamp was taken (milliseconds since the epoch, read just
    // before the file was asked): its age is judged from then, not from
    // when someone notes it. Not part of what the file is (==).
    qint64 takenMilliseconds = 0;

    // The file at the path, links followed. An absent stamp when nothing is
    // there; nothing when it cannot be told (a folder that may not be
    // searched).
    static std::optional<FileStamp> ofPath(const QString &path);
    // The open file.
    static std::optional<FileStamp> ofDescriptor(int fd);

    // True when no later write could leave this stamp as it is: its times
    // were older than the file system's time grain when it was taken, so a
    // write after that got later ones. The grain: a clock tick (up to 10 ms,
    // 100 ms allowed) where the times have nanoseconds; where both are whole
    // seconds, a file system of one- or two-second times. A stamp noted long
    // after it was taken is as young as it was then: a write in between may
    // have left it as it is. settledAt: judged at nowMilliseconds instead.
    bool settled() const;
    bool settledAt(qint64 nowMilliseconds) const;
    static qint64 nowMilliseconds();
    // For tests: moves the clock that nowMilliseconds reads by this much
    // (a stall between taking a stamp and noting it); 0 puts it back.
    // Process-wide, not a save's hook: stamps are taken and judged outside
    // any save too (the view's load notes what it read).
    static void setClockOffsetForTests(qint64 milliseconds);

    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};
