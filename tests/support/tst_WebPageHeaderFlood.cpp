#include "LocalHttpServer.h"
#include "ServicesFixture.h"
#include "WebPageScraper.h"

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

QTEST_MAIN(tst_WebPageHeaderFlood)
#include "tst_WebPageHeaderFlood.moc"
