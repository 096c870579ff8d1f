#include "WindowBounds.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <climits>

class tst_WindowBounds : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheAvailableArea_data();
    void fitsTheAvailableArea();
    void noScreenLimitsOnlyThePosition();
    void applyGivesTheWindowTheFittedBounds();
    void shortenedLabelFollowsNewTexts_data();
    void shortenedLabelFollowsNewTexts();
};

namespace {

QString plainTip(const QWidget *widget)
{
    return QTextDocumentFragment::fromHtml(widget->toolTip()).toPlainText().simplified();
}

} // namespace

void tst_WindowBounds::fitsTheAvailableArea_data()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("fits as stored") << QPoint(20, 30) << QSize(300, 200) << QRect(20, 30, 300, 200);
    QTest::newRow("off-screen position kept") << QPoint(-50, -5) << QSize(300, 200)
                                              << QRect(-50, -5, 300, 200);
    QTest::newRow("huge size") << QPoint(0, 0) << QSize(INT_MAX, INT_MAX)
                               << QRect(QPoint(0, 0), area.size());
    QTest::newRow("too wide only") << QPoint(10, 10) << QSize(area.width() + 1, 100)
                                   << QRect(10, 10, area.width(), 100);
    QTest::newRow("negative size") << QPoint(0, 0) << QSize(-5, INT_MIN) << QRect(0, 0, 0, 0);
    QTest::newRow("huge position") << QPoint(INT_MAX, INT_MIN) << QSize(INT_MAX, 100)
                                   << QRect(WindowBounds::MAX_POSITION, -WindowBounds::MAX_POSITION,
                                            area.width(), 100);
}

void tst_WindowBounds::fitsTheAvailableArea()
{
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(WindowBounds::fitToScreen(position, size, screen), expected);
    // A window lands on the screen of its position, or on its own screen.
    QWidget window;
    QCOMPARE(WindowBounds::fitToScreen(position, size, &window), expected);
}

void tst_WindowBounds::noScreenLimitsOnlyThePosition()
{
    const QScreen *none = nullptr;
    QCOMPARE(WindowBounds::fitToScreen(QPoint(INT_MIN, 3), QSize(5000, 6000), none),
             QRect(-WindowBounds::MAX_POSITION, 3, 5000, 6000));
    QCOMPARE(WindowBounds::fitToScreen(QPoint(0, 0), QSize(INT_MAX, 1), none).width(),
             WindowBounds::MAX_POSITION);
}

void tst_WindowBounds::applyGivesTheWindowTheFittedBounds()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    WindowBounds::apply(&window, QPoint(40, 50), QSize(INT_MAX, INT_MAX));
    QCOMPARE(window.size(), area.size());
    QCOMPARE(window.pos(), QPoint(40, 50));
    WindowBounds::apply(nullptr, QPoint(), QSize()); // nothing to do, no crash
}

void tst_WindowBounds::shortenedLabelFollowsNewTexts_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("window shown") << true;
    QTest::newRow("window not yet shown") << false;
}

// A status label cut for a long translation: every later text is cut to the
// same bound, and the tool tip holds that text, never an earlier one.
void tst_WindowBounds::shortenedLabelFollowsNewTexts()
{
    QFETCH(bool, shown);
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *label = new QLabel(QStringLiteral("first ") + QString(2000, u'a'), &window);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addWidget(new QLabel(QStringLiteral("short"), &window));
    WindowBounds::apply(&window, QPoint(0, 0), QSize(300, 100));
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    const int bound = label->fontMetrics().horizontalAdvance(label->text());
    QVERIFY(plainTip(label).startsWith(QStringLiteral("first ")));

    const QString second = QStringLiteral("second ") + QString(3000, u'b');
    label->setText(second);
    QTRY_VERIFY(label->text().startsWith(QStringLiteral("second ")) && label->text().endsWith(QChar(0x2026)));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= bound);
    QCOMPARE(plainTip(label), second);
    QVERIFY(window.minimumSizeHint().width() <= room);

    // A text that fits shows whole, with no tool tip of the cut text.
    if (!shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    label->setText(QStringLiteral("Nothing found"));
    QTRY_COMPARE(label->toolTip(), QString());
    QCOMPARE(label->text(), QStringLiteral("Nothing found"));

    // And a long one after it is cut again.
    label->setText(second);
    QTRY_VERIFY(label->text().endsWith(QChar(0x2026)));
    QCOMPARE(plainTip(label), second);
}

QTEST_MAIN(tst_WindowBounds)
#include "tst_WindowBounds.moc"
