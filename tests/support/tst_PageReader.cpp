/*
 * Drives WebPageScraper and PageReader against a LocalHttpServer that replays hand-written
 * replies, and checks the title obtained and whether a failure is written to the log. init builds
 * a fresh ServicesFixture before every case and data row, and cleanup destroys it. The
 * table-driven replies case covers declared lengths, bodies ended by closing the connection,
 * chunked bodies with extensions and trailers, interim 1xx replies, and the limits on head size
 * and interim count. Separate cases cover following a redirect, the redirect bound, stopping
 * mid-stream and an endless stream of interim replies.
 */
#include "Loc.h"
#include "LocalHttpServer.h"
#include "PageReader.h"
#include "ServicesFixture.h"
#include "WebPageScraper.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using OptionalText = std::optional<QString>;

// The page reader under the title fetch: the replies web servers give
// (chunked bodies, redirects, interim replies, no length at all), and the
// limits it keeps whatever a server sends.
class tst_PageReader : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
    }
    void cleanup() { m_home.reset(); }

    void replies_data();
    void replies();
    void redirectToAnotherPath();
    void redirectLoopEnds();
    void readerStopsAtOnce();
    void endlessInterimReplies();

private:
    // Reads the whole log as UTF-8. A missing or unreadable log counts as empty, which a silent
    // row needs for its count of zero lines.
    QString logText() const
    {
        QFile log(Loc::getLogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Created in init and destroyed in cleanup, around every case.
    std::unique_ptr<ServicesFixture> m_home;
};

namespace {

// The server sends this body as it stands, status line and headers included, so unusual or
// malformed replies can be served exactly as written.
LocalHttpServer::Response raw(const QByteArray &reply)
{
    LocalHttpServer::Response response;
    response.mode = LocalHttpServer::Mode::Raw;
    response.body = reply;
    return response;
}

} // namespace

// Lets the optional title go through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(OptionalText)

void tst_PageReader::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<OptionalText>("title");
    QTest::addColumn<bool>("logged");

    // An empty optional: no title was obtained.
    const OptionalText none;
    // Content-Length 20 covers "<title>Len</title>" (18 bytes) plus CRLF. The text after it lies
    // past the length and must be ignored.
    QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n<title>Len</title>\r\nafter the length")
                            << OptionalText("Len") << false;
    // HTTP/1.0 with no length: the body is whatever arrives before the server closes.
    QTest::newRow("no length, ends with the connection")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>x</p>\n<title>Old</title>\n")
        << OptionalText("Old") << false;
    // Sizes are hex: 7 carries "<title>", 3 (an extension follows the semicolon) "Chu", 5 "nked<"
    // and 7 "/title>". The zero chunk ends the body before a trailer header, so the joined title
    // reads "Chunked".
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           "7\r\n<title>\r\n3;ext=1\r\nChu\r\n"
                                           "5\r\nnked<\r\n7\r\n/title>\r\n0\r\nX-Trailer: y\r\n\r\n")
                             << OptionalText("Chunked") << false;
    // The 100 reply is skipped and the 200 reply after it is read.
    QTest::newRow("interim reply first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n<title>After</title>")
        << OptionalText("After") << false;
    // Bare line feeds end the header lines and the head.
    QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nServer: x\n\n<title>LF</title>")
                                     << OptionalText("LF") << false;
    // A reply with no status line gives no title and one log line.
    QTest::newRow("not HTTP") << QByteArray("<html><title>Raw</title></html>\r\n\r\n") << none << true;
    // A failing status gives no title even though the body holds one.
    QTest::newRow("error status") << QByteArray("HTTP/1.1 503 Busy\r\n\r\n<title>Busy</title>") << none << true;
    // "zz" is not a hex chunk size.
    QTest::newRow("bad chunk size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nx")
                                    << none << true;
    // The connection closes after 20 of the promised 500 bytes. The title already read is still
    // returned and nothing is logged.
    QTest::newRow("closed before the length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<title>Cut</title>\r\n") << OptionalText("Cut")
        << false;
    // The X-Big value alone is MAX_HEAD_BYTES long, so the head passes the limit before the title
    // is reached.
    QTest::newRow("head too large") << QByteArray("HTTP/1.1 200 OK\r\nX-Big: ")
                                           + QByteArray(PageReader::MAX_HEAD_BYTES, 'b')
                                           + QByteArray("\r\n\r\n<title>Big</title>")
                                    << none << true;
    // 204 has no body: no title, yet not a failure, so nothing is logged.
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << none << false;
    // Exactly MAX_INTERIM_REPLIES interim replies before the final one are accepted; the next row
    // sends one more and fails.
    QTest::newRow("interim replies up to the limit")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(PageReader::MAX_INTERIM_REPLIES)
               + QByteArray("HTTP/1.1 200 OK\r\n\r\n<title>Kept</title>")
        << OptionalText("Kept") << false;
    QTest::newRow("interim replies past the limit")
        << QByteArray("HTTP/1.1 103 Early Hints\r\n\r\n").repeated(PageReader::MAX_INTERIM_REPLIES + 1)
               + QByteArray("HTTP/1.1 200 OK\r\n\r\n<title>Late</title>")
        << none << true;
    // Few interim replies, but together larger than one head may be.
    QTest::newRow("interim replies too large together")
        << QByteArray("HTTP/1.1 100 Continue\r\nX-Pad: " + QByteArray(PageReader::MAX_HEAD_BYTES / 3, 'p')
                      + "\r\n\r\n")
                   .repeated(3)
               + QByteArray("HTTP/1.1 200 OK\r\n\r\n<title>Padded</title>")
        << none << true;
}

void tst_PageReader::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(OptionalText, title);
    QFETCH(bool, logged);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.setDefaultResponse(raw(reply));
    // Serves every path with the raw reply. A logged row must add exactly one log line, and any
    // other row none.
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/p")).toString()), title);
    QCOMPARE(logText().count(QLatin1Char('\n')), logged ? 1 : 0);
}

void tst_PageReader::redirectToAnotherPath()
{
    LocalHttpServer server;
    // The relative Location is resolved against the same server and its query is kept, as the
    // recorded request paths show.
    server.setResponse(QStringLiteral("/old"), raw("HTTP/1.1 301 Moved\r\nLocation: /new?x=1\r\n\r\n"));
    server.setResponse(QStringLiteral("/new"), LocalHttpServer::page("<title>Moved here</title>"));
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/old")).toString()),
             OptionalText(QStringLiteral("Moved here")));
    QCOMPARE(server.requestPaths(), (QList<QByteArray>{"/old", "/new?x=1"}));
}

void tst_PageReader::redirectLoopEnds()
{
    LocalHttpServer server;
    server.setDefaultResponse(raw("HTTP/1.1 302 Found\r\nLocation: /again\r\n\r\n"));
    // Every reply redirects again, so the scraper gives up without a title.
    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/again")).toString()),
             OptionalText());
    // The first request plus MAX_REDIRECTS follow-ups are made, and no more.
    QCOMPARE(server.requestCount(), PageReader::MAX_REDIRECTS + 1);
    QVERIFY(logText().contains(QStringLiteral("too many redirects")));
}

void tst_PageReader::readerStopsAtOnce()
{
    LocalHttpServer server;
    LocalHttpServer::Response endless;
    endless.mode = LocalHttpServer::Mode::Endless;
    // An endless body sent in pieces 1 ms apart keeps the connection busy until the client leaves.
    endless.chunkDelayMs = 1;
    server.setDefaultResponse(endless);

    PageReader reader;
    QSignalSpy body(&reader, &PageReader::bodyReceived);
    QSignalSpy finished(&reader, &PageReader::finished);
    reader.start(server.url());
    // Waits for body data, so that stop() acts on a live transfer.
    QTRY_VERIFY(body.count() > 0);
    QCOMPARE(server.openConnections(), 1);
    reader.stop();
    // After stop() the server sees the connection close, and finished is never emitted.
    QTRY_COMPARE(server.openConnections(), 0);
    QCOMPARE(finished.count(), 0);
}

// A server that sends interim replies without end: the reader gives up by
// itself after its bound, without waiting for the caller's time limit.
void tst_PageReader::endlessInterimReplies()
{
    LocalHttpServer server;
    LocalHttpServer::Response interim;
    interim.mode = LocalHttpServer::Mode::Endless;
    interim.status = "100 Continue";
    // The server repeats the interim status line without end, sending a piece every 1 ms.
    interim.endlessLine = "HTTP/1.1 100 Continue\r\n\r\n";
    interim.chunkDelayMs = 1;
    server.setDefaultResponse(interim);

    PageReader reader;
    QSignalSpy body(&reader, &PageReader::bodyReceived);
    QSignalSpy finished(&reader, &PageReader::finished);
    reader.start(server.url());
    // Waits up to 20 s for finished. Its first argument carries a message naming the interim
    // replies.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY2(finished.at(0).at(0).toString().contains(QStringLiteral("interim")),
             qPrintable(finished.at(0).at(0).toString()));
    // No body was seen, since no final reply ever came.
    QCOMPARE(body.count(), 0);
    // One read may go past the bound, never more.
    QVERIFY2(reader.bytesRead() <= PageReader::MAX_HEAD_BYTES + PageReader::READ_CHUNK,
             qPrintable(QString::number(reader.bytesRead())));
    // The reader closes the connection itself after giving up.
    QTRY_COMPARE(server.openConnections(), 0);
}

// Runs on a core application only; no widget is needed.
QTEST_GUILESS_MAIN(tst_PageReader)
#include "tst_PageReader.moc"
