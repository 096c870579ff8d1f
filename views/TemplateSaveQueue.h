#pragma once

#include "IndentedLines.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

// The one writer of Template files. A save is a snapshot (path and lines)
// taken on the GUI thread when an edit asks for it (the lines as indentation
// and the nodes' shared texts, so the snapshot copies no text); the
// snapshots are written
// one at a time, in the order they were asked for, on one worker thread. A
// snapshot that a newer one of the same file has overtaken before its turn is
// skipped, so the file always ends as the newest snapshot.
//
// Anything that reads, copies, moves, renames or deletes a Template file, or
// switches folder, or closes the program, first calls waitUntilIdle().
class TemplateSaveQueue final
{
public:
    using Writer = std::function<bool(const QString &path, const QStringList &lines)>;

    static TemplateSaveQueue &instance();

    TemplateSaveQueue();
    ~TemplateSaveQueue();
    TemplateSaveQueue(const TemplateSaveQueue &) = delete;
    TemplateSaveQueue &operator=(const TemplateSaveQueue &) = delete;

    // Queues the snapshot. The future gives whether the file was written
    // (true as well for a snapshot skipped because a newer one followed).
    QFuture<bool> enqueue(const QString &path, IndentedLines lines);
    QFuture<bool> enqueue(const QString &path, const QStringList &lines);
    // Blocks until every queued snapshot is written. GUI thread.
    void waitUntilIdle();
    bool isIdle() const;
    // Snapshots queued or being written.
    int pendingCount() const;

    // The function that writes one snapshot (given its lines written out);
    // empty puts the normal writer (ListSaverUTF8) back. For tests.
    void setWriter(Writer writer);
    // The normal writer: ListSaverUTF8, the lines of a file and its path.
    static bool writeTemplate(const QString &path, const IndentedLines &lines);
    static bool writeTemplate(const QString &path, const QStringList &lines);

private:
    bool run(const QString &path, const IndentedLines &lines, quint64 sequence);

    QThreadPool m_pool;
    mutable QMutex m_mutex;
    QHash<QString, quint64> m_latest; // newest sequence per path
    quint64 m_sequence = 0;
    int m_pending = 0;
    Writer m_writer;
};
