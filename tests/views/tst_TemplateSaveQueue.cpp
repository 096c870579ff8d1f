/*
 * Tests the TemplateSaveQueue singleton: writes run in request order on one thread other than the
 * test's, an earlier pending snapshot of a path is skipped once a later one is queued, failures
 * are reported once per run of failures of each path, and the default writer creates missing
 * folders and refuses a folder path. Most tests install a writer lambda that blocks on a
 * QSemaphore, so requests pile up before any write happens. The queue outlives each test, so
 * cleanup waits for idle and clears the writer; the last test relies on that to get real file
 * writes.
 */
#include "TemplateSaveQueue.h"

#include "TestHome.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>

class tst_TemplateSaveQueue : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Waiting first means no queued write can still call a lambda whose captured locals have
        // gone out of scope.
        TemplateSaveQueue::instance().waitUntilIdle();
        TemplateSaveQueue::instance().setWriter({});
    }

    void writesInRequestOrderOnOneThread()
    {
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        QMutex mutex;
        QStringList order;
        QSet<Qt::HANDLE> threads;
        QSemaphore gate;
        queue.setWriter([&](const QString &path, const QStringList &lines) {
            // The worker blocks here until released, so all 20 requests are queued before the
            // first write, which makes the isIdle check below certain.
            gate.acquire();
            QMutexLocker lock(&mutex);
            order << path + QLatin1Char('=') + lines.join(QLatin1Char(','));
            // Expecting exactly one thread id, and not the test's own, shows every write ran on
            // the same separate thread.
            threads.insert(QThread::currentThreadId());
            return true;
        });
        for (int i = 0; i < 20; ++i)
            queue.enqueue(QStringLiteral("f%1").arg(i), {QString::number(i)});
        QVERIFY(!queue.isIdle());
        gate.release(20);
        queue.waitUntilIdle();
        QVERIFY(queue.isIdle());
        QCOMPARE(queue.pendingCount(), 0);
        QStringList expected;
        for (int i = 0; i < 20; ++i)
            expected << QStringLiteral("f%1=%1").arg(i);
        QCOMPARE(order, expected);
        QCOMPARE(threads.size(), 1);
        QVERIFY(!threads.contains(QThread::currentThreadId()));
    }

    void anOvertakenSnapshotIsSkipped()
    {
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        QStringList written;
        QSemaphore gate;
        queue.setWriter([&](const QString &path, const QStringList &lines) {
            gate.acquire();
            written << path + QLatin1Char('=') + lines.join(QLatin1Char(','));
            return true;
        });
        queue.enqueue(QStringLiteral("other"), {QStringLiteral("o")}); // holds the worker
        // Three snapshots of "t" wait behind "other"; only the last is written, yet the skipped
        // first one's future still yields true.
        QFuture<bool> first = queue.enqueue(QStringLiteral("t"), {QStringLiteral("1")});
        queue.enqueue(QStringLiteral("t"), {QStringLiteral("2")});
        QFuture<bool> last = queue.enqueue(QStringLiteral("t"), {QStringLiteral("3")});
        // One permit per request, so the gate never blocks whatever number of writes happens; here
        // only two are used.
        gate.release(4);
        QVERIFY(first.result());
        QVERIFY(last.result());
        queue.waitUntilIdle();
        QCOMPARE(written, QStringList({"other=o", "t=3"}));
    }

    void failuresAreToldOncePerRunOfEachFile()
    {
        TestHome home;
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        const QString a = home.filePath(QStringLiteral("a.txt"));
        const QString b = home.filePath(QStringLiteral("b.txt"));
        bool fail = true;
        // fail is captured by reference, so the test flips the outcome of later saves between
        // calls.
        queue.setWriter([&fail](const QString &, const QStringList &) { return !fail; });
        const auto save = [&queue](const QString &path) {
            // QueueTells makes the queue record a Failed report for a failed write; told()
            // collects the paths of those reports.
            queue.enqueue(path, QStringList{QStringLiteral("x")}, TemplateSaveQueue::Failure::QueueTells);
            queue.waitUntilIdle();
        };
        const auto told = [&queue] {
            QStringList paths;
            for (const TemplateSaveQueue::Report &report : queue.takeReports()) {
                if (report.kind == TemplateSaveQueue::Report::Kind::Failed)
                    paths.append(report.path);
            }
            return paths;
        };
        // Drains reports left by earlier tests so told() sees only this test's.
        queue.takeReports();

        // b's first failure is told while a's run of failures lasts.
        save(a);
        save(b);
        save(a);
        save(b);
        // Trace: a fails and is told, b fails and is told, the second failures of a and b fall
        // within their runs and stay silent, giving {a, b}.
        QCOMPARE(told(), QStringList({a, b}));
        QCOMPARE(queue.failingPaths(), QStringList({a, b}));

        // A success of a ends a's run only.
        fail = false;
        save(a);
        fail = true;
        // a's success ended its run, so this failure is told again; b is still in its run and
        // stays silent.
        save(a);
        save(b);
        QCOMPARE(told(), QStringList({a}));

        // A failure forgotten (the view left the file) starts a new run.
        queue.forgetFailure(b);
        save(b);
        QCOMPARE(told(), QStringList({b}));

        // A caller that tells its own failure counts as the telling.
        fail = false;
        save(a);
        fail = true;
        // A plain enqueue leaves the failure to the caller, who reads the false result; that
        // counts as the telling, so the failing save(a) right after is not reported.
        QVERIFY(!queue.enqueue(a, QStringList{QStringLiteral("x")}).result());
        save(a);
        QCOMPARE(told(), QStringList());
    }

    void realFilesAndFailures()
    {
        TestHome home;
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        const QString file = home.filePath(QStringLiteral("new/folder/x.txt"));
        // The missing folders are created, and each line is written followed by a newline.
        QVERIFY(queue.enqueue(file, {QStringLiteral("a"), QStringLiteral(" b")}).result());
        QCOMPARE(home.readFile(QStringLiteral("new/folder/x.txt")), QByteArray("a\n b\n"));
        // A folder in the file's place: false, nothing written.
        QVERIFY(!queue.enqueue(home.filePath(QStringLiteral("new")), {QStringLiteral("z")}).result());
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("new"))).isDir());
        queue.waitUntilIdle(); // idle: returns at once
    }
};

QTEST_GUILESS_MAIN(tst_TemplateSaveQueue)
#include "tst_TemplateSaveQueue.moc"
