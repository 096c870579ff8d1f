/*
 * Tests WebPageScraper: picking a title out of lines of HTML, replacing character references, and
 * fetching titles from a LocalHttpServer on the local machine. Each test runs with a fresh
 * ServicesFixture, and logText reads back the file at Loc::getLogFile, so tests check what was
 * logged and how many lines. Fetch tests set a response on the server, call
 * getPageTitleUsingWorker or getPageTitle, and compare the optional result: none means no title
 * was found, an empty string means an empty title. The last test replaces the network fetch with a
 * function given to setTitleFetcher.
 */
#include "Loc.h"
#include "LocalHttpServer.h"
#include "ServicesFixture.h"
#include "WebPageScraper.h"

#include <QFile>
#include <QtTest>

#include <memory>

using OptionalText = std::optional<QString>;
// Registers the optional title so it can be a QTest data column.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// No title at all, as opposed to text(""), an empty title.
OptionalText none()
{
    return std::nullopt;
}

OptionalText text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class tst_WebPageScraper : public QObject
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

    void titleFromLines_data();
    void titleFromLines();
    void convertHTML_data();
    void convertHTML();
    void fetchedTitles_data();
    void fetchedTitles();
    void fetchedTitleControls_data();
    void fetchedTitleControls();
    void errorReplyIsLoggedWithoutSecrets();
    void notAWebAddress_data();
    void notAWebAddress();
    void silentServerGivesNone();
    void endlessPageIsBounded();
    void endlessErrorPageIsBounded();
    void hugePageWithLateTitle();
    void testFetcherStandsInForTheNetwork();

private:
    // Gives an empty string when the log file cannot be opened, so a test expecting no log passes
    // with a missing file as well as an empty one.
    QString logText() const
    {
        QFile log(Loc::getLogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    std::unique_ptr<ServicesFixture> m_home;
};

// getPageTitleRaw takes the text between the last "<title>" and the following "</title>", matched
// without regard to case. Lines in between are trimmed and joined without a space, so "  Our  "
// and "Shop" give "OurShop". An opening tag with attributes is not matched, so that line keeps
// everything before "</title>", and a closing tag alone takes the text before it. A colon and
// brackets change too: "News: Today [live]" gives "News Today  live". No closing tag, or no lines,
// gives none.
void tst_WebPageScraper::titleFromLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<OptionalText>("title");
    QTest::newRow("one line") << QStringList{"<title>Home</title>"} << text("Home");
    QTest::newRow("tags in capitals") << QStringList{"<TITLE>Home</TITLE>"} << text("Home");
    QTest::newRow("over three lines")
        << QStringList{"<html>", "<title>", "  Our  ", "Shop</title>", "<body>"} << text("OurShop");
    QTest::newRow("words joined without space") << QStringList{"<title>My", "Page</title>"} << text("MyPage");
    QTest::newRow("colon and brackets")
        << QStringList{"<title>News: Today [live]</title>"} << text("News Today  live");
    QTest::newRow("tag with attributes") << QStringList{"<title lang='en'>Home</title>"}
                                         << text("<title lang='en'>Home");
    QTest::newRow("no closing tag") << QStringList{"<title>Home", "<body>"} << none();
    QTest::newRow("empty title") << QStringList{"<title></title>"} << text("");
    QTest::newRow("closing tag alone") << QStringList{"<head>", "Home</title>"} << text("Home");
    QTest::newRow("last opening tag counts") << QStringList{"<title>a<title>b</title>"} << text("b");
    QTest::newRow("no lines") << QStringList() << none();
}

void tst_WebPageScraper::titleFromLines()
{
    QFETCH(QStringList, lines);
    QFETCH(OptionalText, title);
    QCOMPARE(WebPageScraper::getPageTitleRaw(lines), title);
}

// Each row is an input and its result. Some references give a plain character other than their
// usual one: the en dash reference gives a hyphen, and the bar gives a slash or a hyphen depending
// on the semicolon. A colon followed by a space becomes " - ", the result is decoded once more so
// "&amp;lt;" ends as "<", and references not in the table stay as they are.
void tst_WebPageScraper::convertHTML_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("converted");
    QTest::newRow("ampersand") << "Bread &amp; Butter" << "Bread & Butter";
    QTest::newRow("en dash") << "A &#8211; B" << "A - B";
    QTest::newRow("reference without semicolon") << "it&#8217;s" << "it';s";
    QTest::newRow("quotes") << "&quot;a&#34; &apos;b&#39; &#039;c" << "\"a\" 'b' 'c";
    QTest::newRow("angles") << "&lt;x&#60; &gt;y&#62;" << "<x< >y>";
    QTest::newRow("bar with semicolon first") << "a&#124;b" << "a/b";
    QTest::newRow("bar without semicolon") << "a&#124b" << "a-b";
    QTest::newRow("encoded colon and space") << "a&#58; b" << "a - b";
    QTest::newRow("colon space") << "a: b" << "a - b";
    QTest::newRow("doubly encoded decoded once more") << "&amp;lt;" << "<";
    QTest::newRow("unknown reference kept") << "&copy; &nbsp;" << "&copy; &nbsp;";
    QTest::newRow("question mark and semicolon") << "&#63;&#59;" << "?;";
}

void tst_WebPageScraper::convertHTML()
{
    QFETCH(QString, raw);
    QFETCH(QString, converted);
    QCOMPARE(WebPageScraper::convertHTML(raw), converted);
    // map() is the table of references, 21 entries; adding one changes this count.
    QCOMPARE(WebPageScraper::map().size(), 21);
}

// Pages are served whole by page() or in pieces in Chunks mode. CR LF line ends give the same
// title as LF, and references are converted: "Bread &amp; Butter: fresh" gives "Bread & Butter
// fresh", so the colon is dropped rather than turned into " - ". A page without a title, and an
// empty page, give none.
void tst_WebPageScraper::fetchedTitles_data()
{
    QTest::addColumn<LocalHttpServer::Response>("response");
    QTest::addColumn<OptionalText>("title");

    using Server = LocalHttpServer;
    QTest::newRow("one line") << Server::page("<html><head><title>Home</title></head></html>") << text("Home");
    QTest::newRow("several lines, CR LF")
        << Server::page("<html>\r\n<head>\r\n<title>\r\n  Our \r\nShop</title>\r\n</head>\r\n") << text("OurShop");
    QTest::newRow("references") << Server::page("<title>Bread &amp; Butter: fresh</title>")
                                << text("Bread & Butter fresh");
    QTest::newRow("no title") << Server::page("<html><body>nothing</body></html>\n") << none();
    QTest::newRow("empty page") << Server::page("") << none();
    QTest::newRow("empty title") << Server::page("<title></title>") << text("");
    QTest::newRow("UTF-8 title") << Server::page("<title>Grüße – Übersicht</title>") << text("Grüße – Übersicht");

    Server::Response chunks;
    chunks.mode = Server::Mode::Chunks;
    // Split inside a line, inside a CR LF and inside a two-byte character.
    chunks.chunks = {"<html>\r", "\n<title>Gr\xc3", "\xbc\xc3\x9f", "e</tit", "le>\r\n<body>"};
    QTest::newRow("chunks") << chunks << text("Grüße");

    Server::Response stopsAtTitle;
    stopsAtTitle.mode = Server::Mode::Chunks;
    // The first chunk holds a whole title; after it come 200 KiB of 'x' and a stray "</title>",
    // and the result is "Early" alone.
    stopsAtTitle.chunks = {"<title>Early</title>\n", QByteArray(200 * 1024, 'x'), "\n</title>"};
    QTest::newRow("reading stops at the title") << stopsAtTitle << text("Early");
}

void tst_WebPageScraper::fetchedTitles()
{
    QFETCH(LocalHttpServer::Response, response);
    QFETCH(OptionalText, title);
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setDefaultResponse(response);
    WebPageScraper scraper;
    QCOMPARE(scraper.getPageTitleUsingWorker(server.url(QStringLiteral("/page")).toString()), title);
    // currentRequest reports the address of the last fetch as it was given.
    QCOMPARE(scraper.currentRequest(), server.url(QStringLiteral("/page")).toString());
    // Exactly one request, for /page, reached the server.
    QCOMPARE(server.requestPaths(), QList<QByteArray>{"/page"});
    // A page without a title is no failure worth a log line.
    QCOMPARE(logText(), QString());
}

// A page's title may hold DEL, C1 controls (an escape sequence's CSI) and
// bidirectional overrides or isolates: none of them reaches a label.
void tst_WebPageScraper::fetchedTitleControls_data()
{
    // Each page is raw bytes served as the body, and each title is the expected QString once the
    // listed characters are gone.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("title");

    QTest::newRow("DEL") << QByteArray("<title>Ho\x7fme</title>") << "Home";
    QTest::newRow("C1 escape sequence") << QByteArray("<title>\xc2\x9b" "31mRed\xc2\x9b" "0m</title>") << "31mRed0m";
    QTest::newRow("C1 range ends") << QByteArray("<title>a\xc2\x80" "b\xc2\x85" "c\xc2\x9f" "d</title>") << "abcd";
    QTest::newRow("right-to-left override") << QByteArray("<title>invoice\xe2\x80\xae" "fdp.exe</title>")
                                            << "invoicefdp.exe";
    QTest::newRow("embeddings and overrides")
        << QByteArray("<title>\xe2\x80\xaa" "a\xe2\x80\xab" "b\xe2\x80\xac" "c\xe2\x80\xad" "d</title>") << "abcd";
    QTest::newRow("isolates")
        << QByteArray("<title>\xe2\x81\xa6" "a\xe2\x81\xa7" "b\xe2\x81\xa8" "c\xe2\x81\xa9" "d</title>") << "abcd";
    QTest::newRow("C0 escape as before") << QByteArray("<title>a\x1b" "b\x07" "c</title>") << "abc";
    // Characters just outside the removed ranges pass through unchanged.
    QTest::newRow("neighbours kept")
        << QByteArray("<title>\xc2\xa0" "x\xc2\xa1" "\xe2\x80\xa9" "\xe2\x80\xaf" "\xe2\x81\xaa" "\xe2\x80\x8f" "y</title>")
        << QString::fromUtf8("\xc2\xa0" "x\xc2\xa1" "\xe2\x80\xa9" "\xe2\x80\xaf" "\xe2\x81\xaa" "\xe2\x80\x8f" "y");
    // The control stands between the colon and the space, and the result is "News - today",
    // whereas a title with "Bread &amp; Butter: fresh" gives "Bread & Butter fresh".
    QTest::newRow("a colon freed by a control") << QByteArray("<title>News:\xc2\x85 today</title>")
                                                << "News - today";
    // A title made only of removed characters gives an empty string, not none.
    QTest::newRow("nothing but controls") << QByteArray("<title>\xe2\x80\xae\xc2\x9b</title>") << "";
}

void tst_WebPageScraper::fetchedTitleControls()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, title);
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setDefaultResponse(LocalHttpServer::page(page));
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/page")).toString()),
             OptionalText(title));
}

// A 404 reply whose body holds a title still gives none, and exactly one line is logged; it names
// the path but holds none of the user name, password or query value set on the URL.
void tst_WebPageScraper::errorReplyIsLoggedWithoutSecrets()
{
    LocalHttpServer server;
    LocalHttpServer::Response missing = LocalHttpServer::page("<title>Not Found</title>");
    missing.status = "404 Not Found";
    server.setDefaultResponse(missing);
    QUrl url = server.url(QStringLiteral("/secret-path"));
    url.setUserName(QStringLiteral("alice"));
    url.setPassword(QStringLiteral("hunter2"));
    url.setQuery(QStringLiteral("token=abc123"));
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(url.toString()), none());
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("/secret-path")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("hunter2")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("alice")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("abc123")), qPrintable(log));
    QCOMPARE(log.count(QLatin1Char('\n')), 1);
}

// Another scheme, no scheme, a bare "http" prefix, an empty string and a missing host each give
// none and log exactly one line.
void tst_WebPageScraper::notAWebAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("ftp") << "ftp://127.0.0.1/file";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("no scheme") << "www.example.org";
    QTest::newRow("http prefix only") << "httpfoo";
    QTest::newRow("empty") << "";
    QTest::newRow("no host") << "http://";
}

void tst_WebPageScraper::notAWebAddress()
{
    QFETCH(QString, address);
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(address), none());
    QCOMPARE(logText().count(QLatin1Char('\n')), 1);
}

// The server takes one request and sends nothing back; the result is none and nothing is logged.
void tst_WebPageScraper::silentServerGivesNone()
{
    LocalHttpServer server;
    LocalHttpServer::Response silent;
    silent.mode = LocalHttpServer::Mode::Silent;
    server.setDefaultResponse(silent);
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url().toString()), none());
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(logText(), QString());
}

void tst_WebPageScraper::endlessPageIsBounded()
{
    LocalHttpServer server;
    LocalHttpServer::Response endless;
    endless.mode = LocalHttpServer::Mode::Endless;
    endless.chunkDelayMs = 1;
    server.setDefaultResponse(endless);
    // Even the fetch without a time limit ends: the reading stops at the cap.
    QCOMPARE(WebPageScraper().getPageTitle(server.url().toString()), none());
    // getPartialWebPage returns the lines read before the cap stopped the reading.
    const std::optional<QStringList> lines = WebPageScraper().getPartialWebPage(server.url().toString());
    QVERIFY(lines);
    qint64 characters = 0;
    // Each line counts one more for the newline it lost, so the sum bounds what was read; the
    // extra 1 in the check allows for a last line that had no newline.
    for (const QString &line : *lines)
        characters += line.size() + 1;
    QVERIFY(characters <= WebPageScraper::MAX_BYTES + 1);
    QVERIFY(characters > 0);
    // The fetch through the worker ends with none as well.
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url().toString()), none());
}

void tst_WebPageScraper::endlessErrorPageIsBounded()
{
    LocalHttpServer server;
    LocalHttpServer::Response endless;
    endless.mode = LocalHttpServer::Mode::Endless;
    endless.status = "500 Internal Server Error";
    endless.endlessLine = "<title>Error</title>\n";
    endless.chunkDelayMs = 1;
    server.setDefaultResponse(endless);
    // An endless 500 reply whose body repeats a title gives none and logs exactly one line,
    // however long the body runs.
    QCOMPARE(WebPageScraper().getPageTitle(server.url().toString()), none());
    QCOMPARE(logText().count(QLatin1Char('\n')), 1);
}

void tst_WebPageScraper::hugePageWithLateTitle()
{
    LocalHttpServer server;
    // The title comes after 300 KiB of 'a' on a single line, and the fetch gives none.
    QByteArray body(300 * 1024, 'a');
    body += "\n<title>Too late</title>\n";
    server.setDefaultResponse(LocalHttpServer::page(body));
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url().toString()), none());
}

void tst_WebPageScraper::testFetcherStandsInForTheNetwork()
{
    QStringList asked;
    // The function given replaces the fetch in getPageTitleUsingWorker: it records each address
    // and returns "Fake".
    WebPageScraper::setTitleFetcher([&asked](const QString &address) {
        asked << address;
        return OptionalText(QStringLiteral("Fake"));
    });
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(QStringLiteral("https://x.example/")), text("Fake"));
    // An empty function restores the normal fetch for later tests.
    WebPageScraper::setTitleFetcher({});
    // The address reaches the function exactly as it was passed.
    QCOMPARE(asked, QStringList{"https://x.example/"});
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, as no widgets are used.
QTEST_GUILESS_MAIN(tst_WebPageScraper)
#include "tst_WebPageScraper.moc"
