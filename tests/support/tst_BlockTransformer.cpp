/*
 * Tests BlockTransformer's text rules. Text with a '\n' is wrapped as "Label [...]" when
 * addbrackets is "true", and single-line text starting with "http" gets "title: " in front when
 * addpagetitle is "true". Each test gets a fresh ServicesFixture with an empty settings map.
 * Titles come from a lambda set through WebPageScraper::setTitleFetcher or from a LocalHttpServer
 * page.
 */
#include "BlockTransformer.h"
#include "LocalHttpServer.h"
#include "Prefs.h"
#include "ServicesFixture.h"
#include "WebPageScraper.h"

#include <QtTest>

#include <memory>

class tst_BlockTransformer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
        // An empty map, so only the values each test puts are set.
        Prefs::setMap(QMap<QString, QString>());
    }
    void cleanup()
    {
        // Destroying the fixture restores the global state before the next test.
        m_home.reset();
    }

    void transformEditorText_data();
    void transformEditorText();
    void predicates();
    void titleFromALocalPage();
    void silentPageLeavesAddress();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_BlockTransformer::transformEditorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("brackets"); // the stored setting values
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("fetched");

    QTest::newRow("block, brackets on") << "a\nb" << "true" << "false" << "Label [a\nb]" << false;
    QTest::newRow("block, brackets off") << "a\nb" << "false" << "true" << "a\nb" << false;
    QTest::newRow("line with its line end") << "a\n" << "true" << "false" << "Label [a\n]" << false;
    // The line end makes it a block, so it is bracketed and no title is asked for even with titles
    // on.
    QTest::newRow("address with line end: no title")
        << "http://x.example/\n" << "true" << "true" << "Label [http://x.example/\n]" << false;
    // Only '\n' counts as a line end: "a\rb" is one line, not an address, so it stays as it is.
    QTest::newRow("CR only is one line") << "a\rb" << "true" << "true" << "a\rb" << false;
    QTest::newRow("https with title") << "https://x.example/" << "false" << "true"
                                      << "Home: https://x.example/" << true;
    // The address check is only the "http" prefix, so "httpfoo" is also sent for a title.
    QTest::newRow("http prefix only") << "httpfoo" << "false" << "true" << "Home: httpfoo" << true;
    QTest::newRow("title off") << "https://x.example/" << "true" << "false" << "https://x.example/" << false;
    // A stored "TRUE" does not turn titles on; only "true" does.
    QTest::newRow("title setting in capitals") << "https://x.example/" << "true" << "TRUE"
                                               << "https://x.example/" << false;
    QTest::newRow("ftp") << "ftp://x.example/" << "true" << "true" << "ftp://x.example/" << false;
    QTest::newRow("www") << "www.x.example" << "true" << "true" << "www.x.example" << false;
    QTest::newRow("capital HTTP") << "HTTP://x.example/" << "true" << "true" << "HTTP://x.example/" << false;
    // Leading spaces are not trimmed before the prefix check.
    QTest::newRow("leading space") << " http://x.example/" << "true" << "true" << " http://x.example/" << false;
    QTest::newRow("empty") << "" << "true" << "true" << "" << false;
}

void tst_BlockTransformer::transformEditorText()
{
    QFETCH(QString, text);
    QFETCH(QString, brackets);
    QFETCH(QString, pageTitle);
    QFETCH(QString, result);
    QFETCH(bool, fetched);
    Prefs::put(QStringLiteral("addbrackets"), brackets);
    Prefs::put(QStringLiteral("addpagetitle"), pageTitle);
    QStringList asked;
    // Records each address asked for and always answers "Home".
    WebPageScraper::setTitleFetcher([&asked](const QString &address) {
        asked << address;
        return std::optional<QString>(QStringLiteral("Home"));
    });
    QCOMPARE(BlockTransformer::transformEditorText(text), result);
    // The fetcher is asked exactly once, with the whole text, when a title is expected, and never
    // otherwise.
    QCOMPARE(asked, fetched ? QStringList{text} : QStringList());
}

void tst_BlockTransformer::predicates()
{
    QVERIFY(BlockTransformer::hasNewlines(QStringLiteral("a\n")));
    QVERIFY(!BlockTransformer::hasNewlines(QStringLiteral("a\r")));
    QVERIFY(BlockTransformer::isHttp(QStringLiteral("https://a")));
    QVERIFY(!BlockTransformer::isHttp(QStringLiteral("htt")));
    // A fetcher with no answer leaves the address unchanged and gives getWebsiteTitle an empty
    // result.
    WebPageScraper::setTitleFetcher([](const QString &) { return std::optional<QString>(); });
    QCOMPARE(BlockTransformer::addWebPageTitle(QStringLiteral("http://a.example/")), QStringLiteral("http://a.example/"));
    QVERIFY(!BlockTransformer::getWebsiteTitle(QStringLiteral("http://a.example/")));
}

void tst_BlockTransformer::titleFromALocalPage()
{
    LocalHttpServer server;
    // Every request gets a page whose head holds the title "Home".
    server.setDefaultResponse(LocalHttpServer::page("<head>\n<title>Home</title>\n</head>\n"));
    Prefs::putBoolean(QStringLiteral("addpagetitle"), true);
    const QString address = server.url(QStringLiteral("/index.html")).toString();
    QCOMPARE(BlockTransformer::transformEditorText(address), QStringLiteral("Home: ") + address);
    QCOMPARE(BlockTransformer::addWebPageTitle(address), QStringLiteral("Home: ") + address);
}

void tst_BlockTransformer::silentPageLeavesAddress()
{
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    // With a silent server the lookup gets no title, so the address comes back unchanged.
    silent.mode = LocalHttpServer::Mode::Silent;
    server.setDefaultResponse(silent);
    Prefs::putBoolean(QStringLiteral("addpagetitle"), true);
    const QString address = server.url().toString();
    QCOMPARE(BlockTransformer::transformEditorText(address), address);
}

QTEST_GUILESS_MAIN(tst_BlockTransformer)
#include "tst_BlockTransformer.moc"
