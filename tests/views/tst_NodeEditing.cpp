/*
 * Tests the Template view's node editing: add, edit, label, delete, move, indent and unindent,
 * each saving the file only when the tree changes. A ScriptedPrompter in scope answers the view's
 * text prompts from queued answers and records every prompt and message, so tests can check
 * titles, initial texts and refusal reasons. Operations go either through request calls, which
 * prompt for text, or straight to handle calls, which take the text and return whether the tree
 * changed. Texts that would not read back as one node are rewritten into a bracket form or refused
 * with a reason from LabelHandler. Most tests end by checking that the file read back has the same
 * shape as the shown tree.
 */
#include "TemplateViewFixture.h"

#include "DialogPrompter.h"
#include "LabelHandler.h"
#include "Loc.h"
#include "ModalStep.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TestTrees.h"
#include "TextArea_Hilighted.h"
#include "Trim.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// A has children B (with child b1) and C; D has child E; F has a colon comment and G a bracket
// comment over two lines.
const QByteArray kTree = "A\n B\n  b1\n C\nD\n E\nF: 555\nG [l1\nl2]\n";

QStringList shapeOf(const QByteArray &bytes)
{
    return TemplateViewFixture::shapeOfBytes(bytes);
}

// Runs the named operation, with answer as the dialog's reply. On failure QVERIFY2 returns from
// this helper only: the test is marked failed, but the caller keeps running.
void request(Template *view, const QString &op, const std::optional<QString> &answer, ScriptedPrompter &prompter)
{
    QVERIFY2(TemplateViewFixture::request(view, op, answer, prompter), qPrintable("unknown operation " + op));
}

} // namespace

// Qt Test suite: each private slot is a test, and a slot ending in _data supplies the rows for its
// namesake.
class tst_NodeEditing : public QObject
{
    Q_OBJECT

private slots:
    void operations_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("select"); // empty: nothing selected
        // An empty optional means the text dialog was cancelled.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QByteArray>("expected"); // empty: the tree as it was
        QTest::addColumn<QString>("selected");    // "-": nothing selected
        // Whether the file's bytes differ from what was loaded.
        QTest::addColumn<bool>("saved");

        // Stands for a cancelled dialog; the delete and move rows, which ask for no text, pass it
        // as well.
        const std::optional<QString> none;
        const auto n = std::optional<QString>(QStringLiteral("N"));
        QTest::newRow("new node, nothing selected: last top-level node")
            << kTree << "new" << "" << n << kTree + "N\n" << "N" << true;
        QTest::newRow("new node: last child of the selection")
            << kTree << "new" << "A" << n << QByteArray("A\n B\n  b1\n C\n N\nD\n E\nF: 555\nG [l1\nl2]\n") << "N" << true;
        // The answer is trimmed before it is stored: "  N  " becomes N.
        QTest::newRow("child of a leaf, blanks trimmed")
            << kTree << "child" << "E" << std::optional<QString>("  N  ")
            << QByteArray("A\n B\n  b1\n C\nD\n E\n  N\nF: 555\nG [l1\nl2]\n") << "N" << true;
        // Three blanks trim to nothing, so nothing is added and the file is not written.
        QTest::newRow("blank answer changes nothing")
            << kTree << "child" << "A" << std::optional<QString>("   ") << QByteArray() << "A" << false;
        QTest::newRow("cancelled dialog changes nothing")
            << kTree << "child" << "A" << none << QByteArray() << "A" << false;
        QTest::newRow("sibling of a last child")
            << kTree << "sibling" << "C" << n << QByteArray("A\n B\n  b1\n C\n N\nD\n E\nF: 555\nG [l1\nl2]\n") << "N" << true;
        // The new sibling goes directly after the selection, ahead of C, not at the end.
        QTest::newRow("sibling directly after the selection")
            << kTree << "sibling" << "B" << n << QByteArray("A\n B\n  b1\n N\n C\nD\n E\nF: 555\nG [l1\nl2]\n") << "N" << true;
        QTest::newRow("sibling, nothing selected: last top-level node")
            << kTree << "sibling" << "" << n << kTree + "N\n" << "N" << true;
        // The new parent takes the selection's place, and A's whole subtree moves one level
        // deeper.
        QTest::newRow("parent of the first top-level node")
            << kTree << "parent" << "A" << n << QByteArray("N\n A\n  B\n   b1\n  C\nD\n E\nF: 555\nG [l1\nl2]\n") << "N" << true;
        QTest::newRow("parent of a last child")
            << kTree << "parent" << "C" << n << QByteArray("A\n B\n  b1\n N\n  C\nD\n E\nF: 555\nG [l1\nl2]\n") << "N" << true;
        QTest::newRow("parent, nothing selected: nothing")
            << kTree << "parent" << "" << n << QByteArray() << "-" << false;
        QTest::newRow("edit trims")
            << kTree << "edit" << "C" << std::optional<QString>("  X  ")
            << QByteArray("A\n B\n  b1\n X\nD\n E\nF: 555\nG [l1\nl2]\n") << "X" << true;
        // " C " trims to C, the node's own text, so nothing changes and nothing is saved.
        QTest::newRow("edit unchanged saves nothing")
            << kTree << "edit" << "C" << std::optional<QString>(" C ") << QByteArray() << "C" << false;
        QTest::newRow("edit to a bracket comment over two lines")
            << kTree << "edit" << "C" << std::optional<QString>("C [one\ntwo]")
            << QByteArray("A\n B\n  b1\n C [one\ntwo]\nD\n E\nF: 555\nG [l1\nl2]\n") << "C [one\ntwo]" << true;
        QTest::newRow("edit, nothing selected: nothing")
            << kTree << "edit" << "" << n << QByteArray() << "-" << false;
        QTest::newRow("label on a node without comment")
            << kTree << "label" << "E" << std::optional<QString>("Home")
            << QByteArray("A\n B\n  b1\n C\nD\n Home: E\nF: 555\nG [l1\nl2]\n") << "Home: E" << true;
        // Only the part before the colon is replaced; the comment 555 stays.
        QTest::newRow("label replaces the label, keeps the comment")
            << kTree << "label" << "F: 555" << std::optional<QString>("Tel")
            << QByteArray("A\n B\n  b1\n C\nD\n E\nTel: 555\nG [l1\nl2]\n") << "Tel: 555" << true;
        QTest::newRow("label on a comment over two lines")
            << kTree << "label" << "G [l1\nl2]" << std::optional<QString>("H")
            << QByteArray("A\n B\n  b1\n C\nD\n E\nF: 555\nH [l1\nl2]\n") << "H [l1\nl2]" << true;
        // Delete selects the node just before the deleted one in tree order, or nothing if there
        // is none. A comes first, so nothing is selected.
        QTest::newRow("delete of the first top-level node selects nothing")
            << kTree << "delete" << "A" << none << QByteArray("D\n E\nF: 555\nG [l1\nl2]\n") << "-" << true;
        // In tree order the node before D is C, the last node of A's subtree; b1 comes earlier,
        // under B.
        QTest::newRow("delete selects the last node of the collapsed previous subtree")
            << kTree << "delete" << "D" << none << QByteArray("A\n B\n  b1\n C\nF: 555\nG [l1\nl2]\n") << "C" << true;
        QTest::newRow("delete of a first child selects its parent")
            << kTree << "delete" << "B" << none << QByteArray("A\n C\nD\n E\nF: 555\nG [l1\nl2]\n") << "A" << true;
        // In tree order the node before C is b1, the last node in B's subtree.
        QTest::newRow("delete after a subtree selects its last node")
            << kTree << "delete" << "C" << none << QByteArray("A\n B\n  b1\nD\n E\nF: 555\nG [l1\nl2]\n") << "b1" << true;
        QTest::newRow("delete, nothing selected: nothing")
            << kTree << "delete" << "" << none << QByteArray() << "-" << false;
        // Moving a first child up leaves the tree as it was, but the file is still written, which
        // drops the extra blank lines.
        QTest::newRow("move up of a first child: saved, reselected")
            << kTree << "up" << "B" << none << kTree << "B" << true;
        QTest::newRow("move down of a last child: saved, reselected")
            << kTree << "down" << "C" << none << kTree << "C" << true;
        QTest::newRow("move up")
            << kTree << "up" << "C" << none << QByteArray("A\n C\n B\n  b1\nD\n E\nF: 555\nG [l1\nl2]\n") << "C" << true;
        // D carries its child E and swaps with A's subtree as a block.
        QTest::newRow("move down of a top-level node with its subtree")
            << kTree << "down" << "A" << none << QByteArray("D\n E\nA\n B\n  b1\n C\nF: 555\nG [l1\nl2]\n") << "A" << true;
        QTest::newRow("move, nothing selected: nothing")
            << kTree << "up" << "" << none << QByteArray() << "-" << false;
        QTest::newRow("indent of a first child: saved, reselected")
            << kTree << "indent" << "B" << none << kTree << "B" << true;
        // C becomes B's last child, after b1.
        QTest::newRow("indent under a sibling with children: its last child")
            << kTree << "indent" << "C" << none << QByteArray("A\n B\n  b1\n  C\nD\n E\nF: 555\nG [l1\nl2]\n") << "C" << true;
        // D becomes A's last child, and its own child E moves down a level with it.
        QTest::newRow("indent of a top-level node")
            << kTree << "indent" << "D" << none << QByteArray("A\n B\n  b1\n C\n D\n  E\nF: 555\nG [l1\nl2]\n") << "D" << true;
        QTest::newRow("unindent of a top-level node: saved, reselected")
            << kTree << "unindent" << "A" << none << kTree << "A" << true;
        // B's own child x follows the siblings it takes in, C and D.
        QTest::newRow("unindent: following siblings become the first children")
            << QByteArray("P\n A\n B\n  x\n C\n D\nQ\n") << "unindent" << "B" << none
            << QByteArray("P\n A\nB\n C\n D\n x\nQ\n") << "B" << true;
        // b1 moves to B's level, directly after B.
        QTest::newRow("unindent of a last child")
            << kTree << "unindent" << "b1" << none << QByteArray("A\n B\n b1\n C\nD\n E\nF: 555\nG [l1\nl2]\n") << "b1" << true;
        QTest::newRow("unindent, nothing selected: nothing")
            << kTree << "unindent" << "" << none << QByteArray() << "-" << false;
    }

    void operations()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, op);
        QFETCH(QString, select);
        QFETCH(std::optional<QString>, answer);
        QFETCH(QByteArray, expected);
        QFETCH(QString, selected);
        QFETCH(bool, saved);

        TemplateViewFixture f;
        // Two blank lines at the end: any save rewrites the file.
        const QByteArray original = file + "\n\n";
        QVERIFY(f.load("t", original));
        // An empty select leaves nothing selected, which the "nothing" rows rely on.
        if (!select.isEmpty()) {
            Node_Markable *node = f.node(select);
            QVERIFY(node);
            f.view()->setSelectedNode(node);
        }
        ScriptedPrompter prompter;
        request(f.view(), op, answer, prompter);

        // An empty expected row means the tree must look as it did when loaded.
        const QStringList want = shapeOf(expected.isEmpty() ? file : expected);
        QCOMPARE(f.shape(), want);
        QCOMPARE(f.selectedText(), selected);
        // Because the loaded file had two trailing blank lines, it only compares equal when no
        // save took place.
        QCOMPARE(f.read("t") != original, saved);
        // Saving and reading back gives the tree shown.
        QCOMPARE(f.fileShape("t"), want);
        // No row in this table is refused, so no message may appear.
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
    }

    // The reasons come from the text table: a translations file replaces
    // them, as it does every other text.
    void refusalsComeFromTheTranslationsFile()
    {
        TemplateViewFixture f;
        // Z has text after its bracket comment, which the move below refuses.
        QVERIFY(f.load("t", "Y: plain\nZ [d] tailZ\n"));
        // Writes translations into the home folder's data directory as key=value lines after a
        // header line.
        QVERIFY(f.home().writeFile(QStringLiteral("Brindlow/Data/Translations.txt"),
                                   "#### header\nif=Bleibt letzte Zeile\nig=Text nach der Klammer\n"));
        // Makes LabelHandler read its table again, so the file just written takes effect.
        LabelHandler::reset();
        QVERIFY(LabelHandler::usesTranslationsFile());
        ScriptedPrompter prompter;
        f.view()->setSelectedNode(f.node("Z [d] tailZ"));
        f.view()->requestMoveUp();
        // The message is the translated reason for key if, a blank line, then the node's text.
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 QStringLiteral("Bleibt letzte Zeile\n\nZ [d] tailZ"));
        f.view()->setSelectedNode(f.node("Y: plain"));
        // The queued answer has text after its bracket, so adding it as a sibling is refused with
        // the translated text for key ig.
        prompter.queueText(QStringLiteral("P [x] tail"));
        f.view()->requestAddSibling(nullptr);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 QStringLiteral("Text nach der Klammer\n\nP [x] tail"));
        // A key the file lacks keeps its built-in text.
        QVERIFY(LabelHandler::get(QStringLiteral("ih")).startsWith(QStringLiteral("This text can't be stored as typed")));
        // Removing the file and resetting again let later tests see the built-in texts.
        QVERIFY(QFile::remove(Loc::getTranslationsFile()));
        LabelHandler::reset();
    }

    // The dialogs: their titles and initial texts.
    void dialogs_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("initial");
        QTest::newRow("child") << "child" << "Add Child" << "";
        QTest::newRow("new") << "new" << "New Node" << "";
        QTest::newRow("sibling") << "sibling" << "Add Sibling" << "";
        QTest::newRow("parent") << "parent" << "Add Parent" << "";
        // Edit opens with the whole node text, including its colon comment.
        QTest::newRow("edit: the whole text") << "edit" << "Edit" << "F: 555";
        // Label opens with only the part before the colon.
        QTest::newRow("label: the label alone") << "label" << "Label" << "F";
    }

    void dialogs()
    {
        QFETCH(QString, op);
        QFETCH(QString, title);
        QFETCH(QString, initial);
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("F: 555"));
        ScriptedPrompter prompter;
        // A cancelled dialog, so the tree must stay as loaded.
        request(f.view(), op, std::nullopt, prompter);
        // Exactly one text prompt per operation.
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Text), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).title, title);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).text, initial);
        QCOMPARE(f.shape(), shapeOf(kTree));
    }

    void labelDialogOfANodeWithoutComment()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("E"));
        ScriptedPrompter prompter;
        request(f.view(), "label", std::nullopt, prompter);
        // A node with no label starts its label dialog empty.
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).text, QString());
    }

    // Texts that would not read back as the same single node are stored in
    // a form that does, or refused with a message.
    void awkwardTexts_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // null: refused
        QTest::addColumn<QString>("reason"); // the key of the refusal's text

        // An unclosed bracket cannot begin a comment, so the part before it names the node and the
        // whole typed text becomes its comment: "Price [USD" is stored as "Price [Price [USD]".
        QTest::newRow("unclosed bracket") << "child" << "Price [USD" << "Price [Price [USD]" << "";
        QTest::newRow("closed bracket") << "child" << "Home [555]" << "Home [555]" << "";
        // A colon comment cannot continue onto later lines, so the colon form is rewritten as a
        // bracket comment.
        QTest::newRow("colon comment over lines") << "child" << "a: b\nc" << "a [b\nc]" << "";
        QTest::newRow("bracket comment over lines") << "sibling" << "Note [first\nsecond]" << "Note [first\nsecond]" << "";
        // The control characters are removed and only "ctl" remains.
        QTest::newRow("control characters dropped") << "child" << "\x01" "ctl\x02" << "ctl" << "";
        // A CR LF pair inside the bracket is stored as a single LF.
        QTest::newRow("CR LF inside brackets") << "edit" << "Note [a\r\nb]" << "Note [a\nb]" << "";
        // Without brackets, the first line names the node and the whole text becomes its comment.
        QTest::newRow("lines without brackets") << "child" << "x\ny" << "x [x\ny]" << "";
        QTest::newRow("an edit over two lines") << "edit" << "first\nsecond" << "first [first\nsecond]" << "";
        // Both rows put a closing bracket where it would end the comment early; they are refused
        // with the text for key ih.
        QTest::newRow("inner line ending in a bracket") << "child" << "x]\ny" << QString() << "ih";
        QTest::newRow("inner line closing the bracket") << "parent" << "a [x]\ny]" << QString() << "ih";
        // A lone high surrogate cannot be written as UTF-8, so the text is refused with the text
        // for key ij.
        QTest::newRow("lone surrogate") << "child" << QString(QChar(0xD800)) + "a" << QString() << "ij";
        QTest::newRow("a stamp with text after it") << "sibling" << "Stamp [<date>] tail text" << QString() << "ig";
        QTest::newRow("an edit with text after the bracket") << "edit" << "P [x] tail" << QString() << "ig";
        // A bracket on its own leaves no name at all, and is refused with the text for key ii.
        QTest::newRow("a bracket alone") << "child" << "[" << QString() << "ii";
        // A character made of a valid surrogate pair is kept as typed, unlike the lone surrogate
        // above.
        QTest::newRow("emoji") << "child" << QString::fromUtf8("\xF0\x9F\x98\x80 smile") << QString::fromUtf8("\xF0\x9F\x98\x80 smile") << "";
    }

    void awkwardTexts()
    {
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, reason);
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        Node_Markable *c = f.node("C");
        f.view()->setSelectedNode(c);
        const QStringList before = f.shape();
        ScriptedPrompter prompter;
        bool changed = false;
        // Any op that is not child, sibling or parent is treated as edit.
        if (op == "child")
            changed = f.view()->handleAddChild(text);
        else if (op == "sibling")
            changed = f.view()->handleAddSibling(text);
        else if (op == "parent")
            changed = f.view()->handleAddParent(text);
        else
            changed = f.view()->handleEditNode(text);

        // The handle calls return true exactly when the text was stored.
        QCOMPARE(changed, !stored.isNull());
        if (stored.isNull()) {
            QCOMPARE(f.shape(), before);
            QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
            // Why, and the text beneath, all its lines: the trouble may be in any.
            QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                     LabelHandler::get(reason) + "\n\n" + Trim::trim(text));
            // The reason is also written to the log.
            QVERIFY(f.logText().contains(LabelHandler::get(reason)));
            // A refusal leaves the file untouched.
            QCOMPARE(f.read("t"), kTree);
            return;
        }
        // The stored form, not the typed text, is what the tree holds and what gets selected.
        QVERIFY(f.node(stored));
        QCOMPARE(f.selectedText(), stored);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
        // The file, read back, gives the same tree that is shown.
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    void labelThatCannotBeKeptIsRefused()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("F: 555"));
        ScriptedPrompter prompter;
        // "a [b" is refused as a label with the text for key ik, and the node stays selected and
        // unchanged.
        QVERIFY(!f.view()->handleAddLabel("a [b"));
        QCOMPARE(f.node("F: 555"), f.view()->getSelectedNode());
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 LabelHandler::get("ik") + "\n\na [b");
        QCOMPARE(f.read("t"), kTree);
    }

    // The label dialog gives a refused label back, as the node dialogs do.
    void refusedLabelIsGivenBack()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        f.view()->setSelectedNode(f.node("F: 555"));
        ScriptedPrompter prompter;
        // A character no UTF-8 file can hold; the dialog's rule keeps it.
        const QString typed = QString(QChar(0xD800)) + "Tel";
        // The first answer is refused; the dialog then reopens with it, and the second answer, a
        // cancel, ends the loop.
        prompter.queueText(typed);
        prompter.queueText(std::nullopt);
        f.view()->requestAddLabel(nullptr);
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                 LabelHandler::get("ij") + "\n\n" + typed);
        // Two text prompts: the first attempt and the reopened dialog.
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Text), 2);
        // The reopened dialog starts from the refused typing, so the user can correct it.
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).text, typed);
        QVERIFY(f.node("F: 555"));
        QCOMPARE(f.read("t"), kTree);
    }

    // The node dialogs, finished from the keyboard: Ctrl with either Enter
    // key is OK, Escape cancels, Return alone makes a line break.
    void keyboardFinishesNodeDialogs_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("lineBreak"); // typed "N", Return, "x" first
        QTest::addColumn<QString>("stored"); // null: cancelled

        const int ctrl = Qt::ControlModifier;
        // Enter on the keypad carries the keypad modifier along with Ctrl.
        const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
        for (const char *op : {"child", "new", "sibling", "parent", "edit"}) {
            const QByteArray name(op);
            QTest::newRow(name + ", Ctrl+Return") << op << int(Qt::Key_Return) << ctrl << false << "N";
            QTest::newRow(name + ", Ctrl+Enter") << op << int(Qt::Key_Enter) << ctrl << false << "N";
            QTest::newRow(name + ", Ctrl+keypad Enter") << op << int(Qt::Key_Enter) << keypad << false << "N";
            QTest::newRow(name + ", Escape") << op << int(Qt::Key_Escape) << 0 << false << QString();
            // With the line break flag, Return alone is typed between "N" and "x" before the final
            // Ctrl+Return; the two lines are stored as "N [N\nx]".
            QTest::newRow(name + ", Return is a line break")
                << op << int(Qt::Key_Return) << ctrl << true << "N [N\nx]";
        }
    }

    void keyboardFinishesNodeDialogs()
    {
        QFETCH(QString, op);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, lineBreak);
        QFETCH(QString, stored);

        // A real DialogPrompter opens actual dialogs, so the keys reach a real text area; the
        // instance is cleared once the request returns.
        DialogPrompter real;
        Prompter::setInstance(&real);
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        QVERIFY(f.show());
        f.view()->setSelectedNode(f.node("C"));
        bool typed = false;
        // The callback runs once the modal dialog shows, and types into it while the request below
        // is blocked.
        ModalStep::whenModal([&](QWidget *modal) {
            auto *area = modal->findChild<TextArea_Hilighted *>();
            QVERIFY(area);
            // Waits for focus, since keys sent too early would not reach the text area.
            QTRY_VERIFY(area->hasFocus());
            area->selectAll(); // Edit opens with the node's text
            QTest::keyClicks(area, "N");
            if (lineBreak) {
                QTest::keyClick(area, Qt::Key_Return);
                QTest::keyClicks(area, "x");
                QCOMPARE(area->getText(), QStringLiteral("N\nx"));
            }
            QTest::keyClick(area, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            typed = true;
        });
        // Returns only after the dialog is closed by the keys typed in the callback.
        QVERIFY(TemplateViewFixture::request(f.view(), op, f.pane()));
        Prompter::setInstance(nullptr);
        // Proves the callback ran and the dialog really appeared.
        QVERIFY(typed);
        if (stored.isNull()) {
            QCOMPARE(f.shape(), shapeOf(kTree));
            QCOMPARE(f.read("t"), kTree);
            return;
        }
        // On failure, prints the tree's shape to help find what was stored.
        QVERIFY2(f.node(stored), qPrintable(f.shape().join(" | ")));
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    void addingWhileSortedIsRefused()
    {
        TemplateViewFixture f;
        // Set before loading, so the view treats the tree as sorted.
        Prefs::put("wantssort", "true");
        QVERIFY(f.load("t", kTree));
        ScriptedPrompter prompter;
        // While the tree is sorted, adds are refused with a message and nothing is saved.
        QVERIFY(!f.view()->handleAddChild("N"));
        QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text, QStringLiteral("Tree must be unsorted"));
        QVERIFY(!f.node("N"));
        QCOMPARE(f.read("t"), kTree);
    }

    // The root and missing nodes are never worked on.
    void rootAndNullAreLeftAlone()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        Template *v = f.view();
        Node_Markable *root = v->getRoot();
        // Every handle call returns false for the root or a null node.
        QVERIFY(!v->handleDeleteNode(root));
        QVERIFY(!v->handleDeleteNode(nullptr));
        QVERIFY(!v->handleMoveUp(root));
        QVERIFY(!v->handleMoveDown(nullptr));
        QVERIFY(!v->handleIndentNode(root));
        QVERIFY(!v->handleUnindentNode(root));
        QVERIFY(!v->handleUnindentNode(nullptr));
        // With no argument the call works on the selection, and nothing is selected.
        QVERIFY(!v->handleMoveUp());
        QVERIFY(!v->handleMoveDown());
        // A node of another tree is not this view's to delete.
        auto other = TestTrees::build({"A"});
        // A node from a tree this view does not show is refused.
        QVERIFY(!v->handleDeleteNode(other->firstChild()));
        // Selecting null or the root must change neither the tree nor the file.
        v->selectAndScrollToNode(nullptr);
        v->selectAndScrollToNode(root);
        QCOMPARE(f.shape(), shapeOf(kTree));
        QCOMPARE(f.read("t"), kTree);
    }

    // Edits keep the expansion of the rest of the tree and report the new
    // node as a selection once.
    void editsKeepExpansionAndSelectOnce()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        QVERIFY(f.show());
        Template *v = f.view();
        // Expanding B also opens its parent A.
        v->expandNode(f.node("B"));
        QVERIFY(v->isExpanded(v->getPathForNode(f.node("A"))));
        v->setSelectedNode(f.node("E"));
        QSignalSpy selected(v, &Tree_Displayable::nodeSelected);
        // N becomes E's child, and D, E's parent, must stay open afterwards.
        QVERIFY(v->handleAddChild("N"));
        // The new node is reported through exactly one selection signal.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<Node_Markable *>(), f.node("N"));
        QVERIFY(v->isExpanded(v->getPathForNode(f.node("B"))));
        QVERIFY(v->isExpanded(v->getPathForNode(f.node("D"))));
        v->setSelectedNode(f.node("C"));
        // After the move up, C is A's first child, so the indent leaves it in place. The unindent
        // then makes C top-level, and B, its following sibling, becomes its child. B stays
        // expanded throughout.
        v->requestMoveUp();
        v->requestIndentNode();
        v->requestUnindentNode();
        QVERIFY(v->isExpanded(v->getPathForNode(f.node("B"))));
        QCOMPARE(f.selectedText(), QStringLiteral("C"));
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    // A node that the view is still to find again after a reload may be
    // deleted meanwhile; the view forgets it.
    void deletingTheNodeToFindAgain()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        Template *v = f.view();
        v->setSelectedNode(f.node("E"));
        ScriptedPrompter prompter; // a failed load may tell the user
        // Unreadable bytes, so the reload fails while E is still waiting to be found again; the
        // write's result is not checked.
        f.write("t", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)); // the reload fails
        v->reloadTemplateUsingWorker();
        // The view still remembers E as the node to find again.
        QCOMPARE(v->foundNode().node, f.node("E"));
        // Deleting D takes its child E with it, and so the remembered node is forgotten.
        QVERIFY(v->handleDeleteNode(f.node("D")));
        QVERIFY(!v->foundNode());
        QCoreApplication::processEvents();
        // After pending events, no match is looked for or found.
        QCOMPARE(v->findMatchingNode(), nullptr);
    }

    // Moves stay proportional to the touched siblings: unindenting the first
    // of many siblings moves them all in one step.
    void unindentBeforeManySiblings()
    {
        QByteArray bytes = "P\n A\n";
        // 20000 siblings follow A under P, all of which the unindent hands over to A.
        for (int i = 0; i < 20000; ++i)
            bytes += " s" + QByteArray::number(i) + '\n';
        TemplateViewFixture f;
        QVERIFY(f.load("t", bytes));
        Node_Markable *a = f.node("A");
        f.view()->setSelectedNode(a);
        f.view()->requestUnindentNode();
        // A now sits at top level, which is level 1.
        QCOMPARE(a->level(), 1);
        QCOMPARE(a->childCount(), 20000);
        QCOMPARE(a->childAt(19999)->getText(), QStringLiteral("s19999"));
        // The last child's index was renumbered along with the move.
        QCOMPARE(a->childAt(19999)->indexInParent(), 19999);
        // P keeps no children once A leaves, because every sibling after A went with it.
        QCOMPARE(f.node("P")->childCount(), 0);
        QCOMPARE(f.fileShape("t"), f.shape());
    }

    // A text that must be stored in another form still shows a label, keeps
    // what the user typed as its content, and is never cut short: the row
    // text, the file and the tree read back from it agree. A text no form
    // keeps whole is refused with a message. The dialogs (Add Child, New
    // Node, Edit) and the in-place editor follow the same rule.
    void typedTextsShowALabel_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // null: refused
        QTest::addColumn<QString>("shown");   // refused: the key of the reason

        QTest::newRow("child, unclosed bracket") << "child" << "Price [USD" << "Price [Price [USD]" << "Price";
        // With nothing before the bracket, the name comes from the text inside it: "[y" becomes "y
        // [[y]".
        QTest::newRow("new, bracket first") << "new" << "[y" << "y [[y]" << "y";
        QTest::newRow("edit, line break") << "edit" << "first\nsecond" << "first [first\nsecond]" << "first";
        QTest::newRow("in place, unclosed bracket") << "inplace" << "Qedit [z" << "Qedit [Qedit [z]" << "Qedit";
        QTest::newRow("in place, bracket first") << "inplace" << "[y" << "y [[y]" << "y";
        QTest::newRow("new, unclosed bracket over lines")
            << "new" << "Price [USD\nEUR" << "Price [Price [USD\nEUR]" << "Price";
        // A colon followed by a line break becomes a bracket comment holding the whole typed text.
        QTest::newRow("child, colon before a line break") << "child" << "a:\nb" << "a [a:\nb]" << "a";
        QTest::newRow("edit, unclosed bracket") << "edit" << "Price [USD" << "Price [Price [USD]" << "Price";
        QTest::newRow("child, closed bracket as typed") << "child" << "Home [555]" << "Home [555]" << "Home";
        QTest::newRow("in place, colon form as typed") << "inplace" << "B2: note" << "B2: note" << "B2";
        // Text after a closing bracket cannot be stored in any form, so these rows are refused
        // with the text for key ig.
        QTest::newRow("child, text after the bracket") << "child" << "a [b] c" << QString() << "ig";
        QTest::newRow("new, colon after the bracket") << "new" << "Phone [home]: 555" << QString() << "ig";
        QTest::newRow("edit, line after the bracket") << "edit" << "a [b]\nc" << QString() << "ig";
        QTest::newRow("in place, text after the bracket") << "inplace" << "a [b] c" << QString() << "ig";
        QTest::newRow("new, a bracket alone") << "new" << "[" << QString() << "ii";
        QTest::newRow("sibling, a stamp with a tail") << "sibling" << "Stamp [<date>] tail text" << QString() << "ig";
        QTest::newRow("edit, a word after the bracket") << "edit" << "P [x] tail" << QString() << "ig";
        QTest::newRow("in place, a stamp with a tail") << "inplace" << "Stamp [<date>] tail text" << QString() << "ig";
        QTest::newRow("in place, a bracket alone") << "inplace" << "[" << QString() << "ii";
    }

    void typedTextsShowALabel()
    {
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, shown);

        TemplateViewFixture f;
        QVERIFY(f.load("t", kTree));
        QVERIFY(f.show());
        Template *v = f.view();
        v->setSelectedNode(f.node("C"));
        const QStringList before = f.shape();
        ScriptedPrompter prompter;
        if (op == "inplace") {
            // Opens the in-place editor on C; indexWidget returns the QLineEdit, and Return
            // commits the typing.
            const QModelIndex index = v->getPathForNode(f.node("C"));
            v->edit(index);
            auto *editor = qobject_cast<QLineEdit *>(v->indexWidget(index));
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            // The commit is handled in a later event, so pending events run before checking.
            QCoreApplication::processEvents();
        } else {
            request(v, op, text, prompter);
        }

        if (stored.isNull()) {
            QCOMPARE(f.shape(), before);
            // Told why, with the text; told once.
            QTRY_COMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
            QCOMPARE(prompter.last(ScriptedPrompter::Kind::Information).text,
                     LabelHandler::get(shown) + "\n\n" + Trim::trim(text));
            // The message states the reason, not a generic save failure.
            QVERIFY(!prompter.last(ScriptedPrompter::Kind::Information).text.contains("Can't save"));
            // The typing is given back for correction.
            if (op == "inplace") {
                auto *editor = qobject_cast<QLineEdit *>(v->indexWidget(v->getPathForNode(f.node("C"))));
                QVERIFY(editor);
                // The editor stays open holding the typed text.
                QCOMPARE(editor->text(), text);
                // Waits a little to show that no second message follows.
                QTest::qWait(50);
                QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 1);
                // Escape cancels the edit and closes the editor.
                QTest::keyClick(editor, Qt::Key_Escape);
                QTRY_VERIFY(!v->indexWidget(v->getPathForNode(f.node("C"))));
            } else {
                // The dialog reopens once, starting from the refused text.
                QCOMPARE(prompter.count(ScriptedPrompter::Kind::Text), 2);
                QCOMPARE(prompter.last(ScriptedPrompter::Kind::Text).text, text);
            }
            // C keeps its original text after the refusal.
            QCOMPARE(f.node("C")->getText(), QStringLiteral("C"));
            QVERIFY(v->saveCurrentTree());
            // Saving after the refusal writes the tree as it was before.
            QCOMPARE(f.fileShape("t"), before);
            return;
        }
        QCOMPARE(prompter.count(ScriptedPrompter::Kind::Information), 0);
        Node_Markable *node = f.node(stored);
        QVERIFY(node);
        // The row shows only the label, not the stored comment.
        QCOMPARE(v->model()->data(v->getPathForNode(node), Qt::DisplayRole).toString(), shown);
        // Saved (an in-place edit waits for the next save) and read back.
        QVERIFY(v->saveCurrentTree());
        QCOMPARE(f.fileShape("t"), f.shape());
        // Loads the file again, and the stored node must still show the same label.
        QVERIFY(v->loadTreeUsingWorker());
        node = f.node(stored);
        QVERIFY(node);
        QCOMPARE(v->model()->data(v->getPathForNode(node), Qt::DisplayRole).toString(), shown);
    }
};

QTEST_MAIN(tst_NodeEditing)
#include "tst_NodeEditing.moc"
