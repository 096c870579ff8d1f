#pragma once

#include "AtomicFileWriter.h"
#include "IndentedLines.h"
#include "TemplateSave.h"
#include "TemplateSaveNotifier.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

#include <sys/types.h>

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
// The steps of each save (look, keep a version someone else wrote as a
// copy, write, look again, note what was written) are TemplateSave's; the
// queue orders and runs them, and turns what happened into reports: what
// the user must hear of (a version kept, or written during the save and
// lost, with whether the save went through; the first failure of a run of
// failing saves of a file; a save in place that a kill cut short, found at
// the next load) is put in
// reports, which the GUI thread takes when reportsReady() is emitted (from
// the save thread). Failures are kept per file: one file's run of failing
// saves never hides another file's failure.
class TemplateSaveQueue final
{
public:
    struct Report
    {
        enum class Kind {
            Failed,      // the file's first failed save after a success (or the start)
            OutsideKept, // the file had changed outside: copies hold those versions (lost: one not kept)
            CutShort,    // a write in place was cut short: copies hold the versions before
        };
        // What the save was to put in the file.
        enum class Content {
            Tree,         // the tree, or the editor's text (Done, Normalize)
            SessionStart, // the editor's Cancel: the bytes its session began with
        };
        Kind kind = Kind::Failed;
        QString path;
        QStringList copies;    // OutsideKept: oldest first
        bool written = false;  // OutsideKept: the save went through after all
        Content content = Content::Tree;
        // Why the save failed, as the log says it (or that the file keeps
        // changing); empty when it went through or nobody said why.
        QString reason;
        // OutsideKept: a version someone else wrote while the save replaced
        // the file could not be kept, for this reason; empty: none lost.
        QString lost = {};
    };

    using Writer = TemplateSave::Writer;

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
    // Queues the editor's Cancel: these bytes back into the file, checked
    // as any save is; a file that is gone gets newFileMode. The caller tells
    // a failure, unless failureTold() says a report did.
    QFuture<bool> enqueueRestore(const QString &path, const QByteArray &bytes, mode_t newFileMode);
    // Blocks until every queued snapshot is written. GUI thread.
    void waitUntilIdle();
    bool isIdle() const;
    // Snapshots queued or being written.
    int pendingCount() const;

    // The function that writes one snapshot (given its lines written out);
    // empty puts the normal writer (ListSaverUTF8) back. For tests.
    void setWriter(Writer writer);
    // Run on the save thread with the path (TemplateSave::Hooks). For tests.
    using Hooks = TemplateSave::Hooks;
    void setHooks(Hooks hooks);
    // The normal writer: ListSaverUTF8, the lines of a file and its path.
    static bool writeTemplate(const QString &path, const IndentedLines &lines);
    static bool writeTemplate(const QString &path, const QStringList &lines);

    // True when the last save of the path that was written or failed failed
    // and a report told the user so (a version kept, the save not done).
    bool failureTold(const QString &path) const;

    // The reports not taken yet, oldest first; taking them empties the list.
    QList<Report> takeReports();
    // Emits reportsReady() when there are reports (connect queued).
    TemplateSaveNotifier *notifier() { return &m_notifier; }
    // Files whose last save failed, and no later one succeeded nor did the
    // view load them again or leave them (forgetFailure).
    QStringList failingPaths() const;
    bool isFailing(const QString &path) const;
    // Why the file's last save failed, as the failure report says it; empty
    // when it is not failing or nobody said why.
    QString failureReason(const QString &path) const;
    // The view's load of the file claimed the versions from before saves
    // in place of it that a kill cut short (kept): they are reported, once,
    // whether the file could be loaded or not.
    void tellCutShortSaves(const QString &path, const QStringList &kept);
    // The view shows the file as it is again, or no longer shows it: its
    // failed edits are gone. Its next failure starts a new run, told again.
    void forgetFailure(const QString &path);

private:
    // One snapshot to write: lines, or the bytes of a restore.
    struct Job
    {
        QString path;
        IndentedLines lines;
        std::optional<QByteArray> bytes;
        mode_t newFileMode = 0600;
        Failure failure = Failure::CallerTells;
        quint64 sequence = 0;
    };

    QFuture<bool> enqueueJob(Job job);
    // Gives the outcome; told: a report has told the user this save failed.
    // The caller's lock is not held.
    // reason: why it failed (Report::reason).
    bool checkAndWrite(const Job &job, const Writer &writer, const Hooks &hooks, bool *told, QString *reason);
    // alreadyTold: the user heard of this failed save already (a report
    // that says so), which counts as the telling of the file's run.
    void noteOutcome(const QString &path, bool written, Failure failure, bool alreadyTold, const QString &reason);
    void report(Report report);
    bool run(const Job &job);

    QThreadPool m_pool;
    mutable QMutex m_mutex;
    QHash<QString, quint64> m_latest; // newest sequence per path
    quint64 m_sequence = 0;
    int m_pending = 0;
    Writer m_writer;
    Hooks m_hooks;
    QSet<QString> m_toldFailures; // failureTold()
    QList<Report> m_reports;
    // Paths whose last save failed, each with that failure's reason; each
    // one's run of failures was told (or its caller tells it), so the next
    // failures of the run are not.
    QHash<QString, QString> m_failing;
    TemplateSaveNotifier m_notifier;
};
