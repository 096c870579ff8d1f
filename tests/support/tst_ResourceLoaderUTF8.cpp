/*
 * Checks ResourceLoaderUTF8::load, which returns the kept lines of a UTF-8 text table or an empty
 * optional when nothing can be read. Packed tables are read by relative path and by ":/" resource
 * path, the line rules are checked on files written into the fixture home, and missing inputs are
 * checked for returning nothing without writing a log. Every test gets a fresh ServicesFixture
 * from init, and cleanup destroys it.
 */
#include "ResourceLoaderUTF8.h"
#include "ServicesFixture.h"

#include <QFileInfo>
#include <QtTest>

#include <memory>

class tst_ResourceLoaderUTF8 : public QObject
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

    void packedTables_data();
    void packedTables();
    void lineRules();
    void missingResourceIsSilent_data();
    void missingResourceIsSilent();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_ResourceLoaderUTF8::packedTables_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("someLine");
    // The relative path and the ":/" form of the same table must both give 260 lines.
    QTest::newRow("labels") << "resources/files/labels.txt" << 260 << "R=Can't display file";
    QTest::newRow("labels, resource form") << ":/resources/files/labels.txt" << 260 << "C=Can't save";
    QTest::newRow("prefs") << "resources/files/prefs.txt" << 52 << "pw.t.special=!@#$";
}

void tst_ResourceLoaderUTF8::packedTables()
{
    QFETCH(QString, path);
    QFETCH(int, lines);
    QFETCH(QString, someLine);
    const std::optional<QStringList> read = ResourceLoaderUTF8().load(path);
    QVERIFY(read);
    QCOMPARE(read->size(), lines);
    QVERIFY(read->contains(someLine));
    // No line may come back blank or start with "#", so a comment or blank line left in the table
    // fails here.
    for (const QString &line : *read)
        QVERIFY2(!line.isEmpty() && !line.startsWith(QLatin1Char('#')), qPrintable(line));
}

void tst_ResourceLoaderUTF8::lineRules()
{
    // The same rules on a file of our own (paths beginning with "/" are
    // opened as given).
    QVERIFY(m_home->writeFile(QStringLiteral("table.txt"),
                              "# comment\r\n  key=value  \r\n\r\n   # indented comment\r\n"
                              "pw.t.special=!@#$\rlast=ä\n\n\n"));
    const std::optional<QStringList> read = ResourceLoaderUTF8().load(m_home->filePath(QStringLiteral("table.txt")));
    // Trace: "# comment" and the blank line are dropped, "  key=value  " is trimmed, "   #
    // indented comment" counts as a comment once trimmed, a lone "\r" ends a line, the trailing
    // "\n\n\n" adds nothing, and "ä" is decoded as UTF-8.
    QCOMPARE(read, std::optional<QStringList>(QStringList{"key=value", "pw.t.special=!@#$", "last=ä"}));

    QVERIFY(m_home->writeFile(QStringLiteral("blank.txt"), "\n \n#\n"));
    // A file of only blank and comment lines gives an engaged optional holding an empty list,
    // unlike a missing file.
    QCOMPARE(ResourceLoaderUTF8().load(m_home->filePath(QStringLiteral("blank.txt"))),
             std::optional<QStringList>(QStringList()));
}

void tst_ResourceLoaderUTF8::missingResourceIsSilent_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no such resource") << "resources/files/nothing.txt";
    QTest::newRow("empty path") << "";
}

void tst_ResourceLoaderUTF8::missingResourceIsSilent()
{
    QFETCH(QString, path);
    QVERIFY(!ResourceLoaderUTF8().load(path));
    // A missing resource must not leave a Log.txt in the fixture home.
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("Brindlow/Data/Log.txt"))));
}

QTEST_GUILESS_MAIN(tst_ResourceLoaderUTF8)
#include "tst_ResourceLoaderUTF8.moc"
