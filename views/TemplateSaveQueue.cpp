#include "TemplateSaveQueue.h"

#include "ListSaverUTF8.h"
#include "MyLogger.h"
#include "OutsideVersionCopy.h"
#include "TemplateFileStamps.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QPromise>

#include <utility>

TemplateSaveQueue &TemplateSaveQueue::instance()
{
    static TemplateSaveQueue queue;
    return queue;
}

TemplateSaveQueue::TemplateSaveQueue()
{
    // One thread: the snapshots are written one at a time, in order.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    // The thread starts now (the queue is made by the first load), with
    // memory of its own for a write's blocks, so that the first save, a
    // user's first edit, waits for neither.
    m_pool.start([] {
        QByteArray block(64 * 1024, '\0');
        Q_UNUSED(block);
    });
    // A save still running when the application object goes away ends
    // before the program's statics, which it uses, are torn down.
    qAddPostRoutine([] { instance().m_pool.waitForDone(); });
}

TemplateSaveQueue::~TemplateSaveQueue()
{
    m_pool.waitForDone();
}

QFuture<bool> TemplateSaveQueue::enqueue(const QString &path, const QStringList &lines, Failure failure)
{
    return enqueue(path, IndentedLines(lines), failure);
}

QFuture<bool> TemplateSaveQueue::enqueue(const QString &path, IndentedLines lines, Failure failure)
{
    quint64 sequence = 0;
    {
        QMutexLocker lock(&m_mutex);
        sequence = ++m_sequence;
        m_latest.insert(path, sequence);
        ++m_pending;
    }
    // A promise, not QtConcurrent::run: waiting on a QtConcurrent future may
    // run the task on the waiting thread, out of the queue's order.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    m_pool.start([this, promise, path, lines = std::move(lines), sequence, failure]() mutable {
        bool written = false;
        try {
            written = run(path, lines, sequence, failure);
        } catch (...) {
            // Out of memory while writing: the old file is still whole.
            noteOutcome(path, false, failure, false);
            QMutexLocker lock(&m_mutex);
            --m_pending;
        }
        // Let go of the snapshot before the result is known: its memory
        // is then ready for the next one (see LargePageAllocator).
        lines = IndentedLines();
        promise->addResult(written);
        promise->finish();
    });
    return future;
}

bool TemplateSaveQueue::run(const QString &path, const IndentedLines &lines, quint64 sequence,
                            Failure failure)
{
    Writer writer;
    bool overtaken = false;
    {
        QMutexLocker lock(&m_mutex);
        overtaken = m_latest.value(path) != sequence;
        writer = m_writer;
    }
    bool written = true;
    if (!overtaken) {
        written = checkAndWrite(path, lines, writer);
        noteOutcome(path, written, failure, false);
    }
    QMutexLocker lock(&m_mutex);
    if (!overtaken && m_latest.value(path) == sequence)
        m_latest.remove(path);
    --m_pending;
    return written;
}

bool TemplateSaveQueue::checkAndWrite(const QString &path, const IndentedLines &lines, const Writer &writer)
{
    TemplateFileStamps &stamps = TemplateFileStamps::instance();
    const TemplateFileStamps::State state = stamps.check(path);
    if (state == TemplateFileStamps::State::Changed) {
        // Someone else wrote the file since the program read or wrote it:
        // their version is kept before ours replaces it, or ours waits.
        QString problem;
        const QString copy = OutsideVersionCopy::keep(path, &problem);
        if (copy.isEmpty()) {
            MyLogger::logLine(QStringLiteral("Template changed outside Brindlow, not saved: ") + path
                    + QStringLiteral(": can't keep its version: ") + problem);
            return false;
        }
        MyLogger::logLine(QStringLiteral("Template changed outside Brindlow: ") + path
                + QStringLiteral(": that version kept as ") + copy);
        report(Report{Report::Kind::OutsideKept, path, copy});
    } else if (state == TemplateFileStamps::State::Removed) {
        MyLogger::logLine(QStringLiteral("Template removed outside Brindlow, written again: ") + path);
    }
    const bool written = writer ? writer(path, lines.toStringList()) : writeTemplate(path, lines);
    if (written)
        stamps.noteWritten(path);
    return written;
}

void TemplateSaveQueue::noteOutcome(const QString &path, bool written, Failure failure,
                                    bool alreadyTold)
{
    bool tell = false;
    {
        QMutexLocker lock(&m_mutex);
        if (written) {
            m_failing.remove(path);
            return;
        }
        // Once per run of failing saves of this file: the queued saves
        // behind this one would fail alike. A caller that tells its own
        // failure counts as the telling.
        const bool runStarts = !m_failing.contains(path);
        m_failing.insert(path);
        tell = runStarts && failure == Failure::QueueTells && !alreadyTold;
    }
    if (tell)
        report(Report{Report::Kind::Failed, path, QString()});
}

void TemplateSaveQueue::report(Report report)
{
    {
        QMutexLocker lock(&m_mutex);
        m_reports.append(std::move(report));
    }
    emit m_notifier.reportsReady();
}

QList<TemplateSaveQueue::Report> TemplateSaveQueue::takeReports()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_reports, {});
}

QStringList TemplateSaveQueue::failingPaths() const
{
    QMutexLocker lock(&m_mutex);
    QStringList paths(m_failing.cbegin(), m_failing.cend());
    paths.sort();
    return paths;
}

bool TemplateSaveQueue::isFailing(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_failing.contains(path);
}

void TemplateSaveQueue::forgetFailure(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_failing.remove(path);
}

void TemplateSaveQueue::waitUntilIdle()
{
    m_pool.waitForDone();
}

bool TemplateSaveQueue::isIdle() const
{
    return pendingCount() == 0;
}

int TemplateSaveQueue::pendingCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

void TemplateSaveQueue::setWriter(Writer writer)
{
    waitUntilIdle();
    QMutexLocker lock(&m_mutex);
    m_writer = std::move(writer);
}

bool TemplateSaveQueue::writeTemplate(const QString &path, const IndentedLines &lines)
{
    ListSaverUTF8 saver;
    return saver.save(path, lines);
}

bool TemplateSaveQueue::writeTemplate(const QString &path, const QStringList &lines)
{
    return writeTemplate(path, IndentedLines(lines));
}
