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
    void clearOfTheOnTopWindow_data();
    void clearOfTheOnTopWindow();
    void shownWindowKeepsClearOfTheCover();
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

void tst_WindowBounds::clearOfTheOnTopWindow_data()
{
    QTest::addColumn<QRect>("cover");    // the main window's frame
    QTest::addColumn<QRect>("stored");   // the window's bounds fitted to the screen
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");
    // 1280x800 under openbox, no panel; frame 4 pixels, title 22. The main
    // window's default place (0,0 600x400) and the editor's (0,400 600x400,
    // moved up to 374 to fit the screen: its title bar and tool bar lay under
    // the main window).
    const QRect mainDefault(0, 0, 608, 426);
    QTest::newRow("editor's default: beside the main window, whole")
        << mainDefault << QRect(0, 374, 600, 400) << QSize(300, 150) << QRect(608, 374, 600, 400);
    QTest::newRow("clear already: as it is")
        << mainDefault << QRect(700, 100, 500, 300) << QSize(300, 150) << QRect(700, 100, 500, 300);
    QTest::newRow("main window as wide as the screen: below, shrunk")
        << QRect(0, 0, 1280, 426) << QRect(0, 374, 600, 400) << QSize(300, 150) << QRect(0, 426, 600, 348);
    QTest::newRow("main window on the right: to its left")
        << QRect(680, 0, 600, 800) << QRect(600, 200, 600, 400) << QSize(300, 150) << QRect(72, 200, 600, 400);
    QTest::newRow("below holds less than the minimum: beside")
        << QRect(0, 0, 900, 700) << QRect(100, 100, 500, 400) << QSize(300, 150) << QRect(900, 100, 372, 400);
    QTest::newRow("no room for the minimum anywhere: as it is")
        << QRect(0, 0, 1200, 750) << QRect(100, 100, 500, 400) << QSize(300, 150) << QRect(100, 100, 500, 400);
}

// A window opening beside the on-top main window lies clear of it, frame
// counted, so that the main window can't cover its title bar and tool bar.
void tst_WindowBounds::clearOfTheOnTopWindow()
{
    QFETCH(QRect, cover);
    QFETCH(QRect, stored);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    const QRect screen(0, 0, 1280, 800);
    const QMargins frame(4, 22, 4, 4);
    const QRect placed = WindowBounds::clearOf(screen, cover, stored.topLeft(), stored.size(), frame, minimum);
    QCOMPARE(placed, expected);
    const QRect framed(placed.topLeft(), placed.size().grownBy(frame));
    QVERIFY(screen.contains(framed));
    if (placed != stored)
        QVERIFY(!framed.intersects(cover));
}

// Each showing places the window clear of a shown window that covers while
// it wants to, and leaves it where it was put when that one doesn't.
void tst_WindowBounds::shownWindowKeepsClearOfTheCover()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    bool onTop = true;
    QWidget main;
    WindowBounds::coversWhenOnTop(&main, [&onTop] { return onTop; });
    main.setGeometry(area.left(), area.top(), area.width() / 2, area.height() / 2);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    QWidget window;
    WindowBounds::keepWithinScreenOnShow(&window);
    window.resize(area.width() / 3, area.height() / 3);
    window.move(area.topLeft() + QPoint(10, 10));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!window.frameGeometry().intersects(main.frameGeometry()));
    QVERIFY(area.contains(window.frameGeometry()));

    window.hide();
    onTop = false;
    window.move(area.topLeft() + QPoint(10, 10));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.pos(), area.topLeft() + QPoint(10, 10));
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
