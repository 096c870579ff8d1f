/*
 * Tests creating and deleting the translations file in the product's Data folder. Each test starts
 * a SatellitesFixture, so every path resolves inside a fresh home. createTranslationsFile writes a
 * header line and then the built-in table from LabelHandler's resources, with each line followed
 * by a newline, and loadTranslationMap reads that file back. The texts LabelHandler::get hands out
 * stay as first loaded until LabelHandler::reset, so creating or deleting the file mid-run leaves
 * them as they were.
 */
#include "SatellitesFixture.h"
#include "TranslationsFile.h"

#include "LabelHandler.h"
#include "Loc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void createGivesTheBuiltInTable();
    void createTwiceResetsAnEdit();
    void createDoesNotChangeTheTextsInUse();
    void deleteRemovesTheFile();
    void deleteWithNoFileDoesNothing();
    void deleteFailureIsLogged();
};

void tst_Translations::createGivesTheBuiltInTable()
{
    SatellitesFixture world;
    // The Data folder is absent here, so creating the file must also make the folder.
    QVERIFY(!QFileInfo::exists(world.productPath("Data")));
    QVERIFY(TranslationsFile::createTranslationsFile());
    const QString file = Loc::getTranslationsFile();
    QCOMPARE(file, world.productPath("Data/Translations.txt"));

    const QByteArray bytes = world.readFile(file);
    // The file must not begin with a UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("#### YOU MUST RESTART BRINDLOW AFTER EDITING THIS FILE ####"));
    // Splitting on '\n' after a final newline leaves one empty element; for example "h\na\n"
    // splits into "h", "a" and "".
    QCOMPARE(lines.last(), QString()); // a separator after the last line too
    const QStringList table = *LabelHandler::getListFromResources();
    // mid(1, size - 2) drops the header and that trailing empty element, leaving just the table
    // lines.
    QCOMPARE(lines.mid(1, lines.size() - 2), table);
    // Pins the table at 260 lines, so adding or removing a built-in text changes this test.
    QCOMPARE(table.size(), 260);

    // Read back, it is the built-in map.
    const std::optional<LabelHandler::Map> read = LabelHandler::loadTranslationMap();
    QVERIFY(read);
    QCOMPARE(*read, *LabelHandler::loadMapFromResources());
}

void tst_Translations::createTwiceResetsAnEdit()
{
    SatellitesFixture world;
    QVERIFY(TranslationsFile::createTranslationsFile());
    const QString file = Loc::getTranslationsFile();
    QByteArray edited = world.readFile(file);
    edited.replace("av=Select a Template first", "av=Pick one");
    // This home-relative path is the same file that Loc::getTranslationsFile returned.
    QVERIFY(world.home().writeFile("Brindlow/Data/Translations.txt", edited));
    QCOMPARE(LabelHandler::loadTranslationMap()->value("av"), QStringLiteral("Pick one"));

    // A second create overwrites the edited file instead of keeping the user's change.
    QVERIFY(TranslationsFile::createTranslationsFile());
    QCOMPARE(LabelHandler::loadTranslationMap()->value("av"), QStringLiteral("Select a Template first"));
    QCOMPARE(*LabelHandler::loadTranslationMap(), *LabelHandler::loadMapFromResources());
}

void tst_Translations::createDoesNotChangeTheTextsInUse()
{
    SatellitesFixture world;
    // The file exists before any text is asked for, so the first get loads it; "av" comes from the
    // second line.
    QVERIFY(world.home().writeFile("Brindlow/Data/Translations.txt", "header\nav=Pick one\n"));
    QCOMPARE(LabelHandler::get("av"), QStringLiteral("Pick one"));
    QVERIFY(TranslationsFile::createTranslationsFile());
    // get still returns the loaded text although the file now holds the built-in table.
    QCOMPARE(LabelHandler::get("av"), QStringLiteral("Pick one"));
    QVERIFY(TranslationsFile::deleteTranslationsFile());
    QCOMPARE(LabelHandler::get("av"), QStringLiteral("Pick one"));
    // At the next start the built-in text is back.
    LabelHandler::reset();
    QCOMPARE(LabelHandler::get("av"), QStringLiteral("Select a Template first"));
}

void tst_Translations::deleteRemovesTheFile()
{
    SatellitesFixture world;
    QVERIFY(TranslationsFile::createTranslationsFile());
    QVERIFY(QFileInfo::exists(Loc::getTranslationsFile()));
    QVERIFY(TranslationsFile::deleteTranslationsFile());
    QVERIFY(!QFileInfo::exists(Loc::getTranslationsFile()));
    QVERIFY(QFileInfo(world.productPath("Data")).isDir()); // only the file goes
}

void tst_Translations::deleteWithNoFileDoesNothing()
{
    SatellitesFixture world;
    // A second file keeps Data present and non-empty, so the listing before and after is a real
    // comparison.
    QVERIFY(world.home().writeFile("Brindlow/Data/Settings.txt", "x=y\n"));
    const QStringList before = QDir(world.productPath("Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY(TranslationsFile::deleteTranslationsFile());
    QCOMPARE(QDir(world.productPath("Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Deleting a file that isn't there writes nothing to the log.
    QVERIFY(world.logTexts().isEmpty());
}

void tst_Translations::deleteFailureIsLogged()
{
    SatellitesFixture world;
    // A folder of that name can't be deleted as a file; it stays.
    QVERIFY(QDir().mkpath(world.productPath("Data/Translations.txt/inside")));
    // The failed delete is reported by a false result.
    QVERIFY(!TranslationsFile::deleteTranslationsFile());
    QVERIFY(QFileInfo(world.productPath("Data/Translations.txt/inside")).isDir());
    QCOMPARE(world.logTexts().size(), 1);
    // The single log entry begins with the path that could not be deleted.
    QVERIFY(world.logTexts().first().startsWith(world.productPath("Data/Translations.txt")));
}

QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
