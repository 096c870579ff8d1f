#include "Loc.h"
#include "LocalHttpServer.h"
#include "ServicesFixture.h"
#include "WebPageScraper.h"

#include <QFile>
#include <QtTest>

#include <memory>

// A server that sends header lines without end: the caller's wait ends
// after two seconds, and then the request and its connection are really
// gone, so the next title fetch works.
class tst_WebPageHeaderFlood : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
    }
    void cleanup() { m_home.reset(); }

    void floodEndsWithTheWait();
    void interimFloodEndsByItself();

private:
    std::unique_ptr<ServicesFixture> m_home;
};

void tst_WebPageHeaderFlood::floodEndsWithTheWait()
{
    LocalHttpServer server;
    QVERIFY(server.isListening());
    LocalHttpServer::Response flood;
    flood.mode = LocalHttpServer::Mode::HeaderFlood;
    flood.chunkDelayMs = 1;
    server.setResponse(QStringLiteral("/flood"), flood);
    server.setResponse(QStringLiteral("/page"),
                       LocalHttpServer::page("<html><title>After the flood</title></html>"));

    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/flood")).toString()),
             std::optional<QString>());

    // The client has hung up: the server's connection is closed (and its
    // writing stopped with it).
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 3000);

    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/page")).toString()),
             std::optional<QString>(QStringLiteral("After the flood")));
}

// Interim replies without end: the reader itself gives up (and logs why)
// before the caller's wait ends, and the next fetch works.
void tst_WebPageHeaderFlood::interimFloodEndsByItself()
{
    LocalHttpServer server;
    QVERIFY(server.isListening());
    LocalHttpServer::Response interim;
    interim.mode = LocalHttpServer::Mode::Endless;
    interim.status = "100 Continue";
    interim.endlessLine = "HTTP/1.1 100 Continue\r\n\r\n";
    interim.chunkDelayMs = 1;
    server.setResponse(QStringLiteral("/interim"), interim);
    server.setResponse(QStringLiteral("/page"), LocalHttpServer::page("<title>Next</title>"));

    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/interim")).toString()),
             std::optional<QString>());
    // A failure is logged only when the reader ended before the wait did.
    QFile log(Loc::getLogFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("interim")), qPrintable(logged));
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, 3000);

    QCOMPARE(WebPageScraper().getPageTitleUsingWorker(server.url(QStringLiteral("/page")).toString()),
             std::optional<QString>(QStringLiteral("Next")));
}

QTEST_MAIN(tst_WebPageHeaderFlood)
#include "tst_WebPageHeaderFlood.moc"
