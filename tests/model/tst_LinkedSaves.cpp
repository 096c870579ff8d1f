#include "AtomicFileWriter.h"
#include "IndentedLines.h"
#include "LinkLayout.h"
#include "LinkResolver.h"
#include "ListSaverUTF8.h"
#include "ModelHooks.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

// A Template saved through symbolic links reaches the file the system
// reaches, and nothing else is made or replaced on the way.
class tst_LinkedSaves : public QObject
{
    Q_OBJECT

private:
    QStringList m_log;

private slots:
    void init()
    {
        m_log.clear();
        ModelHooks::setLogger([this](const QString &line) { m_log.append(line); });
    }
    void cleanup() { ModelHooks::reset(); }

    void saveFollowsEveryLink_data()
    {
        LinkLayout::addColumns();
        LinkLayout::addRows();
    }

    void saveFollowsEveryLink()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, written);
        QFETCH(QStringList, links);
        QFETCH(QStringList, absent);
        QTemporaryDir dir;
        const LinkLayout files(dir.path(), QStringLiteral("Templates"), QStringLiteral("Notes.txt"));
        QVERIFY(files.build(layout));

        // The Template form, as the save queue writes it.
        QVERIFY(ListSaverUTF8().save(files.givenPath(), IndentedLines(QStringList{"new"})));
        QCOMPARE(readBytes(files.path(written)), QByteArray("new\n"));
        for (const QString &link : links)
            QVERIFY2(files.isLink(link), qPrintable(link));
        for (const QString &entry : absent)
            QVERIFY2(files.isAbsentAsText(entry), qPrintable(entry));
        QCOMPARE(files.strays(layout, {written}), QStringList());
        QCOMPARE(m_log, QStringList());

        // The whole-bytes form and a second save: the same file again.
        QString message;
        QVERIFY(AtomicFileWriter::write(files.givenPath(), QByteArray("again\n"), &message));
        QCOMPARE(readBytes(files.path(written)), QByteArray("again\n"));
        QCOMPARE(files.strays(layout, {written}), QStringList());
    }

    // Links that lead back to themselves: a failed save, logged; nothing is
    // written and every link stays.
    void linkLoopFailsTheSave_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::newRow("a link to itself") << QStringList{"{F}/", "{F}/{N} -> {N}"};
        QTest::newRow("two links to each other") << QStringList{"{F}/", "{F}/{N} -> Hop.txt", "{F}/Hop.txt -> {N}"};
        QTest::newRow("a loop behind a relative '..'")
            << QStringList{"{F}/", "loop/", "{F}/{N} -> ../loop/a", "loop/a -> ../loop/b", "loop/b -> a"};
    }

    void linkLoopFailsTheSave()
    {
        QFETCH(QStringList, layout);
        QTemporaryDir dir;
        const LinkLayout files(dir.path(), QStringLiteral("Templates"), QStringLiteral("Notes.txt"));
        QVERIFY(files.build(layout));
        QVERIFY(!ListSaverUTF8().save(files.givenPath(), IndentedLines(QStringList{"new"})));
        QCOMPARE(m_log.size(), 1);
        QCOMPARE(m_log.first(), "Can't save: " + files.givenPath() + ": " + QString::fromLocal8Bit(std::strerror(ELOOP)));
        QCOMPARE(files.strays(layout, {}), QStringList());
        for (const QString &entry : layout) {
            if (entry.contains(QStringLiteral(" -> ")))
                QVERIFY2(files.isLink(entry.left(entry.indexOf(QStringLiteral(" -> ")))), qPrintable(entry));
        }
    }

    // What the resolver answers, beside the links the table covers.
    void resolvedTargets_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("expected"); // relative to the real root
        QTest::newRow("a plain file") << QStringList{"{F}/{N}"} << "Templates/Notes.txt";
        QTest::newRow("nothing there yet") << QStringList{"{F}/"} << "Templates/Notes.txt";
        QTest::newRow("an absolute link") << QStringList{"t/x.txt", "{F}/{N} -> @t/x.txt"} << "t/x.txt";
        QTest::newRow("a linked folder on the way")
            << QStringList{"t/Notes.txt", "{F} -> t"} << "t/Notes.txt";
    }

    void resolvedTargets()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const LinkLayout files(dir.path(), QStringLiteral("Templates"), QStringLiteral("Notes.txt"));
        QVERIFY(files.build(layout));
        QString target;
        QString problem;
        QVERIFY(LinkResolver::resolve(files.givenPath(), &target, &problem));
        QCOMPARE(target, QDir(dir.path()).canonicalPath() + QLatin1Char('/') + expected);
        QVERIFY(problem.isEmpty());
    }

    // A missing folder on the way is the write's own failure to report.
    void unreachableFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/Notes.txt"));
        QString target;
        QString problem;
        QVERIFY(LinkResolver::resolve(path, &target, &problem));
        QCOMPARE(target, path);
        // Behind a link it fails the resolution itself.
        const LinkLayout files(dir.path(), QStringLiteral("Templates"), QStringLiteral("Notes.txt"));
        QVERIFY(files.build({"{F}/", "{F}/{N} -> ../missing/Notes.txt"}));
        QVERIFY(!LinkResolver::resolve(files.givenPath(), &target, &problem));
        QCOMPARE(problem, QString::fromLocal8Bit(std::strerror(ENOENT)));
        QString message;
        QVERIFY(!AtomicFileWriter::write(files.givenPath(), QByteArray("x\n"), &message));
        QCOMPARE(message, files.givenPath() + ": " + problem);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }
};

QTEST_GUILESS_MAIN(tst_LinkedSaves)
#include "tst_LinkedSaves.moc"
