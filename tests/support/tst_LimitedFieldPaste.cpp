/*
 * Tests a length-limited text field, where pasted or dropped text with line breaks arrives as one
 * line. Each test fills the field, inserts a multi-line text by key, method, context menu or drop,
 * and compares text and undo history. The clipboard is cleared after each test so that content
 * cannot carry over.
 */
#include "TextField_Limited.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

// A paste of several lines into a limited field arrives as one line, and
// is one undo step: the field's earlier history stays.
class tst_LimitedFieldPaste : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void pasteIsOneUndoStep_data();
    void pasteIsOneUndoStep();
    void pasteReplacesTheSelection();
    void contextMenuPaste();
    void dropOfLines();
};

void tst_LimitedFieldPaste::pasteIsOneUndoStep_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("pasted");

    // Each line break becomes a space: "ab" plus "c\nd" gives "abc d".
    QTest::newRow("two lines") << 100 << "c\nd" << "abc d";
    QTest::newRow("line break at the end") << 100 << "cd\n" << "abcd ";
    QTest::newRow("one line") << 100 << "cd" << "abcd";
    // The joined text "1 2 3" is cut to fit a limit of 5 after "ab", which leaves "ab1 2".
    QTest::newRow("cut to the limit") << 5 << "1\n2\n3" << "ab1 2";
}

void tst_LimitedFieldPaste::pasteIsOneUndoStep()
{
    QFETCH(int, limit);
    QFETCH(QString, clip);
    QFETCH(QString, pasted);

    TextField_Limited field(limit);
    QTest::keyClicks(&field, "ab");
    QGuiApplication::clipboard()->setText(clip);
    QTest::keySequence(&field, QKeySequence::Paste);
    QCOMPARE(field.text(), pasted);
    // Typing afterwards is a step of its own (a full field takes nothing).
    QTest::keyClicks(&field, "x");
    const QString typed = field.text();
    // A full field ignores the extra key, so then there is no typing step to undo.
    const bool full = pasted.size() >= limit;
    QCOMPARE(typed, full ? pasted : pasted + QLatin1Char('x'));

    if (!full) {
        QTest::keySequence(&field, QKeySequence::Undo);
        QCOMPARE(field.text(), pasted);
    }
    QTest::keySequence(&field, QKeySequence::Undo);
    QCOMPARE(field.text(), QStringLiteral("ab"));
    QTest::keySequence(&field, QKeySequence::Redo);
    QCOMPARE(field.text(), pasted);
    // When the field was full, typed equals pasted, so the second redo is checked against the same
    // text.
    QTest::keySequence(&field, QKeySequence::Redo);
    QCOMPARE(field.text(), typed);
}

void tst_LimitedFieldPaste::pasteReplacesTheSelection()
{
    TextField_Limited field(100);
    QTest::keyClicks(&field, "hello world");
    // Selects "world", characters 6 to 10, which the paste replaces.
    field.setSelection(6, 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("big\nwide"));
    field.pasteText();
    QCOMPARE(field.text(), QStringLiteral("hello big wide"));
    field.undo();
    QCOMPARE(field.text(), QStringLiteral("hello world"));
    field.undo();
    // The typed text is taken back in one further step, leaving the field empty.
    QCOMPARE(field.text(), QString());
}

void tst_LimitedFieldPaste::contextMenuPaste()
{
    TextField_Limited field(100);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(&field, "ab");
    QGuiApplication::clipboard()->setText(QStringLiteral("c\nd"));
    const QPoint at(5, 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, field.mapToGlobal(at));
    QApplication::sendEvent(&field, &request);
    // The menu opens through the event loop, so the test waits until it is the active popup.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // The action is found by its text; if several match, the last one is used.
        if (action->text().contains(QLatin1String("Paste")))
            paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(field.text(), QStringLiteral("abc d"));
    field.undo();
    QCOMPARE(field.text(), QStringLiteral("ab"));
}

void tst_LimitedFieldPaste::dropOfLines()
{
    TextField_Limited field(100);
    QTest::keyClicks(&field, "ab");
    QMimeData data;
    data.setText(QStringLiteral("c\nd"));
    // The drop point lies near the right edge, so the dropped text goes after "ab".
    const QPointF end(field.width() - 2, field.height() / 2);
    // The enter event comes first so that the field takes the drop that follows.
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(field.text(), QStringLiteral("abc d"));
    QVERIFY(field.isUndoAvailable());
    field.undo();
    QCOMPARE(field.text(), QStringLiteral("ab"));
}

QTEST_MAIN(tst_LimitedFieldPaste)
#include "tst_LimitedFieldPaste.moc"
