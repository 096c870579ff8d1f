#pragma once

#include "IndentedLines.h"
#include "TemplateSaveNotifier.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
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
//
// Before a write replaces a file, the queue checks that the file is still
// what the program last read or wrote (TemplateFileStamps). When someone
// else has written it since, that version is first kept as a copy
// (OutsideVersionCopy); when it cannot be kept, the file is left alone and
// the save fails. What the user must hear of (a version kept, the first
// failure of a run of failing saves of a file) is put in reports, which the
// GUI thread takes when reportsReady() is emitted (from the save thread).
// Failures are kept per file: one file's run of failing saves never hides
// another file's failure.
class TemplateSaveQueue final
{
public:
    struct Report
    {
        enum class Kind {
            Failed,      // the file's first failed save after a success (or the start)
            OutsideKept, // the file had changed outside: copy holds that version
        };
        Kind kind = Kind::Failed;
        QString path;
        QString copy;
    };

    using Writer = std::function<bool(const QString &path, const QStringList &lines)>;

    static TemplateSaveQueue &instance();

    TemplateSaveQueue();
    ~TemplateSaveQueue();
    TemplateSaveQueue(const TemplateSaveQueue &) = delete;
    TemplateSaveQueue &operator=(const TemplateSaveQueue &) = delete;

    // Who tells the user of a failed save: the caller that waits for the
    // result, or the queue (a report), for saves nobody waits for.
    enum class Failure { CallerTells, QueueTells };

    // Queues the snapshot. The future gives whether the file was written
    // (true as well for a snapshot skipped because a newer one followed).
    QFuture<bool> enqueue(const QString &path, IndentedLines lines,
                          Failure failure = Failure::CallerTells);
    QFuture<bool> enqueue(const QString &path, const QStringList &lines,
                          Failure failure = Failure::CallerTells);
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

    // The reports not taken yet, oldest first; taking them empties the list.
    QList<Report> takeReports();
    // Emits reportsReady() when there are reports (connect queued).
    TemplateSaveNotifier *notifier() { return &m_notifier; }
    // Files whose last save failed, and no later one succeeded nor did the
    // view load them again or leave them (forgetFailure).
    QStringList failingPaths() const;
    bool isFailing(const QString &path) const;
    // The view shows the file as it is again, or no longer shows it: its
    // failed edits are gone. Its next failure starts a new run, told again.
    void forgetFailure(const QString &path);

private:
    // Gives the outcome; the caller's lock is not held.
    bool checkAndWrite(const QString &path, const IndentedLines &lines, const Writer &writer);
    // alreadyTold: the user heard of this failed save already (a report
    // that says so), which counts as the telling of the file's run.
    void noteOutcome(const QString &path, bool written, Failure failure, bool alreadyTold);
    void report(Report report);
    bool run(const QString &path, const IndentedLines &lines, quint64 sequence, Failure failure);

    QThreadPool m_pool;
    mutable QMutex m_mutex;
    QHash<QString, quint64> m_latest; // newest sequence per path
    quint64 m_sequence = 0;
    int m_pending = 0;
    Writer m_writer;
    QList<Report> m_reports;
    // Paths whose last save failed; each one's run of failures was told
    // (or its caller tells it), so the next failures of the run are not.
    QSet<QString> m_failing;
    TemplateSaveNotifier m_notifier;
};
