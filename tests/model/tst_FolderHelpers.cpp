/*
 * Checks, inside a temporary folder that is also made the current folder, that PathMaker creates
 * the folders a path or a file's parent needs, and which names FilenameFilter_Text accepts and
 * lists. Every slot works in the shared m_dir, so initTestCase must run first.
 */
#include "FilenameFilter_Text.h"
#include "PathMaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Creating folders before writing, and which entries are Template files.
class tst_FolderHelpers : public QObject
{
    Q_OBJECT

private:
    // Shared by every slot and removed with the test object, so files made by one slot are still
    // there for the later ones.
    QTemporaryDir m_dir;

    // A QVERIFY failure here returns only from this helper; the calling slot goes on.
    void touch(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Relative paths such as "rel/x" and "x.txt" then land inside m_dir.
        QDir::setCurrent(m_dir.path());
    }

    void makeFolderForPath()
    {
        QVERIFY(PathMaker::makeFolderForPath(m_dir.path()));
        touch("plain");
        // An existing plain file counts as success and is not turned into a folder.
        QVERIFY(PathMaker::makeFolderForPath(m_dir.filePath("plain"))); // a file is there
        QVERIFY(!QFileInfo(m_dir.filePath("plain")).isDir());
        QVERIFY(QDir(m_dir.path()).mkdir("a"));
        // Only "a" exists, so "b" and "c" must be made on the way.
        QVERIFY(PathMaker::makeFolderForPath(m_dir.filePath("a/b/c")));
        QVERIFY(QFileInfo(m_dir.filePath("a/b/c")).isDir());
        QVERIFY(PathMaker::makeFolderForPath(QStringLiteral("rel/x"))); // relative to the current folder
        QVERIFY(QFileInfo(m_dir.filePath("rel/x")).isDir());
        // Nothing can be made under a plain file, so this fails.
        QVERIFY(!PathMaker::makeFolderForPath(m_dir.filePath("plain/sub")));
        QVERIFY(!PathMaker::makeFolderForPath(QString()));
    }

    void makeFolderForFile()
    {
        QVERIFY(PathMaker::makeFolderForFile(m_dir.filePath("f/g/x.txt")));
        QVERIFY(QFileInfo(m_dir.filePath("f/g")).isDir());
        QVERIFY(!QFileInfo::exists(m_dir.filePath("f/g/x.txt")));
        // A bare name has no folder to make: false, and no file appears.
        QVERIFY(!PathMaker::makeFolderForFile(QStringLiteral("x.txt")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("x.txt")));
        QVERIFY(PathMaker::makeFolderForFile(QStringLiteral("/x.txt"))); // the root folder exists
    }

    void accept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "notes.txt" << true;
        // Only the lowercase ".txt" ending counts; a leading tilde does not matter.
        QTest::newRow("tilde") << "~notes.txt" << true;
        QTest::newRow("upper") << "notes.TXT" << false;
        QTest::newRow("mixed") << "notes.Txt" << false;
        QTest::newRow("bak") << "notes.txt.bak" << false;
        // Rejected because "old.txt" is made as a folder below, though its name matches.
        QTest::newRow("folder") << "old.txt" << false;
        QTest::newRow("only extension") << ".txt" << true;
        // A name that does not exist is still accepted.
        QTest::newRow("missing") << "nothere.txt" << true;
    }
    void accept()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const QString folder = m_dir.filePath("templates");
        // mkpath also succeeds when the folder already exists, as it does from the second row on.
        QVERIFY(QDir().mkpath(folder + "/old.txt"));
        QCOMPARE(FilenameFilter_Text::accept(folder, name), accepted);
    }

    void list()
    {
        const QString folder = m_dir.filePath("listing");
        QVERIFY(QDir().mkpath(folder + "/dir.txt"));
        for (const char *name : {"b.txt", "a.txt", "B.txt", "c.TXT", ".txt", "d.txt~"}) {
            QFile file(folder + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The folder, "c.TXT" and "d.txt~" are left out, and the rest sort by code point, with
        // uppercase before lowercase.
        QCOMPARE(FilenameFilter_Text::list(folder), (QStringList{".txt", "B.txt", "a.txt", "b.txt"}));
        // A folder that does not exist gives an empty list.
        QCOMPARE(FilenameFilter_Text::list(m_dir.filePath("none")), QStringList{});
    }
};

QTEST_GUILESS_MAIN(tst_FolderHelpers)
#include "tst_FolderHelpers.moc"
