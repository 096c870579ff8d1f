#include "SearchWorker.h"

#include "FilenameFilter_Text.h"
#include "MyLogger.h"
#include "NodeTextParser.h"
#include "Node_Markable.h"
#include "SearchFileMatcher.h"
#include "SearchResultsModel.h"
#include "TemplatesList.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <utility>

namespace {

// Searches have threads of their own: a long search never delays a
// Template load or save, and cancelled searches only queue behind searches.
QThreadPool &searchPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        // One processor stays free for the GUI thread, which shows the rows.
        pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

constexpr qsizetype SMALL_PIECE = 256;

} // namespace

// The state that the search threads and the GUI thread share. The threads
// hold it by shared_ptr, so it outlives the worker object if need be.
struct SearchWorker::Job
{
    // Fixed before the first thread starts.
    QString query;
    bool exactMatch = false;
    quint64 generation = 0;
    Limits limits;
    std::optional<QString> folder;
    QStringList files; // set by the listing thread before the others start

    std::shared_ptr<const SearchFileMatcher> matcher;

    std::atomic<bool> cancelled{false};
    std::atomic<int> next{0};

    mutable QMutex mutex;
    mutable QWaitCondition threadsEnded;
    QWaitCondition roomForRows;
    // Guarded by mutex.
    SearchWorker *receiver = nullptr; // null once the worker is gone
    int threadsRunning = 0;
    bool threadsDone = false;
    // Per file, until handed on: its rows, already cut into pieces of at most
    // batchRows, so that handing them on moves pieces, not rows.
    std::vector<std::optional<std::vector<QVector<SearchHit>>>> results;
    int handedOn = 0;                                        // files handed on, in order
    SearchBatch pending;
    qsizetype rowsSent = 0;
    QElapsedTimer sinceBatch;
    bool firstBatchDone = false;
    std::deque<SearchBatch> ready;
    bool notifyPosted = false;
    // Rows found and not yet taken by the GUI thread. While there are
    // limits.waitingRows of them, no thread takes a new file: the GUI thread
    // is the slower side then, and gets the processors and the memory.
    qsizetype rowsWaiting = 0;

    void run(const std::shared_ptr<Job> &self, bool first);
    void listFiles();
    void startHelpers(const std::shared_ptr<Job> &self);
    void searchFiles();
    void waitForRoom();
    std::vector<QVector<SearchHit>> searchFile(const QString &file) const;
    void handOnLocked();
    void closeBatchLocked();
    qsizetype batchCap() const;
    void notifyLocked();
    void threadEnded();
};

void SearchWorker::Job::run(const std::shared_ptr<Job> &self, bool first)
{
    try {
        if (first) {
            if (folder)
                listFiles();
            startHelpers(self);
        }
        searchFiles();
    } catch (const std::exception &e) {
        MyLogger::logLine(QStringLiteral("Search failed: ") + QString::fromLocal8Bit(e.what()));
    }
    threadEnded();
}

void SearchWorker::Job::listFiles()
{
    const QStringList listed = cancelled ? QStringList() : getTemplatesInFolder(*folder);
    QMutexLocker lock(&mutex);
    files = listed;
    results.resize(static_cast<size_t>(files.size()));
}

// More threads for the files, once the list is known.
void SearchWorker::Job::startHelpers(const std::shared_ptr<Job> &self)
{
    QMutexLocker lock(&mutex);
    int helpers = limits.threads > 0 ? limits.threads : searchPool().maxThreadCount();
    helpers = qMin(helpers, static_cast<int>(files.size())) - 1;
    for (int i = 0; i < helpers; ++i) {
        ++threadsRunning;
        searchPool().start([self] { self->run(self, false); });
    }
}

void SearchWorker::Job::searchFiles()
{
    while (!cancelled) {
        waitForRoom();
        const int index = next.fetch_add(1);
        if (index >= files.size())
            break;
        std::vector<QVector<SearchHit>> pieces;
        try {
            pieces = searchFile(files.at(index));
        } catch (const std::exception &e) {
            // Too big to search (out of memory): no rows from this file.
            MyLogger::logLine(QStringLiteral("Can't search Template: ") + files.at(index) + QStringLiteral(": ")
                    + QString::fromLocal8Bit(e.what()));
            pieces.clear();
        }
        QMutexLocker lock(&mutex);
        for (const QVector<SearchHit> &piece : pieces)
            rowsWaiting += piece.size();
        results[static_cast<size_t>(index)] = std::move(pieces);
        handOnLocked();
    }
}

void SearchWorker::Job::waitForRoom()
{
    QMutexLocker lock(&mutex);
    while (!cancelled && rowsWaiting >= limits.waitingRows) {
        // Whatever is held back must go, or nobody would make room.
        closeBatchLocked();
        roomForRows.wait(&mutex);
    }
}

std::vector<QVector<SearchHit>> SearchWorker::Job::searchFile(const QString &file) const
{
    MatchingNodes found = matcher->find(file);
    std::vector<QVector<SearchHit>> pieces;
    if (found.nodes.empty())
        return pieces; // the tree goes here, on this thread
    const QString name = getFileNameWithoutExtension(file);
    const std::shared_ptr<Node_Markable> tree(std::move(found.tree));
    const size_t pieceRows = static_cast<size_t>(qMax(1, limits.batchRows));
    for (size_t first = 0; first < found.nodes.size() && !cancelled; first += pieceRows) {
        const size_t end = qMin(found.nodes.size(), first + pieceRows);
        QVector<SearchHit> rows;
        rows.reserve(static_cast<qsizetype>(end - first));
        for (size_t i = first; i < end; ++i)
            rows.append(createRow(Template::NodeRef{tree, found.nodes[i]}, name));
        pieces.push_back(std::move(rows));
    }
    return pieces;
}

// Moves the rows of every finished file, in list order, into batches. Runs
// under the mutex, which the GUI thread takes too: it moves whole pieces, and
// moves rows only to join small pieces.
void SearchWorker::Job::handOnLocked()
{
    if (!sinceBatch.isValid())
        sinceBatch.start();
    while (handedOn < static_cast<int>(results.size()) && results[static_cast<size_t>(handedOn)]) {
        std::vector<QVector<SearchHit>> pieces = std::move(*results[static_cast<size_t>(handedOn)]);
        results[static_cast<size_t>(handedOn)].reset();
        ++handedOn;
        for (QVector<SearchHit> &piece : pieces) {
            if (cancelled)
                return;
            const qsizetype cap = batchCap();
            if (!pending.isEmpty() && pending.rowCount + piece.size() > cap)
                closeBatchLocked();
            pending.rowCount += piece.size();
            pending.filesSearched = handedOn;
            // Small files' rows share a piece, so a folder of one-hit files
            // does not leave a piece per row in the table.
            if (!pending.pieces.empty() && pending.pieces.back().size() < SMALL_PIECE
                && piece.size() < SMALL_PIECE)
                pending.pieces.back().append(std::move(piece));
            else
                pending.pieces.push_back(std::move(piece));
            if (pending.rowCount >= cap)
                closeBatchLocked();
        }
        // The first rows go out at once, so hits show as early as possible.
        if (!pending.isEmpty() && (!firstBatchDone || sinceBatch.elapsed() >= limits.batchMs))
            closeBatchLocked();
    }
}

// Every insertion costs the table view time in proportion to the rows it
// holds already (its row header), so batches grow with the rows sent:
// a million rows arrive in a few dozen insertions instead of hundreds.
qsizetype SearchWorker::Job::batchCap() const
{
    return qMax<qsizetype>(qMax(1, limits.batchRows), rowsSent / 16);
}

void SearchWorker::Job::closeBatchLocked()
{
    if (pending.isEmpty())
        return;
    rowsSent += pending.rowCount;
    pending.generation = generation;
    ready.push_back(std::move(pending));
    pending = SearchBatch();
    sinceBatch.restart();
    firstBatchDone = true;
    notifyLocked();
}

void SearchWorker::Job::notifyLocked()
{
    if (notifyPosted || !receiver)
        return;
    notifyPosted = true;
    // Posted to the worker object: if it is deleted first, the event goes
    // with it. The mutex keeps it alive while the event is posted.
    SearchWorker *worker = receiver;
    QMetaObject::invokeMethod(worker, [worker] { worker->deliver(); }, Qt::QueuedConnection);
}

void SearchWorker::Job::threadEnded()
{
    QMutexLocker lock(&mutex);
    if (--threadsRunning > 0)
        return;
    if (!cancelled)
        closeBatchLocked();
    threadsDone = true;
    threadsEnded.wakeAll();
    notifyLocked();
}

// ---------------------------------------------------------------------------

SearchWorker::SearchWorker(const QStringList &files, const std::optional<QString> &folder,
                           const QString &query, bool exactMatch, quint64 generation,
                           QObject *parent)
    : QObject(parent), m_job(std::make_shared<Job>()), m_generation(generation)
{
    m_job->query = query;
    m_job->exactMatch = exactMatch;
    m_job->matcher = std::make_shared<const SearchFileMatcher>(query, exactMatch);
    m_job->generation = generation;
    m_job->folder = folder;
    if (!folder) {
        m_job->files = files;
        m_job->results.resize(static_cast<size_t>(files.size()));
    }
    m_job->receiver = this;
}

SearchWorker::~SearchWorker()
{
    m_job->cancelled = true;
    {
        QMutexLocker lock(&m_job->mutex);
        m_job->receiver = nullptr;
    }
    dropBatches(m_job);
}

void SearchWorker::start()
{
    if (m_started)
        return;
    m_started = true;
    std::shared_ptr<Job> job = m_job;
    {
        QMutexLocker lock(&job->mutex);
        job->limits = m_limits;
        job->threadsRunning = 1;
    }
    searchPool().start([job] { job->run(job, true); });
}

void SearchWorker::cancel()
{
    m_job->cancelled = true;
    dropBatches(m_job);
}

void SearchWorker::dropBatches(const std::shared_ptr<Job> &job)
{
    std::deque<SearchBatch> dropped;
    SearchBatch pending;
    {
        QMutexLocker lock(&job->mutex);
        dropped.swap(job->ready);
        std::swap(pending, job->pending);
        job->roomForRows.wakeAll(); // the threads see the cancel and end
    }
    if (dropped.empty())
        return;
    // Rows waiting to be shown may be most of a million, with the trees they
    // hold: they are freed on a search thread, so Stop returns at once.
    // The task holds the only reference, so the rows die there.
    auto rows = std::make_shared<std::deque<SearchBatch>>(std::move(dropped));
    searchPool().start([rows = std::move(rows)]() mutable { rows.reset(); });
}

bool SearchWorker::isCancelled() const
{
    return m_job->cancelled;
}

bool SearchWorker::waitForThreads(int timeoutMs) const
{
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                            : QDeadlineTimer(timeoutMs);
    QMutexLocker lock(&m_job->mutex);
    if (!m_started)
        return true;
    while (!m_job->threadsDone) {
        if (!m_job->threadsEnded.wait(&m_job->mutex, deadline))
            return m_job->threadsDone;
    }
    return true;
}

void SearchWorker::deliver()
{
    QElapsedTimer spent;
    spent.start();
    while (true) {
        SearchBatch batch;
        bool done = false;
        {
            QMutexLocker lock(&m_job->mutex);
            if (m_job->ready.empty()) {
                m_job->notifyPosted = false;
                done = m_job->threadsDone;
            } else {
                batch = std::move(m_job->ready.front());
                m_job->ready.pop_front();
                m_job->rowsWaiting -= batch.rowCount;
                m_job->roomForRows.wakeAll();
            }
        }
        if (batch.isEmpty()) {
            if (done && !m_finished) {
                m_finished = true;
                emit finished(m_generation);
            }
            return;
        }
        if (!m_job->cancelled)
            emit published(batch);
        if (spent.elapsed() >= m_limits.deliverMs) {
            // Let timers, input and painting run before the next batch:
            // events posted now wait for the next round of the event loop.
            QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
            return;
        }
    }
}

// ---- the steps ------------------------------------------------------------

SearchWorker::MatchingNodes SearchWorker::getMatchingNodesForFile(const QString &file,
                                                                  const QString &query,
                                                                  bool exactMatch)
{
    return SearchFileMatcher(query, exactMatch).find(file);
}

QStringList SearchWorker::getTemplatesInFolder(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    const std::optional<QStringList> names = TemplatesList::loadTemplateFileNames(folder);
    if (!names)
        return files;
    files.reserve(names->size());
    for (const QString &name : *names)
        files.append(dir.absoluteFilePath(name));
    return files;
}

SearchHit SearchWorker::createRow(const Template::NodeRef &node, const QString &templateName)
{
    SearchHit row;
    // One parse for both cells.
    const NodeTextParser parser(node.node->getText());
    // Cut first: a comment of megabytes is neither copied nor rewritten.
    row.label = SearchResultsModel::cellText(parser.getLabel());
    if (const std::optional<QString> comment = parser.getComment()) {
        row.content = SearchResultsModel::cellText(*comment);
        row.content.replace(QLatin1Char('\r'), QLatin1Char(' '));
        row.content.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    row.templateName = templateName;
    row.node = node;
    return row;
}

QString SearchWorker::getFileNameWithoutExtension(const QString &file)
{
    return TemplatesList::removeExtension(QFileInfo(file).fileName());
}
