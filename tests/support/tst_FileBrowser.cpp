/*
 * Tests FileBrowser, which hands addresses and files to the desktop through DesktopOpener. Each
 * test gets a fresh ServicesFixture home and a RecordingDesktopOpener that records URLs instead of
 * opening them. While the recorder is alive it stands as DesktopOpener::instance, and it puts back
 * the previous opener when it is destroyed. Failures are checked through the log file, read back
 * by logTexts.
 */
#include "DesktopOpener.h"
#include "FileBrowser.h"
#include "Loc.h"
#include "ServicesFixture.h"

#include <QFile>
#include <QtTest>

#include <memory>

class tst_FileBrowser : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<ServicesFixture>();
        QVERIFY(m_home->isValid());
        m_opener = std::make_unique<RecordingDesktopOpener>();
    }
    // The opener is released before the fixture, the reverse of the order in init, so the opener
    // that was current before it comes back first.
    void cleanup()
    {
        m_opener.reset();
        m_home.reset();
    }

    void handsOverAbsoluteAddresses_data();
    void handsOverAbsoluteAddresses();
    void refusedAddresses_data();
    void refusedAddresses();
    void desktopWithoutBrowseAction();
    void unreadableWebsiteText();
    void filesAsAbsoluteFileAddresses();
    void recorderRestoresPreviousOpener();

private:
    // Gives each log line with everything up to its first ": " removed, so only the message text
    // is compared; a missing log gives an empty list.
    QStringList logTexts() const
    {
        QFile log(Loc::getLogFile());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            texts << line.section(QStringLiteral(": "), 1, -1);
        return texts;
    }

    std::unique_ptr<ServicesFixture> m_home;
    std::unique_ptr<RecordingDesktopOpener> m_opener;
};

void tst_FileBrowser::handsOverAbsoluteAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("web") << "https://www.example.org/page?x=1";
    QTest::newRow("file") << "file:///tmp/some%20file.txt";
    QTest::newRow("mail") << "mailto:someone@example.org";
}

void tst_FileBrowser::handsOverAbsoluteAddresses()
{
    QFETCH(QString, address);
    // Absolute addresses are passed on unchanged; a web page, a file and a mail address are all
    // accepted.
    QVERIFY(FileBrowser::showUriInBrowser(QUrl(address)));
    QCOMPARE(m_opener->urls(), QList<QUrl>{QUrl(address)});
    QVERIFY(FileBrowser::showWebsiteInBrowser(address));
    // showWebsiteInBrowser goes through the same opener, so the second call adds a second URL.
    QCOMPARE(m_opener->urls().size(), 2);
    QCOMPARE(logTexts(), QStringList());
}

void tst_FileBrowser::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("desktopRefuses");
    QTest::newRow("relative") << "some/relative/path" << false;
    QTest::newRow("empty") << "" << false;
    // In this row the address is valid but the opener reports failure, so it is reached once and
    // the call still fails.
    QTest::newRow("desktop fails to open") << "https://www.example.org/" << true;
}

void tst_FileBrowser::refusedAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, desktopRefuses);
    m_opener->setOpenResult(!desktopRefuses);
    QVERIFY(!FileBrowser::showUriInBrowser(QUrl(address)));
    // Relative and empty addresses are refused before the opener is reached.
    QCOMPARE(m_opener->urls().size(), desktopRefuses ? 1 : 0);
    QCOMPARE(logTexts(), QStringList{"Can't display file"});
}

void tst_FileBrowser::desktopWithoutBrowseAction()
{
    // Without a browse action the desktop counts as unsupported, and nothing is handed to the
    // opener.
    m_opener->setBrowseSupported(false);
    QVERIFY(!FileBrowser::isDesktopSupported());
    QVERIFY(!FileBrowser::showUriInBrowser(QUrl(QStringLiteral("https://www.example.org/"))));
    QVERIFY(m_opener->urls().isEmpty());
    QCOMPARE(logTexts(), QStringList{"Can't display file"});
}

void tst_FileBrowser::unreadableWebsiteText()
{
    // A space in the host makes the text fail as an address; it is refused, with one log line.
    QVERIFY(!FileBrowser::showWebsiteInBrowser(QStringLiteral("http://www.exa mple.org/")));
    QVERIFY(m_opener->urls().isEmpty());
    QCOMPARE(logTexts().size(), 1);
}

void tst_FileBrowser::filesAsAbsoluteFileAddresses()
{
    // The name has spaces and a '#'; the file URL must keep the '#' as part of the path, not read
    // it as a fragment.
    QVERIFY(m_home->writeFile(QStringLiteral("a file #1.txt"), "x"));
    QVERIFY(FileBrowser::showFileInBrowser(QStringLiteral("a file #1.txt")));
    QCOMPARE(m_opener->urls().size(), 1);
    const QUrl url = m_opener->urls().first();
    QVERIFY(url.isLocalFile());
    // The relative name is resolved against the fixture's home path.
    QCOMPARE(url.toLocalFile(), m_home->filePath(QStringLiteral("a file #1.txt")));
    QCOMPARE(FileBrowser::getUrlForFile(QStringLiteral("a file #1.txt")), std::optional<QUrl>(url));
}

void tst_FileBrowser::recorderRestoresPreviousOpener()
{
    DesktopOpener *outer = &DesktopOpener::instance();
    QCOMPARE(outer, static_cast<DesktopOpener *>(m_opener.get()));
    {
        RecordingDesktopOpener inner;
        QCOMPARE(&DesktopOpener::instance(), static_cast<DesktopOpener *>(&inner));
        QVERIFY(FileBrowser::showUriInBrowser(QUrl(QStringLiteral("https://inner.example/"))));
        QCOMPARE(inner.urls().size(), 1);
    }
    QCOMPARE(&DesktopOpener::instance(), outer);
    // The inner call went only to the inner recorder.
    QVERIFY(m_opener->urls().isEmpty());
}

QTEST_MAIN(tst_FileBrowser)
#include "tst_FileBrowser.moc"
