#pragma once

#include "IndentedLines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/types.h>

// The steps of one save of a Template, in one place; the save queue only
// orders and runs them. In this order:
// 1. Look: has someone else written the file since the program last read
//    or wrote it (TemplateFileStamps)? Then keep that version as a copy
//    (OutsideVersionCopy) and count what it holds as known.
// 2. Write the new content (AtomicFileWriter): complete and synced beside
//    the file, then
// 3. the last look, just before it takes the file's place, keeping a
//    version written meanwhile as in 1;
// 4. the rename. The replaced file stays open across it and is looked at
//    once more: a write that landed in it after the last look (a program
//    that opened the file before the rename and wrote after it) is kept
//    as a copy too. A write in place instead keeps the version it
//    replaces until the new one is synced (InPlaceWrite), compares what it
//    read there with what the last look saw (a difference is kept as in
//    1), and a write that landed while its new bytes went in is kept too.
// 5. Note what was written, from the written file's own stamp.
// One copy of a version written outside per look: a file written again
// while its version is kept keeps changing, and the save fails with the
// file left as it is. Every copy is in the outcome, whether the save went
// through or not.
namespace TemplateSave {

// For tests; each is run on the save thread with the path: beforeReplace
// when the new content is complete, just before the last look; whileLooking
// during a look's read of the file, after its first block; beforeCopy when
// a look found a version written outside, before it is copied; kept when
// such a version has just been kept; written once the written file's stamp
// is taken, before it is synced (and renamed); replaced right after the
// rename, before the replaced file is looked at again; afterWrite when the
// writer is done, before what it wrote is noted; looked once the last look
// is done (in place: before the version it replaces is read); halfway, in place, once
// half the new bytes are written (a write landing during it, a kill).
// sync, when set, syncs the file written in place in place of fsync (a
// failing disk): 0, or -1 with errno set.
struct Hooks
{
    std::function<void(const QString &path)> beforeReplace;
    std::function<void(const QString &path)> afterWrite;
    std::function<void(const QString &path)> kept;
    std::function<void(const QString &path)> beforeCopy;
    std::function<void(const QString &path)> whileLooking;
    std::function<void(const QString &path)> written;
    std::function<void(const QString &path)> replaced;
    std::function<void(const QString &path)> looked;
    std::function<void(const QString &path)> halfway;
    std::function<int(const QString &path, int fd)> sync;
};

// A writer in place of the file writer, for tests: the lines written out.
using Writer = std::function<bool(const QString &path, const QStringList &lines)>;

struct Request
{
    QString path;
    const IndentedLines *lines = nullptr; // the tree's lines, or
    std::optional<QByteArray> bytes;      // the bytes to put back (the editor's Cancel)
    mode_t newFileMode = 0600;            // bytes: for a file that is gone
    // Where versions written outside, and a write in place's version before
    // it, are kept: the data folder.
    QString copyFolder;
};

struct Outcome
{
    bool written = false;
    // Versions someone else wrote, kept as copies, oldest first.
    QStringList copies;
    // Not written because the file kept changing while it was saved.
    bool keepsChanging = false;
    // Not written: why, as the log says it (without the path).
    QString reason;
    // A version someone else wrote while the file was being replaced (after
    // the rename, or while a write in place put its bytes in) that could
    // not be kept: why. Empty: none was lost.
    QString versionLost;
};

Outcome save(const Request &request, const Writer &writer = {}, const Hooks &hooks = {});

} // namespace TemplateSave
