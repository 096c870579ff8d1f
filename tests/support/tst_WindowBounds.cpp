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
    void framedWindowInsideTheArea_data();
    void framedWindowInsideTheArea();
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
    QTest::newRow("off-screen position moved in") << QPoint(-50, -5) << QSize(300, 200)
                                                  << QRect(area.topLeft(), QSize(300, 200));
    QTest::newRow("below the bottom edge moved up")
        << QPoint(10, area.bottom() - 50) << QSize(300, 200)
        << QRect(10, area.bottom() + 1 - 200, 300, 200);
    QTest::newRow("huge size") << QPoint(0, 0) << QSize(INT_MAX, INT_MAX)
                               << QRect(QPoint(0, 0), area.size());
    QTest::newRow("too wide only") << QPoint(10, 10) << QSize(area.width() + 1, 100)
                                   << QRect(area.left(), 10, area.width(), 100);
    QTest::newRow("negative size") << QPoint(0, 0) << QSize(-5, INT_MIN) << QRect(0, 0, 0, 0);
    QTest::newRow("huge position") << QPoint(INT_MAX, INT_MIN) << QSize(INT_MAX, 100)
                                   << QRect(area.topLeft(), QSize(area.width(), 100));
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
    QCOMPARE(window.pos(), area.topLeft());
    WindowBounds::apply(nullptr, QPoint(), QSize()); // nothing to do, no crash
}

void tst_WindowBounds::framedWindowInsideTheArea_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("expected");
    // 1280x800 with a 30-pixel panel at the top; frame 4 pixels, title 22.
    const QRect screen(0, 30, 1280, 770);
    QTest::newRow("fits as stored") << screen << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
    QTest::newRow("title bar under the panel") << screen << QRect(100, 0, 600, 400)
                                               << QRect(100, 30, 600, 400);
    QTest::newRow("bottom edge with its frame") << screen << QRect(0, 400, 600, 400)
                                                << QRect(0, 800 - 400 - 26, 600, 400);
    QTest::newRow("right edge with its frame") << screen << QRect(1000, 100, 600, 400)
                                               << QRect(1280 - 600 - 8, 100, 600, 400);
    QTest::newRow("saved on a larger screen") << screen << QRect(2500, 1400, 800, 600)
                                              << QRect(1280 - 808, 800 - 626, 800, 600);
    QTest::newRow("larger than the screen: shrunk") << screen << QRect(-20, 10, 1900, 1200)
                                                    << QRect(0, 30, 1272, 770 - 26);
    QTest::newRow("second screen on the right") << QRect(1280, 0, 1024, 768)
                                                << QRect(2000, 500, 600, 400)
                                                << QRect(2304 - 608, 768 - 426, 600, 400);
}

// The whole window, frame included, lies within the available area.
void tst_WindowBounds::framedWindowInsideTheArea()
{
    QFETCH(QRect, available);
    QFETCH(QRect, stored);
    QFETCH(QRect, expected);
    const QMargins frame(4, 22, 4, 4);
    const QRect fitted = WindowBounds::fitInto(available, stored.topLeft(), stored.size(), frame);
    QCOMPARE(fitted, expected);
    QVERIFY(available.contains(QRect(fitted.topLeft(), fitted.size().grownBy(frame))));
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
