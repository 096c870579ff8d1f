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
            gate.acquire();
            QMutexLocker lock(&mutex);
            order << path + QLatin1Char('=') + lines.join(QLatin1Char(','));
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
        QFuture<bool> first = queue.enqueue(QStringLiteral("t"), {QStringLiteral("1")});
        queue.enqueue(QStringLiteral("t"), {QStringLiteral("2")});
        QFuture<bool> last = queue.enqueue(QStringLiteral("t"), {QStringLiteral("3")});
        gate.release(4);
        QVERIFY(first.result());
        QVERIFY(last.result());
        queue.waitUntilIdle();
        QCOMPARE(written, QStringList({"other=o", "t=3"}));
    }

    void realFilesAndFailures()
    {
        TestHome home;
        TemplateSaveQueue &queue = TemplateSaveQueue::instance();
        const QString file = home.filePath(QStringLiteral("new/folder/x.txt"));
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
