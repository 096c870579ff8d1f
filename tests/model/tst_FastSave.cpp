#include "IndentedLines.h"
#include "ListSaverUTF8.h"
#include "ModelHooks.h"
#include "Normalizer.h"
#include "TestFiles.h"
#include "TestTrees.h"
#include "TreeMaker.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

QString randomText(QRandomGenerator &random)
{
    static const QString pieces[] = {QStringLiteral("a"),
                                     QStringLiteral("é"),
                                     QStringLiteral("€"),
                                     QStringLiteral("😀"),
                                     QStringLiteral("x [y\nz]"),
                                     QStringLiteral(" "),
                                     QString(QChar(0xD800)), // unpaired high surrogate
                                     QString(QChar(0xDC00)), // unpaired low surrogate
                                     QString(QChar(0)),
                                     QStringLiteral("\r")};
    QString text;
    const int parts = int(random.bounded(6));
    for (int i = 0; i < parts; ++i)
        text += pieces[random.bounded(int(std::size(pieces)))];
    // Now and then a text longer than a write block, of 1, 3 and 4-byte
    // characters, so every kind meets the block's edge.
    if (random.bounded(40) == 0)
        text += QString(30000 + int(random.bounded(5)), QChar(0x20AC)) + QString(70000, QLatin1Char('b'))
                + QStringLiteral("😀").repeated(20000 + int(random.bounded(3)));
    return text;
}

} // namespace

// Writing a Template straight from its snapshot (indentation and shared
// texts) into the file.
class tst_FastSave : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QStringList m_log;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_log.clear();
        ModelHooks::setLogger([this](const QString &line) { m_log.append(line); });
    }
    void cleanup() { ModelHooks::reset(); }

    // The bytes are those of the list writer, whatever the texts hold and
    // wherever a character or an indentation meets the edge of a block.
    void sameBytesAsTheListWriter()
    {
        QRandomGenerator random(2024);
        const QString path = m_dir.filePath(QStringLiteral("s.txt"));
        for (int round = 0; round < 60; ++round) {
            IndentedLines lines;
            const int count = int(random.bounded(round < 50 ? 30 : 400));
            for (int i = 0; i < count; ++i) {
                const int indent = random.bounded(30) == 0 ? 70000 + int(random.bounded(3)) : int(random.bounded(6));
                lines.append(indent, randomText(random));
            }
            QVERIFY(ListSaverUTF8().save(path, lines));
            QCOMPARE(readBytes(path), ListSaverUTF8::encode(lines.toStringList()));
        }
        QVERIFY(m_log.isEmpty());
    }

    void emptyAndFailures()
    {
        const QString path = m_dir.filePath(QStringLiteral("deeper/folders/e.txt"));
        QVERIFY(ListSaverUTF8().save(path, IndentedLines()));
        QCOMPARE(readBytes(path), QByteArray());
        // A folder in the file's place: false, nothing logged, nothing written.
        QVERIFY(!ListSaverUTF8().save(m_dir.filePath(QStringLiteral("deeper")), IndentedLines(QStringList{"x"})));
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("deeper"))).isDir());
        QVERIFY(!ListSaverUTF8().save(QString(), IndentedLines(QStringList{"x"})));
        QVERIFY(m_log.isEmpty());
    }

    // A write that fails after some blocks went out keeps the old file
    // whole and leaves no temporary file beside it.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Big.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old\n");
        }
        IndentedLines lines;
        for (int i = 0; i < 5000; ++i)
            lines.append(i % 7, QStringLiteral("line with some text to fill the blocks %1").arg(i));
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        tight.rlim_cur = 100 * 1024; // more than one write block, less than the file
        ::setrlimit(RLIMIT_FSIZE, &tight);
        const bool written = ListSaverUTF8().save(path, lines);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!written);
        QCOMPARE(m_log.size(), 1);
        QVERIFY(m_log.first().contains(path + QStringLiteral(": ")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Big.txt"});
        QCOMPARE(readBytes(path), QByteArray("old\n"));
        // Without the limit the same snapshot is written whole.
        QVERIFY(ListSaverUTF8().save(path, lines));
        QCOMPARE(readBytes(path), ListSaverUTF8::encode(lines.toStringList()));
    }

    // The snapshot holds the lines the normalizer writes, and keeps them
    // when the tree changes afterwards.
    void snapshotOfATree()
    {
        QRandomGenerator random(5);
        for (int round = 0; round < 20; ++round) {
            auto root = TreeMaker::makeRoot(QStringLiteral("s.txt"));
            std::vector<Node_Markable *> all{root.get()};
            const int count = int(random.bounded(200));
            for (int i = 0; i < count; ++i) {
                Node_Markable *parent = all[random.bounded(int(all.size()))];
                // Some empty texts: left out, their children still written.
                const QString text = random.bounded(8) == 0 ? QString() : randomText(random) + QString::number(i);
                all.push_back(parent->add(std::make_unique<Node_Markable>(text)));
            }
            const QStringList expected = Normalizer().normalize(root.get());
            const IndentedLines snapshot = Normalizer().indentedLines(root.get());
            QCOMPARE(snapshot.toStringList(), expected);
            for (Node_Markable *node : all)
                node->setText(QStringLiteral("changed"));
            QCOMPARE(snapshot.toStringList(), expected);
        }
    }

    void deepTree()
    {
        // Each node one level deeper: no recursion, indentation as the level.
        auto root = TreeMaker::makeRoot(QStringLiteral("d.txt"));
        Node_Markable *node = root.get();
        for (int i = 0; i < 3000; ++i)
            node = node->add(std::make_unique<Node_Markable>(QStringLiteral("n")));
        const QString path = m_dir.filePath(QStringLiteral("d.txt"));
        QVERIFY(ListSaverUTF8().save(path, Normalizer().indentedLines(root.get())));
        QCOMPARE(readBytes(path), ListSaverUTF8::encode(Normalizer().normalize(root.get())));
    }
};

QTEST_GUILESS_MAIN(tst_FastSave)
#include "tst_FastSave.moc"
