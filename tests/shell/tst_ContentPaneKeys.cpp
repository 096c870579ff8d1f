// Keys in the content pane: typing edits the text and the clipboard follows
// it, but Tab and Shift+Tab move the focus on and leave both alone.

#include "BrindlowFixture.h"

#include "Comment.h"
#include "Node_Markable.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include <memory>

// Each test starts through startInPane, which writes a two-node Template, clicks its second node
// and gives the comment widget the focus; the tests expect that selection to put "the content" in
// both the pane and the clipboard, then send keys and check text, clipboard and focus.
class tst_ContentPaneKeys : public QObject
{
    Q_OBJECT

private slots:
    void tabMovesOnAndKeepsTheClipboard_data();
    void tabMovesOnAndKeepsTheClipboard();
    void typingStillCopies();

private:
    // The window on a Template whose second node is selected, and the pane
    // holding the focus.
    std::unique_ptr<Brindlow> startInPane(BrindlowFixture &fixture);
};

// Returns null when the fixture cannot start the window, so callers must check it.
std::unique_ptr<Brindlow> tst_ContentPaneKeys::startInPane(BrindlowFixture &fixture)
{
    fixture.writeTemplate(QStringLiteral("t"), {QStringLiteral("first"), QStringLiteral("second [the content]")});
    std::unique_ptr<Brindlow> w = fixture.startOn(QStringLiteral("t"));
    if (!w)
        return w;
    BrindlowFixture::clickNode(*w, BrindlowFixture::topNode(*w, 1));
    // Set after the click, so the pane, not the tree, ends up holding the focus.
    w->comment()->setFocus(Qt::TabFocusReason);
    return w;
}

void tst_ContentPaneKeys::tabMovesOnAndKeepsTheClipboard_data()
{
    // An empty modifier set stands for plain Tab; ShiftModifier turns the same key into Shift+Tab.
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Tab") << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Tab") << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

void tst_ContentPaneKeys::tabMovesOnAndKeepsTheClipboard()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    BrindlowFixture fixture;
    std::unique_ptr<Brindlow> w = startInPane(fixture);
    QVERIFY(w);
    QTRY_VERIFY(w->comment()->hasFocus());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the content"));

    // Sent to whichever widget has the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the content"));
    QCOMPARE(w->comment()->getText(), QStringLiteral("the content"));
    // The focus must leave the pane yet land on some widget rather than nowhere.
    QVERIFY(!w->comment()->hasFocus());
    QVERIFY(QApplication::focusWidget());
}

void tst_ContentPaneKeys::typingStillCopies()
{
    BrindlowFixture fixture;
    std::unique_ptr<Brindlow> w = startInPane(fixture);
    QVERIFY(w);
    QTRY_VERIFY(w->comment()->hasFocus());
    // Ctrl+End puts the cursor after the last character, so typing "s" turns "the content" into
    // "the contents".
    QTest::keyClick(w->comment(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w->comment(), QStringLiteral("s"));
    QCOMPARE(w->comment()->getText(), QStringLiteral("the contents"));
    // Checked at once, without waiting, so the clipboard must follow the keystroke directly.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the contents"));
}

QTEST_MAIN(tst_ContentPaneKeys)
#include "tst_ContentPaneKeys.moc"
