/*
 * Tests FileChecker, which decides whether a folder is usable and whether a file can be created
 * there. Each test works in a fresh ServicesFixture home holding an empty "folder" and a file
 * "file.txt". The tests check each answer and also that checking leaves no trace: folder listings
 * before and after must match, and files already there must keep their contents.
 */
#include "FileChecker.h"
#include "ServicesFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

QStringList entries(const QString &folder)
{
    // Hidden and system entries are listed too, so a hidden file left behind by a check would also
    // show up; sorting by name lets listings be compared.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class tst_FileChecker : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
        QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("folder")));
        QVERIFY(m_home->writeFile(QStringLiteral("file.txt"), "x"));
    }
    void cleanup()
    {
        m_home.reset();
    }

    void folderTest_data();
    void folderTest();
    void probeLeavesExistingTempTxtAlone();
    void readOnlyFolderFails();
    void probeOfMissingFolderRemovesWhatItMade();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_FileChecker::folderTest_data()
{
    QTest::addColumn<QString>("relative"); // null: no folder given
    QTest::addColumn<bool>("legal");
    QTest::newRow("writable folder") << "folder" << true;
    QTest::newRow("missing folder") << "missing" << false;
    QTest::newRow("a file") << "file.txt" << false;
    QTest::newRow("nothing given") << QString() << false;
}

void tst_FileChecker::folderTest()
{
    QFETCH(QString, relative);
    QFETCH(bool, legal);
    // A null string in the data row stands for no folder given, so it is passed as null instead of
    // a path.
    const QString folder = relative.isNull() ? QString() : m_home->filePath(relative);
    const QStringList before = entries(m_home->path());
    const QStringList inFolder = entries(m_home->filePath(QStringLiteral("folder")));
    // The folder inside the home is listed before and after, because a probe of "folder" would
    // write there.
    QCOMPARE(FileChecker::isLegalExistingFolder(folder), legal);
    QCOMPARE(entries(m_home->filePath(QStringLiteral("folder"))), inFolder);
    QStringList after = entries(m_home->path());
    after.removeAll(QStringLiteral("Brindlow")); // a failure may be logged
    QCOMPARE(after, before);
}

void tst_FileChecker::probeLeavesExistingTempTxtAlone()
{
    // A Template named "temp" lives in the folder.
    QVERIFY(m_home->writeFile(QStringLiteral("folder/temp.txt"), "my template\n  child\n"));
    QVERIFY(FileChecker::isLegalExistingFolder(m_home->filePath(QStringLiteral("folder"))));
    QVERIFY(FileChecker::canCreateFile(m_home->filePath(QStringLiteral("folder"))));
    QCOMPARE(m_home->readFile(QStringLiteral("folder/temp.txt")), QByteArray("my template\n  child\n"));
    QCOMPARE(entries(m_home->filePath(QStringLiteral("folder"))), QStringList{"temp.txt"});
}

void tst_FileChecker::readOnlyFolderFails()
{
    const QString folder = m_home->filePath(QStringLiteral("folder"));
    // Owner read and execute without write; the canary file checks whether the process can write
    // anyway, as with superuser rights.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QFile canary(folder + QStringLiteral("/canary"));
    const bool rootCanWrite = canary.open(QIODevice::WriteOnly);
    if (rootCanWrite) {
        canary.close();
        canary.remove();
    } else {
        QVERIFY(!FileChecker::isLegalExistingFolder(folder));
        QVERIFY(!FileChecker::canCreateFile(folder));
    }
    // Write permission is restored before any skip, so the fixture can delete the folder
    // afterwards; QSKIP returns from the test, so it must come last.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (rootCanWrite)
        QSKIP("Running with rights that ignore folder permissions");
}

void tst_FileChecker::probeOfMissingFolderRemovesWhatItMade()
{
    const QString missing = m_home->filePath(QStringLiteral("new/deeper"));
    // A missing nested path counts as legal, but checking it must not leave either of the two
    // folder levels in place.
    QVERIFY(FileChecker::isLegalFolder(missing));
    QVERIFY(!QFileInfo::exists(missing));
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("new"))));
    QVERIFY(!FileChecker::isLegalFolder(QString()));
    // Below a file nothing can be made.
    QVERIFY(!FileChecker::canCreateFile(m_home->filePath(QStringLiteral("file.txt/sub"))));
    QCOMPARE(m_home->readFile(QStringLiteral("file.txt")), QByteArray("x"));
}

QTEST_GUILESS_MAIN(tst_FileChecker)
#include "tst_FileChecker.moc"
