#include "TemplateViewFixture.h"

#include "CommentSubstituter.h"
#include "LabelHandler.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"

#include <QTest>

// The order of the lines a Template is written in: a node whose text leaves
// a "[" open at its end (text after its closing "]", or a "[" never closed)
// takes the lines after it into itself when the file is read, so it must stay
// the last line. Every command that would write a line after it is refused
// with the reason, and changes nothing; the file always reads back as the
// tree shown.
class tst_NodeOrder : public QObject
{
    Q_OBJECT

private slots:
    // A node whose text has something after its closing "]" reads back as
    // itself only as the last line of the file: Tok2.txt holding "Y: plain"
    // and, last, "Z [<date>] tailZ", with Z shown (its date written in). Move
    // Up of Z would write Z before Y, and Y would read back inside Z's text:
    // refused, told why, nothing changed or saved.
    void moveUpOfATextWithATailIsRefused()
    {
        TemplateViewFixture f;
        const QByteArray bytes = "Y: plain\n\nZ [<date>] tailZ\n";
        QVERIFY(f.load("Tok2", bytes));
        Node_Markable *z = f.view()->getRoot()->childAt(1);
        CommentSubstituter().changeOneNode(z); // as the content pane does
        const QString shown = z->getText();
        QVERIFY(shown.startsWith("Z [") && shown.endsWith("] tailZ") && !shown.contains("<date>"));
        f.view()->setSelectedNode(z);
        const QStringList tree = f.shape();
        ScriptedPrompter prompter;
        f.view()->requestMoveUp();
        QCOMPARE(f.shape(), tree);
        QCOMPARE(f.selectedText(), shown);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 LabelHandler::get("if") + "\n\n" + shown);
        QCOMPARE(f.read("Tok2"), bytes);
        // Any later save still reads back as the tree shown.
        QVERIFY(f.view()->saveCurrentTree());
        QCOMPARE(f.fileShape("Tok2"), f.shape());
    }

    // Moves, adds, pastes and deletions around a node that must stay last:
    // each either keeps it last or is refused, and the file always reads
    // back as the tree shown.
    void aroundATextThatMustStayLast_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("select"); // empty: nothing selected
        QTest::addColumn<QString>("text");   // typed or pasted
        QTest::addColumn<QByteArray>("expected"); // empty: the tree as it was
        QTest::addColumn<bool>("told");

        const QByteArray tok2 = "Y: plain\nZ [d] tailZ\n";
        const QByteArray deep = "A\n B\n  Z [d] t\n";
        QTest::newRow("move up of it") << tok2 << "up" << "Z [d] tailZ" << "" << QByteArray() << true;
        QTest::newRow("move down of the node before it") << tok2 << "down" << "Y: plain" << "" << QByteArray() << true;
        QTest::newRow("move down of it: nothing moves")
            << tok2 << "down" << "Z [d] tailZ" << "" << tok2 << false;
        QTest::newRow("move up of the first node: nothing moves")
            << tok2 << "up" << "Y: plain" << "" << tok2 << false;
        QTest::newRow("indent of it") << tok2 << "indent" << "Z [d] tailZ" << ""
                                      << QByteArray("Y: plain\n Z [d] tailZ\n") << false;
        QTest::newRow("unindent of it") << deep << "unindent" << "Z [d] t" << ""
                                        << QByteArray("A\n B\n Z [d] t\n") << false;
        QTest::newRow("unindent of its parent") << deep << "unindent" << "B" << ""
                                                << QByteArray("A\nB\n Z [d] t\n") << false;
        QTest::newRow("a sibling after it") << tok2 << "sibling" << "Z [d] tailZ" << "N" << QByteArray() << true;
        QTest::newRow("a child of it") << tok2 << "child" << "Z [d] tailZ" << "N" << QByteArray() << true;
        QTest::newRow("a child of its parent") << deep << "child" << "B" << "N" << QByteArray() << true;
        QTest::newRow("a new node, nothing selected") << tok2 << "new" << "" << "N" << QByteArray() << true;
        QTest::newRow("a sibling before it") << tok2 << "sibling" << "Y: plain" << "N"
                                             << QByteArray("Y: plain\nN\nZ [d] tailZ\n") << false;
        QTest::newRow("a child of the node before it") << tok2 << "child" << "Y: plain" << "N"
                                                       << QByteArray("Y: plain\n N\nZ [d] tailZ\n") << false;
        QTest::newRow("a parent of it") << tok2 << "parent" << "Z [d] tailZ" << "N"
                                        << QByteArray("Y: plain\nN\n Z [d] tailZ\n") << false;
        QTest::newRow("delete of the node before it") << tok2 << "delete" << "Y: plain" << ""
                                                      << QByteArray("Z [d] tailZ\n") << false;
        QTest::newRow("delete of it") << tok2 << "delete" << "Z [d] tailZ" << "" << QByteArray("Y: plain\n") << false;
        QTest::newRow("edit of it, closed") << tok2 << "edit" << "Z [d] tailZ" << "Z [d tailZ]"
                                            << QByteArray("Y: plain\nZ [d tailZ]\n") << false;
        QTest::newRow("paste of a line under it") << tok2 << "paste" << "Z [d] tailZ" << "N" << QByteArray() << true;
        QTest::newRow("paste of lines under it") << tok2 << "paste" << "Z [d] tailZ" << "N\nM" << QByteArray() << true;
        QTest::newRow("paste of a block under it") << tok2 << "block" << "Z [d] tailZ" << "N\nM" << QByteArray() << true;
        QTest::newRow("paste at the top level") << tok2 << "paste" << "" << "N" << QByteArray() << true;
        QTest::newRow("paste of lines under the node before it")
            << tok2 << "paste" << "Y: plain" << "N\nM" << QByteArray("Y: plain\n N\n M\nZ [d] tailZ\n") << false;
        QTest::newRow("an added password under it") << tok2 << "handle child" << "Z [d] tailZ" << "Password [x1]"
                                                      << QByteArray() << true;
        QTest::newRow("an open bracket to the end, a sibling after it")
            << QByteArray("A\n Z [x\n") << "sibling" << "A" << "N" << QByteArray() << true;
    }

    void aroundATextThatMustStayLast()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, op);
        QFETCH(QString, select);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QFETCH(bool, told);

        TemplateViewFixture f;
        QVERIFY(f.load("t", file));
        Template *v = f.view();
        if (!select.isEmpty())
            v->setSelectedNode(f.node(select));
        ScriptedPrompter prompter;
        if (op == "paste" || op == "block") {
            Prefs::put("asblock", op == "block" ? "true" : "false");
            v->insertTransferredChildNode(text);
        } else if (op == "handle child") {
            v->handleAddChild(text);
        } else {
            QVERIFY(TemplateViewFixture::request(v, op, text, prompter));
        }

        QCOMPARE(f.shape(), TemplateViewFixture::shapeOfBytes(expected.isEmpty() ? file : expected));
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), told ? 1 : 0);
        if (told) {
            const Node_Markable *open = v->getRoot();
            while (open->childCount() > 0)
                open = open->lastChild();
            QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                     LabelHandler::get("if") + "\n\n" + open->getText());
            // Refused before its dialog: nothing typed in vain.
            QCOMPARE(prompter.count(ScriptedPrompter::Kind::Text), 0);
            QCOMPARE(f.read("t"), file);
        }
        // The file reads back as the tree shown.
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    // The sorted display shows the open node first; a move that moves
    // nothing would save that order.
    void sortedOrderOfATextWithATailIsNotWritten()
    {
        TemplateViewFixture f;
        Prefs::put("wantssort", "true");
        const QByteArray bytes = "a\n\nZ [d] tail\n";
        QVERIFY(f.load("t", bytes));
        QCOMPARE(f.shape(), QStringList({"1:Z [d] tail", "1:a"}));
        f.view()->setSelectedNode(f.node("a"));
        ScriptedPrompter prompter;
        f.view()->requestMoveDown();
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(f.read("t"), bytes);
        Prefs::put("wantssort", "false");
        f.view()->reloadTemplateUsingWorker();
        QCOMPARE(f.shape(), QStringList({"1:a", "1:Z [d] tail"}));
    }
};

QTEST_MAIN(tst_NodeOrder)
#include "tst_NodeOrder.moc"
