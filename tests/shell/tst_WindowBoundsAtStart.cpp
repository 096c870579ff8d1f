#include "BrindlowFixture.h"

#include "Prefs.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// The main window restores its stored bounds, but never larger than the
// screen's available area.
class tst_WindowBoundsAtStart : public QObject
{
    Q_OBJECT

private slots:
    void storedBounds_data();
    void storedBounds();
};

void tst_WindowBoundsAtStart::storedBounds_data()
{
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("huge size") << "0" << "0" << "2147483647" << "2147483647"
                               << QRect(QPoint(0, 0), area);
    // Moved (and only if need be shrunk) to lie within the screen.
    QTest::newRow("one side too long") << "10" << "20" << "300" << QString::number(area.height() + 500)
                                       << QRect(10, 0, 300, area.height());
    QTest::newRow("partly off the screen") << "-50" << "-5" << "500" << "300" << QRect(0, 0, 500, 300);
    QTest::newRow("fits") << "50" << "5" << "500" << "300" << QRect(50, 5, 500, 300);
    QTest::newRow("saved on a larger screen") << "2500" << "1400" << "500" << "300"
                                              << QRect(area.width() - 500, area.height() - 300, 500, 300);
}

void tst_WindowBoundsAtStart::storedBounds()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QRect, expected);

    BrindlowFixture fixture;
    QMap<QString, QString> settings = BrindlowFixture::defaultSettings();
    settings.insert(QStringLiteral("app.x"), x);
    settings.insert(QStringLiteral("app.y"), y);
    settings.insert(QStringLiteral("app.width"), width);
    settings.insert(QStringLiteral("app.height"), height);
    QDir().mkpath(fixture.templatesFolder());
    fixture.writeSettings(settings);

    std::unique_ptr<Brindlow> w = fixture.start();
    QVERIFY(w);
    QCOMPARE(w->size(), expected.size());
    QCOMPARE(w->pos(), expected.topLeft());
    // The stored values themselves are kept.
    QCOMPARE(Prefs::get(QStringLiteral("app.width")).value_or(QString()), width);
    QCOMPARE(Prefs::get(QStringLiteral("app.height")).value_or(QString()), height);
}

QTEST_MAIN(tst_WindowBoundsAtStart)
#include "tst_WindowBoundsAtStart.moc"
