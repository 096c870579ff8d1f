#include "AtomicFileWriter.h"
#include "CutShortClaim.h"
#include "IndentedLines.h"
#include "KilledWrite.h"
#include "LinkLayout.h"
#include "LinkResolver.h"
#include "ListSaverUTF8.h"
#include "ModelHooks.h"
#include "ProgramFileNames.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QByteArray name(const QString &path)
{
    return QFile::encodeName(path);
}

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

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

private:
    // A write in place of a linked file, killed halfway, with its version
    // kept in data: the kept version's path (empty when it went otherwise).
    static QString killedInPlace(const QString &file, const QString &data, const QByteArray &next)
    {
        const bool killed = killedHalfway([&](AtomicFileWriter::Commit commit) {
            commit.keepFolder = data;
            QString message;
            (void)AtomicFileWriter::write(file, next, &message, commit);
        });
        const QStringList kept = entries(data);
        return killed && kept.size() == 1 ? QDir(data).filePath(kept.first()) : QString();
    }

private slots:
    // After a reboot, or in a process-id namespace, the id in a kept
    // version's name may be alive (the claimer's own): only the writer's
    // lock says a write still runs.
    void cutShortVersionOfALiveProcessIdIsClaimed_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("nobody holds it") << false;
        QTest::newRow("a write holds it") << true;
    }

    void cutShortVersionOfALiveProcessIdIsClaimed()
    {
        QFETCH(bool, locked);
        QTemporaryDir dir;
        const QString file = dir.filePath("Notes.txt");
        const QString data = dir.filePath("Data");
        const QByteArray old = numberedLines(500, "old line ");
        QVERIFY(writeBytes(file, old));
        QCOMPARE(::link(name(file).constData(), name(dir.filePath("Also.txt")).constData()), 0);
        const QString kept = killedInPlace(file, data, numberedLines(800, "new line "));
        QVERIFY(!kept.isEmpty());
        const std::optional<ProgramFileNames::KeptVersionName> parsed =
            ProgramFileNames::parseKeptVersionName(QFileInfo(kept).fileName());
        QVERIFY(parsed);
        // The same name with this process's id: alive.
        const QString alive = QDir(data).filePath(QFileInfo(kept).fileName().replace(
            "." + QString::number(parsed->pid) + ".", "." + QString::number(::getpid()) + "."));
        QVERIFY(QFile::rename(kept, alive));
        const int held = locked ? ::open(name(alive).constData(), O_RDONLY | O_CLOEXEC) : -1;
        if (locked) {
            // Another open file's lock, as the writer's is.
            QVERIFY(held >= 0);
            QCOMPARE(::flock(held, LOCK_EX), 0);
            QCOMPARE(CutShortClaim::claim(file, data).copies, QStringList());
            QCOMPARE(entries(data), QStringList{QFileInfo(alive).fileName()});
            ::close(held);
        }
        const QStringList claimed = CutShortClaim::claim(file, data).copies;
        QCOMPARE(claimed.size(), 1);
        QCOMPARE(readBytes(claimed.first()), old);
        QCOMPARE(entries(data), QStringList{QFileInfo(claimed.first()).fileName()});
    }

    // The kept version belongs to the file, not to the name it was written
    // by: a load through another hard link's name (another Templates
    // Folder), or a link to that, finds it, and names the copy after it.
    void cutShortVersionIsFoundThroughEveryName_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::newRow("the name written") << "A/Notes.txt";
        QTest::newRow("another hard link's name") << "B/Other.txt";
        QTest::newRow("a link to that name") << "C/Linked.txt";
    }

    void cutShortVersionIsFoundThroughEveryName()
    {
        QFETCH(QString, loaded);
        QTemporaryDir dir;
        for (const char *folder : {"A", "B", "C"})
            QVERIFY(QDir(dir.path()).mkdir(folder));
        const QString file = dir.filePath("A/Notes.txt");
        const QString data = dir.filePath("Data");
        const QByteArray old = numberedLines(500, "old line ");
        QVERIFY(writeBytes(file, old));
        QCOMPARE(::link(name(file).constData(), name(dir.filePath("B/Other.txt")).constData()), 0);
        QCOMPARE(::symlink("../B/Other.txt", name(dir.filePath("C/Linked.txt")).constData()), 0);
        QVERIFY(!killedInPlace(file, data, numberedLines(800, "new line ")).isEmpty());
        const QStringList claimed = CutShortClaim::claim(dir.filePath(loaded), data).copies;
        QCOMPARE(claimed.size(), 1);
        QVERIFY2(QFileInfo(claimed.first()).fileName().startsWith(QFileInfo(loaded).fileName() + ".cut-short-save."),
                 qPrintable(claimed.first()));
        QCOMPARE(readBytes(claimed.first()), old);
        // Told once, through whichever name.
        for (const char *other : {"A/Notes.txt", "B/Other.txt", "C/Linked.txt"})
            QCOMPARE(CutShortClaim::claim(dir.filePath(other), data).copies, QStringList());
        // Another file in the folder has no claim on it.
        QVERIFY(writeBytes(dir.filePath("A/Else.txt"), "else\n"));
        QCOMPARE(CutShortClaim::claim(dir.filePath("A/Else.txt"), data).copies, QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_LinkedSaves)
#include "tst_LinkedSaves.moc"
