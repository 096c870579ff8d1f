#include "TemplateViewFixture.h"

#include "LabelHandler.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// The view's open in-place editor, if any.
QLineEdit *openEditor(Template *view)
{
    return view->viewport()->findChild<QLineEdit *>();
}

// The fixture's pane shown and the active window, as the user's clicks need.
bool showActive(TemplateViewFixture &f)
{
    if (!f.show())
        return false;
    QApplication::setActiveWindow(f.pane());
    return QTest::qWaitForWindowActive(f.pane());
}

// A real click on a node's row, on its label.
void clickRow(Template *view, const Node_Markable *node)
{
    const QRect rect = view->visualRect(view->getPathForNode(node));
    const QPoint at(rect.left() + 30, rect.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Three quick presses on a node's row, as the window system reports them:
// the second as a double click, all within the double-click time.
void tripleClickRow(Template *view, const Node_Markable *node)
{
    const QRect rect = view->visualRect(view->getPathForNode(node));
    const QPoint at(rect.left() + 30, rect.center().y());
    static quint64 time = quint64(1) << 32;
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
          QEvent::MouseButtonRelease, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        event.setTimestamp(time += 20);
        QApplication::sendEvent(view->viewport(), &event);
    }
    time += 100000;
}

} // namespace

// The tree's in-place editor: it never changes a node the user did not edit,
// never opens on a text it would cut or flatten, and stores what the user
// typed as the node dialogs do.
class tst_InPlaceEditing : public QObject
{
    Q_OBJECT

private slots:
    // A click on the selected node is a new selection (shown and copied
    // again), never an editor: what is typed next, Delete included, and a
    // click on another row leave the node and the file as they were.
    void secondClickIsANewSelection_data()
    {
        QTest::addColumn<QString>("typed"); // "Delete": the Delete key
        QTest::newRow("ZZ") << "ZZ";
        QTest::newRow("Delete") << "Delete";
    }

    void secondClickIsANewSelection()
    {
        QFETCH(QString, typed);
        const QByteArray bytes("Item 0-0\n\nItem 0-1\n");
        TemplateViewFixture f;
        QVERIFY(f.load("t", bytes));
        QVERIFY(showActive(f));
        Template *v = f.view();
        Node_Markable *item = f.node(QStringLiteral("Item 0-0"));
        Node_Markable *other = f.node(QStringLiteral("Item 0-1"));
        ScriptedPrompter prompter;
        QSignalSpy selected(v, &Tree_Displayable::nodeSelected);

        clickRow(v, item);
        QTest::qWait(QApplication::doubleClickInterval() + 50); // not a double click
        clickRow(v, item);
        // Long enough for an editor that waits out the double-click time.
        QTest::qWait(2 * QApplication::doubleClickInterval());
        const bool opened = openEditor(v);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (typed == QLatin1String("Delete"))
            QTest::keyClick(focus, Qt::Key_Delete);
        else
            QTest::keyClicks(focus, typed);
        clickRow(v, other);
        QTRY_VERIFY(!openEditor(v));
        QCoreApplication::processEvents();

        QCOMPARE(item->getText(), QStringLiteral("Item 0-0"));
        QCOMPARE(v->getSelectedNode(), other);
        QVERIFY(v->saveCurrentTree());
        QCOMPARE(f.read("t"), bytes);
        QVERIFY(!opened);
        // The main window shows and copies every reported selection.
        QCOMPARE(selected.count(), 3);
        QCOMPARE(selected.at(1).at(0).value<Node_Markable *>(), item);
    }

    // A node triple-clicked (the editor opens where it can hold the text)
    // and left by a click on another node: the next save writes the same
    // bytes.
    void reclickedNodeIsLeftAsItWas_data()
    {
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<bool>("opens");
        QTest::newRow("40,000 characters") << QByteArray(40000, 'x') << false;
        QTest::newRow("40,000 characters in brackets")
            << "Big [" + QByteArray(40000, 'y') + "]" << false;
        QTest::newRow("lines") << QByteArray("G [l1\nl2]") << false;
        // Read as one node up to the end of the file; the in-place rule alone
        // would store it as "x [x [a\nb]".
        QTest::newRow("lines, bracket open to the end") << QByteArray("x [a\nb") << false;
        // Hand-edited: no stored form keeps the text after the "]".
        QTest::newRow("text after the bracket") << QByteArray("a [b] c") << true;
        QTest::newRow("short") << QByteArray("Plain: text") << true;
    }

    void reclickedNodeIsLeftAsItWas()
    {
        QFETCH(QByteArray, node);
        QFETCH(bool, opens);
        // As the writer writes it: a blank line between top-level nodes.
        const QByteArray bytes = "A\n\n" + node + "\n";
        TemplateViewFixture f;
        QVERIFY(f.load("t", bytes));
        QVERIFY(showActive(f));
        Template *v = f.view();
        Node_Markable *a = v->getRoot()->childAt(0);
        Node_Markable *n = v->getRoot()->childAt(1);
        QCOMPARE(n->getText(), QString::fromUtf8(node));
        ScriptedPrompter prompter;

        tripleClickRow(v, n);
        QCOMPARE(v->getSelectedNode(), n);
        QLineEdit *editor = openEditor(v);
        const bool opened = editor;
        const QString shown = editor ? editor->text() : QString();
        if (editor) {
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClicks(editor, QStringLiteral("ZZ")); // not confirmed
        }
        clickRow(v, a);
        QTRY_VERIFY(!openEditor(v));
        QCOMPARE(v->getSelectedNode(), a);

        // Two saves. (A node that must stay last is never moved before A.)
        v->requestMoveUp();
        QVERIFY(v->saveCurrentTree());
        QCOMPARE(f.read("t"), bytes);
        QCoreApplication::processEvents();
        QCOMPARE(n->getText(), QString::fromUtf8(node));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
        // The field opens only on a text it holds whole.
        QCOMPARE(opened, opens);
        if (opened)
            QCOMPARE(shown, QString::fromUtf8(node));
    }

    // A node the field can hold, its text typed over and typed back: nothing
    // changes either.
    void textTypedBackChangesNothing()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "A\nx [a] tail\n"));
        QVERIFY(f.show());
        Template *v = f.view();
        Node_Markable *n = v->getRoot()->childAt(1);
        const QModelIndex index = v->getPathForNode(n);
        v->setCurrentIndex(index);
        ScriptedPrompter prompter;
        v->edit(index);
        QLineEdit *editor = openEditor(v);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("zz"));
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!openEditor(v));
        QCoreApplication::processEvents();
        QCOMPARE(n->getText(), QStringLiteral("x [a] tail"));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
    }

    // The same typing gives the same node text in the in-place editor and in
    // Edit Node: the typed text trimmed (as every node text is, and as the
    // file gives it back), in a form that reads back.
    void sameTypingSameText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<bool>("told");      // the user is told it cannot be stored
        QTest::newRow("colon and space at the end") << "x: " << "x:" << false;
        QTest::newRow("colon and space alone") << ": " << ":" << false;
        QTest::newRow("blanks around") << "  Mid  " << "Mid" << false;
        QTest::newRow("colon form") << "a: b" << "a: b" << false;
        QTest::newRow("colon without a space") << "a:b" << "a:b" << false;
        QTest::newRow("empty label") << ": b" << ": b" << false;
        QTest::newRow("empty brackets") << "x []" << "x []" << false;
        QTest::newRow("blanks in brackets") << "a [ b ]" << "a [ b ]" << false;
        QTest::newRow("unclosed bracket") << "B [note" << "B [B [note]" << false;
        QTest::newRow("bracket first") << "[y" << "y [[y]" << false;
        QTest::newRow("tab inside") << "a\tb" << "a b" << false;
        QTest::newRow("text after the bracket") << "a [b] c" << QString() << true;
        QTest::newRow("a bracket alone") << "[" << QString() << true;
        QTest::newRow("blank") << "   " << QString() << false;
    }

    void sameTypingSameText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, told);
        const QString expected = stored.isNull() ? QStringLiteral("C") : stored;

        // In place.
        {
            TemplateViewFixture f;
            QVERIFY(f.load("t", "A\n C\n"));
            QVERIFY(f.show());
            Template *v = f.view();
            v->expandAll();
            Node_Markable *c = f.node(QStringLiteral("C"));
            const QModelIndex index = v->getPathForNode(c);
            v->setSelectedNode(c);
            ScriptedPrompter prompter;
            v->edit(index);
            QLineEdit *editor = openEditor(v);
            QVERIFY(editor);
            editor->selectAll();
            if (typed.contains(QLatin1Char('\t')))
                editor->insert(typed); // Tab moves on in an item view: pasted
            else
                QTest::keyClicks(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
            if (told) {
                // Refused: the editor stays open with the typing; Escape
                // leaves the node as it was.
                QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
                QVERIFY(openEditor(v) == editor);
                QCOMPARE(editor->text(), typed);
                QTest::keyClick(editor, Qt::Key_Escape);
            }
            QTRY_VERIFY(!openEditor(v));
            QCoreApplication::processEvents();
            QCOMPARE(c->getText(), expected);
            QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), told ? 1 : 0);
        }
        // Edit Node.
        {
            TemplateViewFixture f;
            QVERIFY(f.load("t", "A\n C\n"));
            Template *v = f.view();
            Node_Markable *c = f.node(QStringLiteral("C"));
            v->setSelectedNode(c);
            ScriptedPrompter prompter;
            prompter.queueText(typed);
            v->requestEditNode(nullptr);
            QCOMPARE(c->getText(), expected);
            QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), told ? 1 : 0);
        }
    }

    // A refused text stays in the editor for correction: corrected, it is
    // stored.
    void refusedTextCanBeCorrected()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "A\n C\n"));
        QVERIFY(showActive(f));
        Template *v = f.view();
        v->expandAll();
        Node_Markable *c = f.node(QStringLiteral("C"));
        v->setSelectedNode(c);
        ScriptedPrompter prompter;
        v->edit(v->getPathForNode(c));
        QLineEdit *editor = openEditor(v);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("P [x] tail"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 LabelHandler::get(QStringLiteral("ig")) + QStringLiteral("\n\nP [x] tail"));
        QVERIFY(openEditor(v) == editor);
        QCOMPARE(editor->text(), QStringLiteral("P [x] tail"));
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_End);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(editor->text(), QStringLiteral("P [x]"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!openEditor(v));
        QCOMPARE(c->getText(), QStringLiteral("P [x]"));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);

        // Refused again, then left for the tree: it ends without a change.
        v->edit(v->getPathForNode(c));
        editor = openEditor(v);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Q [y] tail"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 2);
        QTRY_VERIFY(editor->hasFocus());
        v->setFocus();
        QTRY_VERIFY(!openEditor(v));
        QCOMPARE(c->getText(), QStringLiteral("P [x]"));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 2);
        QCOMPARE(f.read("t"), QByteArray("A\n P [x]\n"));
    }

    // The editor spans the visible width of the tree from the cell's left
    // edge: the row shows "Log", the field the whole "Log: at 02:58 end".
    void editorSpansTheVisibleTree()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "A\nLog: at 02:58 end\n"));
        f.pane()->resize(400, 300);
        QVERIFY(f.show());
        Template *v = f.view();
        Node_Markable *log = f.node(QStringLiteral("Log: at 02:58 end"));
        const QModelIndex index = v->getPathForNode(log);
        v->setSelectedNode(log);
        ScriptedPrompter prompter;
        v->edit(index);
        QLineEdit *editor = openEditor(v);
        QVERIFY(editor);
        const QRect cell = v->visualRect(index);
        QVERIFY(cell.width() < v->viewport()->width() / 2);
        QCOMPARE(editor->geometry().left(), cell.left());
        QCOMPARE(editor->geometry().right(), v->viewport()->rect().right());
        // The whole text is seen, from its start.
        QVERIFY(editor->fontMetrics().horizontalAdvance(editor->text()) < editor->width() - 8);
        // Typing does not shrink it; a wider tree widens it.
        QTest::keyClicks(editor, QStringLiteral("x"));
        QCOMPARE(editor->geometry().right(), v->viewport()->rect().right());
        f.pane()->resize(600, 300);
        QTRY_COMPARE(editor->geometry().right(), v->viewport()->rect().right());
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // A text typed in place and confirmed is saved as Edit Node saves it:
    // showing another Template and this one again brings it back from the
    // file, in the row and in the file.
    void confirmedEditIsSaved_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    }

    void confirmedEditIsSaved()
    {
        QFETCH(int, key);
        TemplateViewFixture f;
        QVERIFY(f.write("u", "Other\n"));
        QVERIFY(f.load("t", "A\n\nNext: n\n"));
        QVERIFY(showActive(f));
        Template *v = f.view();
        Node_Markable *next = f.node(QStringLiteral("Next: n"));
        v->setSelectedNode(next);
        ScriptedPrompter prompter;
        QSignalSpy edited(v, &Template::nodeEditedInPlace);
        v->edit(v->getPathForNode(next));
        QLineEdit *editor = openEditor(v);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, QStringLiteral("2"));
        QTest::keyClick(editor, Qt::Key(key));
        QTRY_VERIFY(!openEditor(v));
        QCOMPARE(next->getText(), QStringLiteral("Next: n2"));
        QCOMPARE(edited.count(), 1);

        QVERIFY(v->loadTemplateUsingWorker(QStringLiteral("u")));
        QVERIFY(v->loadTemplateUsingWorker(QStringLiteral("t")));
        QCOMPARE(f.shape(), QStringList({"1:A", "1:Next: n2"}));
        QCOMPARE(f.read("t"), QByteArray("A\n\nNext: n2\n"));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
    }

    // An in-place editor left as it was opened (or typed over and typed
    // back), or left without Enter, writes nothing: the file keeps its CR LF
    // and its tab.
    void editorLeftAsOpenedWritesNothing_data()
    {
        QTest::addColumn<QString>("typing"); // typed (taken back before Enter)
        QTest::addColumn<QString>("ending");
        QTest::newRow("Enter") << QString() << "Enter";
        QTest::newRow("typed back, Enter") << QStringLiteral("zz") << "Enter";
        QTest::newRow("typed, Escape") << QStringLiteral("zz") << "Escape";
        QTest::newRow("typed, focus to the tree") << QStringLiteral("zz") << "focus";
        QTest::newRow("typed, a click on another row") << QStringLiteral("zz") << "click";
        QTest::newRow("typed, Tab") << QStringLiteral("zz") << "Tab";
    }

    void editorLeftAsOpenedWritesNothing()
    {
        QFETCH(QString, typing);
        QFETCH(QString, ending);
        const QByteArray bytes("A\r\n\tB: x\r\n");
        TemplateViewFixture f;
        QVERIFY(f.load("t", bytes));
        QVERIFY(f.show());
        Template *v = f.view();
        v->expandAll();
        Node_Markable *b = f.node(QStringLiteral("B: x"));
        v->setSelectedNode(b);
        ScriptedPrompter prompter;
        QSignalSpy edited(v, &Template::nodeEditedInPlace);
        v->edit(v->getPathForNode(b));
        QLineEdit *editor = openEditor(v);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, typing);
        if (ending == QLatin1String("Enter")) {
            for (qsizetype i = 0; i < typing.size(); ++i)
                QTest::keyClick(editor, Qt::Key_Backspace);
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (ending == QLatin1String("Escape")) {
            QTest::keyClick(editor, Qt::Key_Escape);
        } else if (ending == QLatin1String("Tab")) {
            QTest::keyClick(editor, Qt::Key_Tab);
        } else if (ending == QLatin1String("focus")) {
            v->setFocus();
        } else {
            clickRow(v, f.node(QStringLiteral("A")));
        }
        QTRY_VERIFY(!openEditor(v));
        QCoreApplication::processEvents();
        QCOMPARE(b->getText(), QStringLiteral("B: x"));
        QCOMPARE(edited.count(), 0);
        QCOMPARE(f.read("t"), bytes);
    }

    // While the display is sorted no in-place editor opens: its save would
    // write the sorted order into the file.
    void noEditorWhileSorted()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "b\nA\n"));
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("true"));
        QVERIFY(f.view()->loadTreeUsingWorker());
        QVERIFY(f.show());
        Template *v = f.view();
        Node_Markable *a = f.node(QStringLiteral("A"));
        v->setSelectedNode(a);
        v->edit(v->getPathForNode(a));
        QVERIFY(!openEditor(v));
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("false"));
        v->edit(v->getPathForNode(a));
        QVERIFY(openEditor(v));
        QTest::keyClick(openEditor(v), Qt::Key_Escape);
        QCOMPARE(f.read("t"), QByteArray("b\nA\n"));
    }

    // OK on Edit Node without typing leaves the node as it is, though the
    // area shows a tab as a space.
    void untouchedEditNodeChangesNothing()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "A\n C\tD\n"));
        Template *v = f.view();
        Node_Markable *c = f.node(QStringLiteral("C\tD"));
        QVERIFY(c);
        v->setSelectedNode(c);
        ScriptedPrompter prompter;
        prompter.queueText(QStringLiteral("C D"));
        v->requestEditNode(nullptr);
        QCOMPARE(c->getText(), QStringLiteral("C\tD"));
        QVERIFY(v->saveCurrentTree());
        QCOMPARE(f.read("t"), QByteArray("A\n C\tD\n"));
    }
};

QTEST_MAIN(tst_InPlaceEditing)
#include "tst_InPlaceEditing.moc"
