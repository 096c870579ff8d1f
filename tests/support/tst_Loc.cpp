/*
 * Tests Loc, which works out where the program's folders and files live. Each test gets a fresh
 * ServicesFixture home with the model default hooks. Without a pointer file every location lies
 * under the home folder. A pointer file in the home names another base folder, and every location
 * follows it.
 */
#include "Loc.h"
#include "ModelServices.h"
#include "ServicesFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>

class tst_Loc : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>(ServicesFixture::Hooks::ModelDefaults);
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
    }

    void withoutPointerEverythingLivesUnderHome_data();
    void withoutPointerEverythingLivesUnderHome();
    void pointerFile_data();
    void pointerFile();
    void changedPointerMovesEveryLocation();
    void pointerToMissingFolderCreatesNothing();
    void unreadablePointerFallsBackToHomeWithoutLooping();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_Loc::withoutPointerEverythingLivesUnderHome_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("relative");
    QTest::newRow("product") << "product" << "Brindlow";
    QTest::newRow("data") << "data" << "Brindlow/Data";
    QTest::newRow("templates") << "templates" << "Brindlow/Templates";
    QTest::newRow("archives") << "archives" << "Brindlow/Archives";
    QTest::newRow("settings") << "settings" << "Brindlow/Data/Settings.txt";
    QTest::newRow("folders") << "folders" << "Brindlow/Data/Folders.txt";
    QTest::newRow("translations") << "translations" << "Brindlow/Data/Translations.txt";
    QTest::newRow("log") << "log" << "Brindlow/Data/Log.txt";
    QTest::newRow("deleted nodes") << "deleted" << "Brindlow/Data/DeletedNodes.txt";
    QTest::newRow("pointer") << "pointer" << "Pointer.txt";
    QTest::newRow("program file") << "exe" << "Brindlow.exe";
}

void tst_Loc::withoutPointerEverythingLivesUnderHome()
{
    QFETCH(QString, location);
    QFETCH(QString, relative);
    // Maps each data row's location name to its Loc getter, so one test function checks all of
    // them.
    const QMap<QString, std::function<QString()>> getters = {
        {"product", &Loc::getBrindlowFolder},
        {"data", &Loc::getDataFolder},
        {"templates", &Loc::getInitialTemplatesFolder},
        {"archives", &Loc::getArchivesFolder},
        {"settings", &Loc::getPrefsFile},
        {"folders", &Loc::getFoldersFile},
        {"translations", &Loc::getTranslationsFile},
        {"log", &Loc::getLogFile},
        {"deleted", &Loc::getDeletedNodesFile},
        {"pointer", &Loc::getPointerFile},
        {"exe", &Loc::getExeFile},
    };
    QVERIFY(getters.contains(location));
    // The expected path is the relative path from the data row joined to the fixture home.
    QCOMPARE(getters.value(location)(), m_home->filePath(relative));
    // The base is the home folder, the program folder is the current folder, and there is no
    // pointed-to folder.
    QCOMPARE(Loc::getBaseFolder(), std::optional<QString>(QDir::homePath()));
    QCOMPARE(Loc::getProgramFolder(), std::optional<QString>(QDir::currentPath()));
    QVERIFY(!Loc::getPointedToFolder());
}

void tst_Loc::pointerFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("base"); // empty: the home folder

    QTest::newRow("blank lines, then a padded path")
        << QByteArray("\n   \n\t \r\n   /data/elsewhere  \t\n") << "/data/elsewhere";
    QTest::newRow("two paths: first counts") << QByteArray("/first\n/second\n") << "/first";
    QTest::newRow("no line end") << QByteArray("/only") << "/only";
    // Lone carriage returns end lines as well.
    QTest::newRow("CR line ends") << QByteArray("\r\r/cr\r") << "/cr";
    // A relative path is used just as written, not resolved against the home.
    QTest::newRow("relative path as written") << QByteArray("relative/base\n") << "relative/base";
    QTest::newRow("empty file") << QByteArray() << QString();
    // An empty or blank pointer file acts as if it were absent: the base stays the home and no
    // folder is pointed to.
    QTest::newRow("only blanks") << QByteArray(" \t\n \r\n") << QString();
}

void tst_Loc::pointerFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, base);
    QVERIFY(m_home->writeFile(QStringLiteral("Pointer.txt"), content));
    const QString expected = base.isEmpty() ? QDir::homePath() : base;
    QCOMPARE(Loc::getBaseFolder(), std::optional<QString>(expected));
    // Files under the base follow it: here the settings file sits below the pointed-to base.
    QCOMPARE(Loc::getPrefsFile(), expected + QStringLiteral("/Brindlow/Data/Settings.txt"));
    QCOMPARE(Loc::getPointedToFolder().has_value(), !base.isEmpty());
}

void tst_Loc::changedPointerMovesEveryLocation()
{
    const QString first = m_home->filePath(QStringLiteral("one"));
    const QString second = m_home->filePath(QStringLiteral("two"));
    QVERIFY(m_home->writeFile(QStringLiteral("Pointer.txt"), first.toUtf8()));
    QCOMPARE(Loc::getLogFile(), first + QStringLiteral("/Brindlow/Data/Log.txt"));
    // The pointer file is read again on each call, so a rewritten pointer moves every location at
    // once.
    QVERIFY(m_home->writeFile(QStringLiteral("Pointer.txt"), second.toUtf8()));
    QCOMPARE(Loc::getLogFile(), second + QStringLiteral("/Brindlow/Data/Log.txt"));
    QCOMPARE(Loc::getArchivesFolder(), second + QStringLiteral("/Brindlow/Archives"));
    QVERIFY(QFile::remove(m_home->filePath(QStringLiteral("Pointer.txt"))));
    // Once the pointer is removed, locations go back under the home.
    QCOMPARE(Loc::getLogFile(), QDir::homePath() + QStringLiteral("/Brindlow/Data/Log.txt"));
}

void tst_Loc::pointerToMissingFolderCreatesNothing()
{
    const QString missing = m_home->filePath(QStringLiteral("not/there"));
    QVERIFY(m_home->writeFile(QStringLiteral("Pointer.txt"), missing.toUtf8()));
    // A pointed-to folder that does not exist is still used, and asking for locations must not
    // create it.
    QCOMPARE(Loc::getBaseFolder(), std::optional<QString>(missing));
    QCOMPARE(Loc::getDataFolder(), missing + QStringLiteral("/Brindlow/Data"));
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("not"))));
}

void tst_Loc::unreadablePointerFallsBackToHomeWithoutLooping()
{
    // A folder in the pointer file's place cannot be read; the failure goes
    // to the log, whose location needs the pointer file again.
    ModelServices::install();
    // A folder named like the pointer file exists, but it cannot be read as a file.
    QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("Pointer.txt")));
    QCOMPARE(Loc::getBaseFolder(), std::optional<QString>(QDir::homePath()));
    QCOMPARE(Loc::getLogFile(), QDir::homePath() + QStringLiteral("/Brindlow/Data/Log.txt"));
    const QByteArray log = m_home->readFile(QStringLiteral("Brindlow/Data/Log.txt"));
    // On failure the log content is printed with the message.
    QVERIFY2(log.contains("Pointer.txt"), log.constData());
}

QTEST_GUILESS_MAIN(tst_Loc)
#include "tst_Loc.moc"
