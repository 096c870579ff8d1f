#include "BrindlowFixture.h"

#include "Prefs.h"
#include "TemplateEditor.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

// The main window restores its stored bounds, but never larger than the
// screen's available area, and the whole window, frame included, within it.
class tst_WindowBoundsAtStart : public QObject
{
    Q_OBJECT

private slots:
    void storedBounds_data();
    void storedBounds();
    void editorOpensClearOfTheOnTopWindow_data();
    void editorOpensClearOfTheOnTopWindow();
};

namespace {

// The frame this platform draws around a shown window.
QMargins shownFrame()
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

void tst_WindowBoundsAtStart::storedBounds_data()
{
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QMargins frame = shownFrame();
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("huge size") << "0" << "0" << "2147483647" << "2147483647"
                               << QRect(QPoint(0, 0), area.shrunkBy(frame));
    // Moved (and only if need be shrunk) to lie within the screen.
    QTest::newRow("one side too long") << "10" << "20" << "300" << QString::number(area.height() + 500)
                                       << QRect(10, 0, 300, area.height() - frameHeight);
    QTest::newRow("partly off the screen") << "-50" << "-5" << "500" << "300" << QRect(0, 0, 500, 300);
    QTest::newRow("fits") << "50" << "5" << "500" << "300" << QRect(50, 5, 500, 300);
    // The frame's right and bottom edges at the screen's, not the contents'.
    QTest::newRow("saved on a larger screen") << "2500" << "1400" << "500" << "300"
                                              << QRect(area.width() - 500 - frameWidth,
                                                       area.height() - 300 - frameHeight, 500, 300);
    QTest::newRow("bottom edge below the screen")
        << "50" << QString::number(area.height() - 300) << "500" << "300"
        << QRect(50, area.height() - 300 - frameHeight, 500, 300);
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
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->size(), expected.size());
    QTRY_COMPARE(w->pos(), expected.topLeft());
    QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
    // The stored values themselves are kept.
    QCOMPARE(Prefs::get(QStringLiteral("app.width")).value_or(QString()), width);
    QCOMPARE(Prefs::get(QStringLiteral("app.height")).value_or(QString()), height);
}

void tst_WindowBoundsAtStart::editorOpensClearOfTheOnTopWindow_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<QString>("editorY"); // empty: the editor's default place
    QTest::newRow("on top, default place") << true << QString();
    QTest::newRow("on top, stored over the main window") << true << "10";
    QTest::newRow("not on top: where it was put") << false << "10";
}

// With On Top the main window comes back above the editor as soon as it is
// active: the editor opens where it can't cover the editor's title bar and
// tool bar. The editor's default place lies partly under the main window's.
void tst_WindowBoundsAtStart::editorOpensClearOfTheOnTopWindow()
{
    QFETCH(bool, onTop);
    QFETCH(QString, editorY);
    BrindlowFixture fixture;
    fixture.writeTemplate(QStringLiteral("Notes"), BrindlowFixture::notesLines());
    QMap<QString, QString> more{{"brindlowontop", onTop ? "true" : "false"},
                                {"app.x", "0"}, {"app.y", "0"}, {"app.width", "400"}, {"app.height", "250"}};
    if (!editorY.isEmpty()) {
        more.insert(QStringLiteral("editor.x"), QStringLiteral("20"));
        more.insert(QStringLiteral("editor.y"), editorY);
        more.insert(QStringLiteral("editor.width"), QStringLiteral("300"));
        more.insert(QStringLiteral("editor.height"), QStringLiteral("200"));
    }
    std::unique_ptr<Brindlow> w = fixture.startOn(QStringLiteral("Notes"), more);
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect mainFrame = w->frameGeometry();

    w->command("action_EditTemplate")->trigger();
    TemplateEditor *editor = w->templateEditor();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    const QRect editorFrame = editor->frameGeometry();
    QVERIFY(editor->screen()->availableGeometry().contains(editorFrame));
    if (onTop) {
        QVERIFY2(!editorFrame.intersects(mainFrame),
                 qPrintable(QStringLiteral("editor %1,%2 %3x%4 under the main window %5x%6")
                                .arg(editorFrame.x()).arg(editorFrame.y()).arg(editorFrame.width())
                                .arg(editorFrame.height()).arg(mainFrame.width()).arg(mainFrame.height())));
        QVERIFY(editor->width() >= editor->minimumSizeHint().width());
        QVERIFY(editor->height() >= editor->minimumSizeHint().height());
    } else {
        // Without On Top a click brings the editor to the front: it stays put.
        QCOMPARE(editor->pos(), QPoint(20, 10));
    }
    // The user's choice is as set.
    QCOMPARE(w->temporaryWantsOnTop(), onTop);
}

QTEST_MAIN(tst_WindowBoundsAtStart)
#include "tst_WindowBoundsAtStart.moc"
