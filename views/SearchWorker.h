#pragma once

#include "SearchFileMatcher.h"
#include "SearchHit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class Node_Markable;

// One Boolean search over Template files, run on the search threads. The
// common engine of Worker_SingleFile and Worker_MultiFile.
//
// What it guarantees:
// - Everything it works from (the files or the folder, the query, the
//   "exactmatch" choice, the generation) is fixed when it is made, on the
//   GUI thread. Its threads read nothing else that is shared: no settings,
//   no widget, no live tree. Each file is read from disk into a tree of its
//   own, which the rows of that file share.
// - Rows come out through published(), on the GUI thread, in the order of
//   the file list and in tree order within a file, whatever number of
//   threads reads the files. Batches are cut by row count and by time (the
//   first batch goes at once), and the GUI thread hands them on for a
//   limited time per event, so a search with a million rows never blocks it
//   for long.
// - cancel(): no file is opened after it, and no batch is published after
//   it, not even one made before it. finished() still comes, once.
// - Deleting the worker cancels it; its threads end after their current file
//   and nothing reaches the deleted object.
//
// A file that cannot be read, or that the Template view would refuse (a NUL
// character, bytes that are not UTF-8), gives no rows but counts as
// searched; the reason is logged.
class SearchWorker : public QObject
{
    Q_OBJECT

public:
    // How rows are cut into batches and handed on. The defaults suit the
    // window; tests and benchmarks may change them before start().
    struct Limits
    {
        int batchRows = 2000; // at most this many rows per batch, or a 16th of the rows sent so far
        int batchMs = 25;     // a batch is closed after this long...
        int deliverMs = 12;   // ...and the GUI thread hands batches on for at most this long per event
        int threads = 0;      // 0: one per processor but one
        qsizetype waitingRows = 200000; // no new file while this many rows wait for the GUI thread
    };

    // A tree read from a file and its nodes that match, in tree order.
    using MatchingNodes = SearchFileMatcher::Found;

    ~SearchWorker() override;

    void setLimits(const Limits &limits) { m_limits = limits; }
    // Starts the threads; returns at once. Only the first call counts.
    void start();
    // Cancels with interruption (see above). GUI thread.
    void cancel();
    bool isCancelled() const;
    // finished() has been emitted.
    bool isFinished() const { return m_finished; }
    quint64 generation() const { return m_generation; }
    // Blocks until every thread of this search has ended; false on timeout
    // (-1 waits for ever). Batches still arrive through the event loop. The
    // threads pause while Limits::waitingRows rows wait for the GUI thread,
    // so call it from the GUI thread only after cancel() or for a search
    // whose rows stay below that.
    bool waitForThreads(int timeoutMs = -1) const;

    // ---- the steps, callable from any thread ----
    // Reads the file as the Template loader does and finds the nodes whose
    // whole text satisfies the query. No tree and no nodes when the file
    // cannot be read or is not UTF-8 text.
    static MatchingNodes getMatchingNodesForFile(const QString &file, const QString &query,
                                                 bool exactMatch);
    // The Template files of the folder (absolute paths), in the order the
    // Templates list shows them; empty when it cannot be listed.
    static QStringList getTemplatesInFolder(const QString &folder);
    // The row of one hit; its cells hold what the table shows
    // (SearchResultsModel::cellText), its node the whole node.
    static SearchHit createRow(const Template::NodeRef &node, const QString &templateName);
    // The file name up to its last ".txt"; the whole name when it has none.
    static QString getFileNameWithoutExtension(const QString &file);

signals:
    // A batch of rows, on the GUI thread.
    void published(const SearchBatch &batch);
    // The search ended, failed or was cancelled; after the last batch.
    void finished(quint64 generation);

protected:
    // Searches the files given, or, when a folder is given, its Template
    // files as listed on the search thread.
    SearchWorker(const QStringList &files, const std::optional<QString> &folder,
                 const QString &query, bool exactMatch, quint64 generation,
                 QObject *parent);

private:
    struct Job;

    void deliver();
    static void dropBatches(const std::shared_ptr<Job> &job);

    std::shared_ptr<Job> m_job;
    Limits m_limits;
    quint64 m_generation;
    bool m_started = false;
    bool m_finished = false;
};
