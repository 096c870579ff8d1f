#include "ListLoaderUTF8.h"
#include "ModelHooks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// A file that another program appends to while it is read: the reader takes
// what the file held when the reading began and stops there.
class tst_GrowingFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Appends whole lines to the file as fast as it can until stop is set,
    // for at most limitMs and at most maxBytes.
    static void appendLines(const QString &path, const std::atomic<bool> &stop, std::atomic<bool> &started,
                            int limitMs, qint64 maxBytes)
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        QByteArray chunk;
        for (int i = 0; i < 1000; ++i)
            chunk += "appended line\n";
        QElapsedTimer timer;
        timer.start();
        qint64 written = 0;
        while (!stop && timer.elapsed() < limitMs && written < maxBytes) {
            written += out.write(chunk);
            out.flush();
            started = true;
        }
        started = true;
    }

    static QByteArray original()
    {
        QByteArray bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += "line " + QByteArray::number(i) + '\n';
        return bytes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ModelHooks::setLogger([](const QString &) {});
    }
    void cleanupTestCase() { ModelHooks::reset(); }

    // The reading takes the lines there were when it began, however fast the
    // file grows meanwhile, and does not wait for the writer to stop.
    void readsWhatTheFileHeldAtTheStart()
    {
        const QString path = m_dir.filePath(QStringLiteral("growing.txt"));
        const QByteArray bytes = original();
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(out.write(bytes), bytes.size());
        }
        const QStringList expected = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::atomic<bool> stop{false};
        std::atomic<bool> started{false};
        const int limitMs = 4000;
        std::thread writer;
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        // A slow reader: the writer, started once the file is open, adds far
        // more than it reads.
        const bool read = ListLoaderUTF8().load(path, [&](QStringView line) {
            if (lines.isEmpty()) {
                writer = std::thread(appendLines, path, std::cref(stop), std::ref(started), limitMs,
                                     qint64(64) << 20);
                while (!started)
                    std::this_thread::yield();
            }
            lines.append(line.toString());
            if (lines.size() % 500 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        });
        const qint64 elapsed = timer.elapsed();
        stop = true;
        if (writer.joinable())
            writer.join();
        QVERIFY(read);
        // The file's lines when the reading began; nothing appended after.
        QCOMPARE(lines.size(), expected.size());
        QCOMPARE(lines, expected);
        QVERIFY2(elapsed < limitMs, qPrintable(QStringLiteral("the reading took %1 ms").arg(elapsed)));
    }

    // A file cut shorter while it is read ends the reading where it ends.
    void aFileCutShorterEndsTheReading()
    {
        const QString path = m_dir.filePath(QStringLiteral("shrinking.txt"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(out.write(original()) > 0);
        }
        int seen = 0;
        const bool read = ListLoaderUTF8().load(path, [&seen, &path](QStringView) {
            if (++seen == 1)
                QFile::resize(path, 100); // a few lines, within the first block read
            return true;
        });
        QVERIFY(read);
        QVERIFY(seen > 0);
    }
};

QTEST_GUILESS_MAIN(tst_GrowingFile)
#include "tst_GrowingFile.moc"
