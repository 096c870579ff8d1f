#include "TemplateSaveQueue.h"

#include "ContentDigest.h"
#include "LabelHandler.h"
#include "ListSaverUTF8.h"
#include "MyLogger.h"
#include "OutsideVersionCopy.h"
#include "PathMaker.h"
#include "TemplateFileStamps.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPromise>

#include <utility>

namespace {

// The reason a failed write gives, without the path it starts with.
QString reasonOf(const QString &path, const QString &message)
{
    const QString prefix = path + QStringLiteral(": ");
    return message.startsWith(prefix) ? message.mid(prefix.size()) : message;
}

// The check before a write (lastLook: the one just before the new content
// takes the file's place): a version someone else wrote since the program
// last read or wrote the file is kept as a copy, and what the copy holds is
// known from then on. One copy per save: a file written again while a save
// keeps its version keeps changing, and the save fails (the file stays as
// it is; the next save keeps the next version). False, with the reason,
// when a version is there and cannot be kept.
bool keepVersionWrittenOutside(const QString &path, bool lastLook, const TemplateSaveQueue::Hooks &hooks,
                               QStringList *copies, QString *problem, bool *keepsChanging)
{
    TemplateFileStamps &stamps = TemplateFileStamps::instance();
    std::function<void()> whileReading;
    if (hooks.whileLooking)
        whileReading = [&] { hooks.whileLooking(path); };
    for (;;) {
        const TemplateFileStamps::Check check = stamps.check(path, whileReading);
        if (check.state == TemplateFileStamps::State::Removed && !lastLook && copies->isEmpty())
            MyLogger::logLine(QStringLiteral("Template removed outside Brindlow, written again: ") + path);
        if (check.state != TemplateFileStamps::State::Changed)
            return true;
        QString why;
        bool changing = !copies->isEmpty();
        std::optional<OutsideVersionCopy::Kept> kept;
        if (!changing) {
            if (hooks.beforeCopy)
                hooks.beforeCopy(path);
            kept = OutsideVersionCopy::keep(path, &why, &changing);
        }
        if (changing) {
            MyLogger::logLine(QStringLiteral("Template changed outside Brindlow, not saved: ") + path
                              + QStringLiteral(": it keeps changing"));
            *problem = QStringLiteral("changed outside Brindlow, and it keeps changing");
            *keepsChanging = true;
            return false;
        }
        if (!kept) {
            MyLogger::logLine(QStringLiteral("Template changed outside Brindlow, not saved: ") + path
                              + QStringLiteral(": can't keep its version: ") + why);
            *problem = QStringLiteral("changed outside Brindlow, and that version can't be kept: ") + why;
            return false;
        }
        MyLogger::logLine(QStringLiteral("Template changed outside Brindlow: ") + path
                          + QStringLiteral(": that version kept as ") + kept->path);
        copies->append(kept->path);
        // What the copy holds, read once: a save that fails now, and those
        // after it, find it known, and a write after that read is new.
        stamps.noteRead(path, kept->version.stamp, kept->version.digest);
        if (hooks.kept)
            hooks.kept(path);
    }
}

// The editor's Cancel: the session's bytes back in the file, as any save
// writes (atomically, through links, never over a file its user may not
// write), checked by commit. Only a file that is gone gets mode.
bool restoreBytes(const QString &path, const QByteArray &bytes, mode_t mode, const AtomicFileWriter::Commit &commit,
                  QByteArray *digest, QString *problem)
{
    *digest = ContentDigest::of(bytes);
    bool written = false;
    if (!PathMaker::makeFolderForFile(path))
        *problem = path + QStringLiteral(": can't create its folder");
    else
        written = AtomicFileWriter::write(path, bytes, problem, commit, mode);
    if (!written)
        MyLogger::logLine(ListSaverUTF8::failureLine(*problem));
    return written;
}

} // namespace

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
    const QString &path = job.path;
    QStringList copies;
    QString problem;
    bool keepsChanging = false;
    bool written = false;
    // Else that version stays in the file; told as a failed save.
    if (keepVersionWrittenOutside(path, false, hooks, &copies, &problem, &keepsChanging)) {
        std::optional<FileStamp> writtenStamp;
        QByteArray digest;
        if (writer && !job.bytes) {
            written = writer(path, job.lines.toStringList());
            digest = ContentDigest::of(ListSaverUTF8::encode(job.lines.toStringList()));
        } else {
            AtomicFileWriter::Commit commit;
            // From the written file's descriptor, before the sync and the
            // rename: whatever lands in the file after it is someone else's.
            commit.written = [&](const FileStamp &stamp) {
                writtenStamp = stamp;
                if (hooks.written)
                    hooks.written(path);
            };
            // Someone may have written the file while the new content was
            // made: the last look before it takes the file's place.
            commit.beforeReplace = [&](QString *why) {
                if (hooks.beforeReplace)
                    hooks.beforeReplace(path);
                return keepVersionWrittenOutside(path, true, hooks, &copies, why, &keepsChanging);
            };
            QString message;
            written = job.bytes ? restoreBytes(path, *job.bytes, job.newFileMode, commit, &digest, &message)
                                : writeTemplate(path, job.lines, commit, &digest, &message);
            if (!written)
                problem = reasonOf(path, message);
        }
        if (hooks.afterWrite)
            hooks.afterWrite(path);
        if (written)
            TemplateFileStamps::instance().noteWritten(path, writtenStamp, digest);
    }
    if (!written)
        *reason = keepsChanging ? LabelHandler::get("ja") : problem;
    // Every copy kept is named, whether the save went through or not.
    if (!copies.isEmpty()) {
        report(Report{Report::Kind::OutsideKept, path, copies, written,
                      job.bytes ? Report::Content::SessionStart : Report::Content::Tree, *reason});
        *told = !written;
    }
    return written;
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

bool TemplateSaveQueue::writeTemplate(const QString &path, const IndentedLines &lines,
                                      const AtomicFileWriter::Commit &commit, QByteArray *digest, QString *failure)
{
    ListSaverUTF8 saver;
    ContentDigest hash;
    const bool written = saver.save(path, lines, commit, &hash, failure);
    *digest = hash.result();
    return written;
}

bool TemplateSaveQueue::writeTemplate(const QString &path, const QStringList &lines)
{
    return writeTemplate(path, IndentedLines(lines));
}
