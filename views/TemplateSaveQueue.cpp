#include "TemplateSaveQueue.h"

#include "CutShortTelling.h"
#include "ListSaverUTF8.h"
#include "Loc.h"
#include "MyLogger.h"
#include "TemplateSave.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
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
    Job job;
    job.path = path;
    job.lines = std::move(lines);
    job.failure = failure;
    return enqueueJob(std::move(job));
}

QFuture<bool> TemplateSaveQueue::enqueueRestore(const QString &path, const QByteArray &bytes, mode_t newFileMode)
{
    Job job;
    job.path = path;
    job.bytes = bytes;
    job.newFileMode = newFileMode;
    return enqueueJob(std::move(job));
}

QFuture<bool> TemplateSaveQueue::enqueueJob(Job job)
{
    {
        QMutexLocker lock(&m_mutex);
        job.sequence = ++m_sequence;
        m_latest.insert(job.path, job.sequence);
        ++m_pending;
    }
    // A promise, not QtConcurrent::run: waiting on a QtConcurrent future may
    // run the task on the waiting thread, out of the queue's order.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    m_pool.start([this, promise, job = std::move(job)]() mutable {
        bool written = false;
        try {
            written = run(job);
        } catch (...) {
            // Out of memory while writing: the old file is still whole.
            noteOutcome(job.path, false, job.failure, false, QString());
            QMutexLocker lock(&m_mutex);
            --m_pending;
        }
        // Let go of the snapshot before the result is known: its memory
        // is then ready for the next one (see LargePageAllocator).
        job.lines = IndentedLines();
        job.bytes.reset();
        promise->addResult(written);
        promise->finish();
    });
    return future;
}

bool TemplateSaveQueue::run(const Job &job)
{
    Writer writer;
    Hooks hooks;
    bool overtaken = false;
    {
        QMutexLocker lock(&m_mutex);
        overtaken = m_latest.value(job.path) != job.sequence;
        writer = m_writer;
        hooks = m_hooks;
    }
    bool written = true;
    if (!overtaken) {
        bool told = false;
        QString reason;
        written = checkAndWrite(job, writer, hooks, &told, &reason);
        {
            QMutexLocker lock(&m_mutex);
            if (told)
                m_toldFailures.insert(job.path);
            else
                m_toldFailures.remove(job.path);
        }
        noteOutcome(job.path, written, job.failure, told, reason);
    }
    QMutexLocker lock(&m_mutex);
    if (!overtaken && m_latest.value(job.path) == job.sequence)
        m_latest.remove(job.path);
    --m_pending;
    return written;
}

bool TemplateSaveQueue::checkAndWrite(const Job &job, const Writer &writer, const Hooks &hooks, bool *told,
                                      QString *reason)
{
    TemplateSave::Request request;
    request.path = job.path;
    request.lines = &job.lines;
    request.bytes = job.bytes;
    request.newFileMode = job.newFileMode;
    request.copyFolder = Loc::getDataFolder();
    const TemplateSave::Outcome outcome = TemplateSave::save(request, writer, hooks);
    if (!outcome.written)
        *reason = outcome.reason;
    // Every copy kept is named, whether the save went through or not, and
    // a version that could not be kept is told with why.
    if (!outcome.copies.isEmpty() || !outcome.versionLost.isEmpty()) {
        report(Report{Report::Kind::OutsideKept, job.path, outcome.copies, outcome.written,
                      job.bytes ? Report::Content::SessionStart : Report::Content::Tree, *reason,
                      outcome.versionLost});
        *told = !outcome.written;
    }
    return outcome.written;
}

void TemplateSaveQueue::tellCutShortSaves(const QString &path, const QStringList &kept)
{
    if (kept.isEmpty())
        return;
    MyLogger::logLine(CutShortTelling::logLine(path, kept));
    report(Report{Report::Kind::CutShort, path, kept, false, Report::Content::Tree, QString()});
}

void TemplateSaveQueue::noteOutcome(const QString &path, bool written, Failure failure, bool alreadyTold,
                                    const QString &reason)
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
        m_failing.insert(path, reason);
        tell = runStarts && failure == Failure::QueueTells && !alreadyTold;
    }
    if (tell)
        report(Report{Report::Kind::Failed, path, {}, false, Report::Content::Tree, reason});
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
    QStringList paths = m_failing.keys();
    paths.sort();
    return paths;
}

bool TemplateSaveQueue::isFailing(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_failing.contains(path);
}

QString TemplateSaveQueue::failureReason(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_failing.value(path);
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

bool TemplateSaveQueue::failureTold(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_toldFailures.contains(path);
}

void TemplateSaveQueue::setHooks(Hooks hooks)
{
    waitUntilIdle();
    QMutexLocker lock(&m_mutex);
    m_hooks = std::move(hooks);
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
