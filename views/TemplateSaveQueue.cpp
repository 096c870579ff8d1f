#include "TemplateSaveQueue.h"

#include "ListSaverUTF8.h"

#include <QByteArray>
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
}

TemplateSaveQueue::~TemplateSaveQueue()
{
    m_pool.waitForDone();
}

QFuture<bool> TemplateSaveQueue::enqueue(const QString &path, const QStringList &lines)
{
    return enqueue(path, IndentedLines(lines));
}

QFuture<bool> TemplateSaveQueue::enqueue(const QString &path, IndentedLines lines)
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
    m_pool.start([this, promise, path, lines = std::move(lines), sequence]() mutable {
        bool written = false;
        try {
            written = run(path, lines, sequence);
        } catch (...) {
            // Out of memory while writing: the old file is still whole.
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

bool TemplateSaveQueue::run(const QString &path, const IndentedLines &lines, quint64 sequence)
{
    Writer writer;
    bool overtaken = false;
    {
        QMutexLocker lock(&m_mutex);
        overtaken = m_latest.value(path) != sequence;
        writer = m_writer;
    }
    bool written = true;
    if (!overtaken)
        written = writer ? writer(path, lines.toStringList()) : writeTemplate(path, lines);
    QMutexLocker lock(&m_mutex);
    if (!overtaken && m_latest.value(path) == sequence)
        m_latest.remove(path);
    --m_pending;
    return written;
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
