/*
 * Checks small helpers: the zero-padded counter, tab filtering, the three ExtensionRemover
 * overloads, SystemInfo version parsing, EmptyFile file and folder creation, and fixed colours and
 * constants. init creates a fresh ServicesFixture whose home holds the files written here and the
 * log at Brindlow/Data/Log.txt. When EmptyFile fails, the tests expect that log to exist and the
 * call to return an empty optional.
 */
#include "Chars.h"
#include "Colors.h"
#include "Constants.h"
#include "EmptyFile.h"
#include "ExtensionRemover.h"
#include "Incrementer_Padded.h"
#include "ServicesFixture.h"
#include "Strings.h"
#include "SystemInfo.h"
#include "TabFilter.h"

#include <QDir>
#include <QtTest>

#include <memory>

class tst_SmallUtilities : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
    }

    void incrementer();
    void tabFilter_data();
    void tabFilter();
    void extensionRemover_data();
    void extensionRemover();
    void stringAsFloat_data();
    void stringAsFloat();
    void runtimeVersion();
    void emptyFile();
    void emptyFolder();
    void colorsAndConstants();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_SmallUtilities::incrementer()
{
    // A width of 4 pads with zeros, so 1 comes out as "0001".
    Incrementer_Padded counter(4);
    QCOMPARE(counter.getNextNumber(), QStringLiteral("0001"));
    QCOMPARE(counter.getNextNumber(), QStringLiteral("0002"));
    // A number wider than the padding is printed in full: 12345 stays "12345".
    counter.setStartNumber(12345);
    QCOMPARE(counter.getNextNumber(), QStringLiteral("12345"));
    QCOMPARE(counter.getNextNumber(), QStringLiteral("12346"));
    // reset starts counting from 1 again with the same padding.
    counter.reset();
    QCOMPARE(counter.getNextNumber(), QStringLiteral("0001"));
    Incrementer_Padded unpadded(0);
    QCOMPARE(unpadded.getNextNumber(), QStringLiteral("1"));
}

void tst_SmallUtilities::tabFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filtered");
    // Each tab becomes one space, so "a\t\tb" turns into "a  b". Other text, including a newline,
    // is unchanged.
    QTest::newRow("two tabs in a row") << "a\t\tb" << "a  b";
    QTest::newRow("no tab") << "a b\n" << "a b\n";
    QTest::newRow("empty") << "" << "";
}

void tst_SmallUtilities::tabFilter()
{
    QFETCH(QString, text);
    QFETCH(QString, filtered);
    QCOMPARE(TabFilter::filter(text), filtered);
}

void tst_SmallUtilities::extensionRemover_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("removed");
    QTest::newRow("one extension") << "notes.txt" << "notes";
    QTest::newRow("last extension only") << "archive.tar.gz" << "archive.tar";
    QTest::newRow("no period") << "notes" << "notes";
    // A leading period still starts the extension, so ".txt" gives an empty name.
    QTest::newRow("only a leading period") << ".txt" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_SmallUtilities::extensionRemover()
{
    QFETCH(QString, text);
    QFETCH(QString, removed);
    QCOMPARE(ExtensionRemover::remove(text), removed);
    // The QFileInfo overload works on the file name only, so the period in "/some.folder/" is not
    // taken as an extension.
    QCOMPARE(ExtensionRemover::remove(QFileInfo(QStringLiteral("/some.folder/") + text)), removed);
    QStringList list{text, QStringLiteral("x.y")};
    // The list overload changes the list in place.
    ExtensionRemover::remove(list);
    QCOMPARE(list, (QStringList{removed, QStringLiteral("x")}));
}

void tst_SmallUtilities::stringAsFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // Only the leading digits and the first point are read, so "1.7.0_80" gives 1.7 and "6.4.2"
    // gives 6.4.
    QTest::newRow("version text") << "1.7.0_80" << 1.7;
    QTest::newRow("Qt version") << "6.4.2" << 6.4;
    QTest::newRow("digits, point, digits, text") << "12.5abc" << 12.5;
    // Text that does not begin with a digit, and empty text, give 0.
    QTest::newRow("begins with a letter") << "v1.8" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("integer") << "17" << 17.0;
}

void tst_SmallUtilities::stringAsFloat()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(SystemInfo::getStringAsFloat(text), number);
}

void tst_SmallUtilities::runtimeVersion()
{
    QCOMPARE(SystemInfo::getRuntimeVersionString(), QString::fromLatin1(qVersion()));
    QVERIFY(SystemInfo::getRuntimeVersionAsNumber() >= 6.0);
    QVERIFY(SystemInfo::isOnePointSevenOrGreater());
    QVERIFY(SystemInfo::isOnePointSevenOrGreater(1.7));
    QVERIFY(!SystemInfo::isOnePointSevenOrGreater(1.6));
    QVERIFY(!SystemInfo::getOperatingSystemString().isEmpty());
    QVERIFY(!SystemInfo::isWindows());
}

void tst_SmallUtilities::emptyFile()
{
    const QString file = m_home->filePath(QStringLiteral("a/b/new.txt"));
    // The missing parent folders a/b are created, and the path is returned on success.
    QCOMPARE(EmptyFile::createEmptyFile(file), std::optional<QString>(file));
    QCOMPARE(QFileInfo(file).size(), 0);

    QVERIFY(m_home->writeFile(QStringLiteral("kept.txt"), "content"));
    const QString kept = m_home->filePath(QStringLiteral("kept.txt"));
    // An existing file is reported as made and keeps its content.
    QCOMPARE(EmptyFile::createEmptyFile(kept), std::optional<QString>(kept));
    QCOMPARE(m_home->readFile(QStringLiteral("kept.txt")), QByteArray("content"));

    // Below a file no file can be made: logged, nothing given.
    QVERIFY(!EmptyFile::createEmptyFile(kept + QStringLiteral("/inside.txt")));
    QVERIFY(QFileInfo::exists(m_home->filePath(QStringLiteral("Brindlow/Data/Log.txt"))));
    // An empty path gives an empty optional.
    QVERIFY(!EmptyFile::createEmptyFile(QString()));
}

void tst_SmallUtilities::emptyFolder()
{
    const QString folder = m_home->filePath(QStringLiteral("x/y/z"));
    QCOMPARE(EmptyFile::createEmptyFolder(folder), std::optional<QString>(folder));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(m_home->writeFile(QStringLiteral("x/y/z/keep.txt"), "k"));
    // An existing folder counts as success and keeps its files.
    QCOMPARE(EmptyFile::createEmptyFolder(folder), std::optional<QString>(folder));
    QCOMPARE(m_home->readFile(QStringLiteral("x/y/z/keep.txt")), QByteArray("k"));
    // A path that names an existing file gives an empty optional.
    QVERIFY(!EmptyFile::createEmptyFolder(m_home->filePath(QStringLiteral("x/y/z/keep.txt"))));
}

void tst_SmallUtilities::colorsAndConstants()
{
    QCOMPARE(Colors::getButtonColor(), QColor(200, 200, 250));
    QCOMPARE(Colors::getFocusColor(), QColor(204, 255, 204));
    QCOMPARE(Colors::getGreyColor(), QColor(211, 211, 211));
    QCOMPARE(Colors::getYellowColor(), QColor(255, 255, 150));
    // The yellow colour must be fully opaque.
    QCOMPARE(Colors::getYellowColor().alpha(), 255);
    QCOMPARE(Constants::EXTENSION, QStringLiteral(".txt"));
    QCOMPARE(Constants::COLON_SPACE, QStringLiteral(": "));
    QCOMPARE(Strings::fileSeparator, QStringLiteral("/"));
    QCOMPARE(Chars::fileSeparator, QLatin1Char('/'));
}

QTEST_GUILESS_MAIN(tst_SmallUtilities)
#include "tst_SmallUtilities.moc"
