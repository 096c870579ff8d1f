/*
 * Exercises TemplateEditor's session lifecycle against real files in the fixture's folders.
 * Opening takes a byte-for-byte backup, Done writes the edited text and deletes the backup, Cancel
 * writes the backup bytes back, and a close can leave the backup behind. Save questions take
 * answers queued on the ScriptedPrompter, which records each request so tests can count them and
 * read their title, text and parent. Checks read the file through readNow or readPath and the tree
 * through topTexts or TestTrees::shape, so each test sees what the session left on disk and in the
 * view as well as in the editor. Each test gets a fresh fixture with default preferences from
 * init.
 */
#include "EditorFixture.h"

#include "Loc.h"
#include "NodeTreeModel.h"
#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TemplateEditor.h"
#include "TestTrees.h"
#include "TextArea_Editor.h"
#include "TextField_Limited.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <memory>

using Kind = ScriptedPrompter::Kind;

// An editor session's ordinary course: opening with its backup, Done,
// Cancel, Normalize, the save question, the marked line.
class tst_EditorSession : public QObject
{
    Q_OBJECT

private:
    // Owned fixture, rebuilt by init and destroyed by cleanup for each test.
    std::unique_ptr<EditorFixture> m_f;

private slots:
    void init() { m_f = std::make_unique<EditorFixture>(); }
    void cleanup() { m_f.reset(); }

    void startsHiddenWithItsBounds_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QRect>("bounds");
        // Width and x are stored as strings; only the stored row uses them, while y 400 and height
        // 400 hold in every row.
        QTest::newRow("stored") << "700" << "30" << QRect(30, 400, 700, 400);
        // "wide" and " 3", leading space included, both fall back to width 600 and x 0.
        QTest::newRow("unparsable") << "wide" << " 3" << QRect(0, 400, 600, 400);
        QTest::newRow("missing") << QString() << QString() << QRect(0, 400, 600, 400);
    }

    void startsHiddenWithItsBounds()
    {
        QFETCH(QString, width);
        QFETCH(QString, x);
        QFETCH(QRect, bounds);
        // A null string means the preference is left unset, the "missing" row.
        if (!width.isNull())
            Prefs::put(QStringLiteral("editor.width"), width);
        if (!x.isNull())
            Prefs::put(QStringLiteral("editor.x"), x);
        // A separate editor built straight on the view, so its starting bounds come from the
        // preferences just stored.
        TemplateEditor editor(m_f->view());
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.windowTitle(), QStringLiteral("Editor"));
        QCOMPARE(QRect(editor.pos(), editor.size()), bounds);
    }

    // The backup is the file's bytes exactly, whatever line ends, tabs,
    // byte-order mark or trailing blank lines it holds.
    void openTakesByteIdenticalBackup()
    {
        const QByteArray bytes("\xEF\xBB\xBFTop\r\n\tTab\r\n  Two [a\r\nb]\n\xE2\x80\xA8x\n\n\n");
        m_f->write("Mail", bytes);
        // Any leftover backup is removed first, so the backup checked below is this session's.
        QFile::remove(m_f->backupFile("Mail"));
        m_f->open("Mail");
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), bytes);
        // Opening leaves the Template's own bytes as they were.
        QCOMPARE(m_f->readNow("Mail"), bytes);
        QCOMPARE(m_f->editor()->windowTitle(), QStringLiteral("Mail.txt"));
        QCOMPARE(m_f->editor()->getCurrentFile(), std::optional<QString>(m_f->templateFile("Mail")));
        QVERIFY(!m_f->area()->hasChanged());
        QCOMPARE(m_f->area()->document()->blockCount(), 8); // seven lines and the empty one after them
    }

    // An older backup of other bytes may be the copy a crash left: it stays,
    // and this session's backup takes the next name.
    void openKeepsAnOlderBackup()
    {
        m_f->write("Mail", "new\n");
        // Another backup already sits under the first backup name, holding other bytes.
        QVERIFY(m_f->home().writeFile(QStringLiteral("Brindlow/Data/~Mail.txt"), "old backup\n"));
        m_f->open("Mail");
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), QByteArray("old backup\n"));
        // This session's backup gets the name with " (2)" and holds the file's current bytes.
        const QString mine = Loc::getDataFolder() + QStringLiteral("/~Mail (2).txt");
        QCOMPARE(m_f->editor()->getScratchFile(), std::optional<QString>(mine));
        QCOMPARE(m_f->readPath(mine), QByteArray("new\n"));
    }

    void doneWritesTheTextAndRemovesTheBackup()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("A\n B\nC"));
        // The spy is attached before Done, so it counts exactly one sessionEnded.
        QSignalSpy ended(m_f->editor(), &TemplateEditor::sessionEnded);
        QVERIFY(m_f->editor()->requestDone());
        // Done adds a final line break to the typed "A\n B\nC".
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n B\nC\n"));
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
        QVERIFY(!m_f->editor()->isVisible());
        QVERIFY(!m_f->editor()->isSessionOpen());
        QCOMPARE(m_f->editor()->windowTitle(), QStringLiteral("Editor"));
        // After Done the title returns to "Editor" and the area is emptied.
        QCOMPARE(m_f->editor()->getText(), QString());
        QCOMPARE(ended.count(), 1);
        // The tree follows.
        QCOMPARE(m_f->topTexts(), QStringList({"A", "C"}));
        // The bounds reached the settings file.
        QVERIFY(QFileInfo::exists(Loc::getPrefsFile()));
        QCOMPARE(Prefs::get(QStringLiteral("editor.width")), std::optional<QString>(QString::number(m_f->editor()->width())));
        // Done with typing asks nothing.
        QCOMPARE(m_f->prompter().requests().size(), 0);
    }

    // Saving: tabs become one space, carriage returns go, a final line break
    // adds no empty line, line separators stay inside their line.
    void savedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        // Each tab becomes one space, and a final line break is added.
        QTest::newRow("tab") << "a\tb\n\tc" << QByteArray("a b\n c\n");
        QTest::newRow("final line break") << "a\n" << QByteArray("a\n");
        QTest::newRow("trailing empty lines") << "a\n\n\n" << QByteArray("a\n\n\n");
        QTest::newRow("carriage returns") << "x\r\ny\r" << QByteArray("x\ny\n");
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << QByteArray("a\xE2\x80\xA8" "b\n");
        // An emptied area saves an empty file, with no line break added.
        QTest::newRow("empty") << QString() << QByteArray();
        // Done does not normalise: the three-space indent and the two blank lines stay.
        QTest::newRow("not normalised") << "  deep\n\n\ntop" << QByteArray("  deep\n\n\ntop\n");
    }

    void savedText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        m_f->write("Mail", "old\n");
        m_f->open("Mail");
        // Typing nothing would not change the area, so an x is typed and then cleared, leaving an
        // empty, changed text.
        m_f->typeText(text.isEmpty() ? QStringLiteral("x") : text);
        if (text.isEmpty())
            m_f->area()->clear();
        QVERIFY(m_f->editor()->requestDone());
        QCOMPARE(m_f->readNow("Mail"), file);
    }

    void cancelAfterTypingRestoresTheBytes()
    {
        const QByteArray bytes("One\r\n\tTwo\r\n\r\n");
        m_f->write("Mail", bytes);
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("changed"));
        QVERIFY(m_f->editor()->requestCancel());
        // The backup's bytes come back exactly, CR LF and tab included.
        QCOMPARE(m_f->readNow("Mail"), bytes);
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
        QVERIFY(!m_f->editor()->isVisible());
        // The tree is reloaded from the restored file; "\tTwo" is a child, so only One is at the
        // top.
        QCOMPARE(m_f->topTexts(), QStringList({"One"}));
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("changed")); // kept until the next session
    }

    void normalizeThenCancel()
    {
        const QByteArray bytes("before\n");
        m_f->write("Mail", bytes);
        m_f->open("Mail");
        // Set to "true" during the session so the check below shows Normalize storing "false".
        Prefs::put(QStringLiteral("wantssort"), QStringLiteral("true"));
        m_f->typeText(QStringLiteral("Top\n   Child\n\n\n"));
        QVERIFY(m_f->editor()->requestNormalize());
        // Normalize shows the normalised text and writes the typed text, as the file check shows.
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("Top\n Child\n"));
        QCOMPARE(m_f->readNow("Mail"), QByteArray("Top\n   Child\n\n\n"));
        QCOMPARE(Prefs::get(QStringLiteral("wantssort")), std::optional<QString>(QStringLiteral("false")));
        // The tree takes the shape of the typed text: Child one level under Top.
        QCOMPARE(TestTrees::shape(m_f->view()->getRoot()), QStringList({"1:Top", "2:Child"}));
        // After Normalize the area counts as unchanged, and the backup still holds the opening
        // bytes.
        QVERIFY(!m_f->area()->hasChanged());
        QVERIFY(m_f->editor()->isVisible());
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), bytes);

        QVERIFY(m_f->editor()->requestCancel());
        // Cancel restores the backup and reloads the tree from it.
        QCOMPARE(m_f->readNow("Mail"), bytes);
        QCOMPARE(TestTrees::shape(m_f->view()->getRoot()), QStringList({"1:before"}));
    }

    // No question, and no restore: the tree saves made during the session
    // are what the file should hold.
    // The editor followed a save of the tree, then Normalize wrote its
    // typing: Cancel takes back the editor's own write and keeps the tree's.
    void cancelUndoesNormalizeButNotTheTreesSave()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        // Adding B and saving the tree writes "A\n\nB\n" during the session.
        m_f->view()->treeModel()->appendNode(m_f->view()->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("B")));
        m_f->view()->saveTreeUsingWorker();
        // Pulls the saved text into the editor, so the typing below starts from it.
        m_f->editor()->updateEditorIfVisible(m_f->view()->getRoot());
        m_f->typeText(QStringLiteral("x\n   y"));
        QVERIFY(m_f->editor()->requestNormalize());
        // Normalize writes the typed text with a final line break.
        QCOMPARE(m_f->readNow("Mail"), QByteArray("x\n   y\n"));

        QVERIFY(m_f->editor()->requestCancel());
        QVERIFY(!m_f->editor()->isVisible());
        // Cancel goes back to what the tree save wrote, not to the opening "A\n".
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n\nB\n"));
        QCOMPARE(m_f->topTexts(), QStringList({"A", "B"}));
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
    }

    void unchangedSessionEndsWithoutQuestionOrRestore()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->view()->treeModel()->appendNode(m_f->view()->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("B")));
        m_f->view()->saveTreeUsingWorker();
        m_f->editor()->updateEditorIfVisible(m_f->view()->getRoot());
        // The editor took on the tree's save, so its text matches the file and nothing is typed.
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("A\n\nB\n"));

        QSignalSpy ended(m_f->editor(), &TemplateEditor::sessionEnded);
        // With nothing typed the session ends on its own: no YesNo question is recorded and the
        // file keeps the tree's save.
        m_f->editor()->requestSaveOrNotIfVisible();
        QCOMPARE(m_f->prompter().count(Kind::YesNo), 0);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n\nB\n"));
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
    }

    // A letter typed and taken back leaves the text as it was opened: Done
    // writes nothing, and the file keeps its CR LF and its tab.
    void textTakenBackIsUntouched_data()
    {
        QTest::addColumn<int>("takeBack");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // The key travels as an int and is cast back to Qt::Key in the test.
        QTest::newRow("BackSpace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void textTakenBackIsUntouched()
    {
        QFETCH(int, takeBack);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        const QByteArray bytes("A\r\n\tB\r\n");
        m_f->write("Mail", bytes);
        m_f->open("Mail");
        const QString opened = m_f->editor()->getText();
        QVERIFY(m_f->editor()->isUntouched());
        // Ctrl+End puts the caret at the end before the letter is typed.
        QTest::keyClick(m_f->area(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(m_f->area(), QStringLiteral("x"));
        QVERIFY(!m_f->editor()->isUntouched());
        QTest::keyClick(m_f->area(), Qt::Key(takeBack), modifiers);
        QCOMPARE(m_f->editor()->getText(), opened);
        // Getting back the opened text counts as untouched again, whether by Backspace or by
        // Ctrl+Z.
        QVERIFY(m_f->editor()->isUntouched());

        QVERIFY(m_f->editor()->requestDone());
        QVERIFY(!m_f->editor()->isVisible());
        // Done writes nothing, so the CR LF and tab survive; a write would turn the tab into a
        // space and drop the carriage returns.
        QCOMPARE(m_f->readNow("Mail"), bytes);
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
        QCOMPARE(m_f->prompter().requests().size(), 0);
    }

    // A normalised text is not what the file holds: the save question of a
    // switch, and the one before a move, ask for it as for typed text.
    void normalisedTextIsAskedFor_data()
    {
        QTest::addColumn<bool>("beforeMove");
        QTest::newRow("switch of Template") << false;
        QTest::newRow("archive or rename") << true;
    }

    void normalisedTextIsAskedFor()
    {
        QFETCH(bool, beforeMove);
        m_f->write("Mail", "A\n   B\n\n\nC\n");
        m_f->open("Mail");
        // Normalize leaves this text's file as it was but still counts as a change.
        QVERIFY(m_f->editor()->requestNormalize());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n   B\n\n\nC\n"));
        QVERIFY(!m_f->editor()->isUntouched());
        if (beforeMove) {
            // Both paths queue Yes; each asks one YesNoCancel question and saves the normalised
            // text "A\n B\n\nC\n".
            m_f->prompter().queueYesNoCancel(Prompter::Answer::Yes);
            QVERIFY(m_f->editor()->requestSaveOrClose());
            QCOMPARE(m_f->prompter().count(Kind::YesNoCancel), 1);
        } else {
            m_f->prompter().queueYesNoCancel(Prompter::Answer::Yes);
            QVERIFY(m_f->editor()->requestSaveOrNotIfVisible());
            QCOMPARE(m_f->prompter().count(Kind::YesNoCancel), 1);
        }
        QVERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n B\n\nC\n"));
    }

    void saveQuestion_data()
    {
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<QByteArray>("file");
        // Yes writes the typed text with a final line break.
        QTest::newRow("yes saves") << Prompter::Answer::Yes << QByteArray("typed\n");
        // No restores the backup's "A\n".
        QTest::newRow("no restores") << Prompter::Answer::No << QByteArray("A\n");
        // Cancel writes nothing and keeps the session open.
        QTest::newRow("cancel stays") << Prompter::Answer::Cancel << QByteArray("A\n");
    }

    // Asked before the switch it comes from changes anything: Cancel (also
    // Escape and the box's close control) keeps the session and its typing.
    void saveQuestion()
    {
        QFETCH(Prompter::Answer, answer);
        QFETCH(QByteArray, file);
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("typed"));
        m_f->prompter().queueYesNoCancel(answer);
        // Only Cancel keeps the session, and then requestSaveOrNotIfVisible returns false.
        const bool stay = answer == Prompter::Answer::Cancel;
        QCOMPARE(m_f->editor()->requestSaveOrNotIfVisible(), !stay);
        QCOMPARE(m_f->prompter().count(Kind::YesNoCancel), 1);
        const ScriptedPrompter::Request asked = m_f->prompter().last(Kind::YesNoCancel);
        QCOMPARE(asked.title, QStringLiteral("Save Template"));
        // The question names the Template's base name before asking.
        QCOMPARE(asked.text, QStringLiteral("Mail Save changed Template?"));
        // The question box is parented to the editor.
        QCOMPARE(asked.parent.data(), static_cast<QWidget *>(m_f->editor()));
        QCOMPARE(m_f->readNow("Mail"), file);
        QCOMPARE(m_f->editor()->isVisible(), stay);
        QCOMPARE(m_f->editor()->isSessionOpen(), stay);
        // The backup lives exactly as long as the session, so it remains only after Cancel.
        QCOMPARE(QFileInfo::exists(m_f->backupFile("Mail")), stay);
        if (stay)
            QCOMPARE(m_f->editor()->getText(), QStringLiteral("typed"));
    }

    void closingRunsDone()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("closed\n"));
        // Closing the window saves the typing as Done does, with no YesNo question.
        QVERIFY(m_f->editor()->close());
        QVERIFY(!m_f->editor()->isVisible());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("closed\n"));
        QVERIFY(!QFileInfo::exists(m_f->backupFile("Mail")));
        QCOMPARE(m_f->prompter().count(Kind::YesNo), 0);
    }

    void editAgainKeepsTheTypingOfTheOpenSession()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("typing"));
        // Asking to edit again while a session is open keeps the typing, its changed state and the
        // first backup.
        m_f->editor()->requestEditTemplate();
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("typing"));
        QVERIFY(m_f->area()->hasChanged());
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), QByteArray("A\n"));
    }

    // Closing asks about the typing; No lets it go and leaves the backup.
    void closeLeavesTheBackup()
    {
        m_f->write("Mail", "A\n");
        m_f->open("Mail");
        m_f->typeText(QStringLiteral("x"));
        // No answers the question that closing asks.
        m_f->prompter().queueYesNoCancel(Prompter::Answer::No);
        QVERIFY(m_f->editor()->requestClose());
        QCOMPARE(m_f->prompter().count(Kind::YesNoCancel), 1);
        QVERIFY(!m_f->editor()->isVisible());
        QVERIFY(!m_f->editor()->isSessionOpen());
        QCOMPARE(m_f->readPath(m_f->backupFile("Mail")), QByteArray("A\n"));
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
        // Nothing of a closed session is written later.
        QVERIFY(m_f->editor()->requestDone());
        QCOMPARE(m_f->readNow("Mail"), QByteArray("A\n"));
    }

    // An untouched editor follows the view's save by itself; typing of its
    // own is never replaced, and the tree refuses to change meanwhile.
    void treeSaveRefreshesOnlyAnUntouchedText()
    {
        m_f->write("Mail", "A\n B\n");
        m_f->open("Mail");
        // Saving the tree refreshes an untouched editor with no updateEditorIfVisible call.
        m_f->view()->treeModel()->appendNode(m_f->view()->getRoot(), std::make_unique<Node_Markable>(QStringLiteral("C")));
        m_f->view()->saveTreeUsingWorker();
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("A\n B\n\nC\n"));
        QVERIFY(!m_f->area()->hasChanged());

        m_f->typeText(QStringLiteral("kept typing"));
        // With typing in the editor the view refuses to add a child and reports it through an
        // Information message.
        QVERIFY(!m_f->view()->handleAddChild(QStringLiteral("D")));
        QCOMPARE(m_f->prompter().last(Kind::Information).text, QStringLiteral("Must close editor first"));
        // Neither a reload nor an explicit update replaces the typing.
        m_f->view()->reloadTemplateUsingWorker();
        m_f->editor()->updateEditorIfVisible(m_f->view()->getRoot());
        QCOMPARE(m_f->editor()->getText(), QStringLiteral("kept typing"));
    }

    // The selected node's line is marked; a bracket comment over three lines
    // counts as one node.
    void marksTheSelectedNodesLine_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("line");
        QTest::newRow("first") << "A" << "A";
        // The node's comment spans three lines, but only its first line, " B [x", is marked.
        QTest::newRow("multi-line comment") << "B [x\ny\nz]" << " B [x";
        // C counts as the second node after A's child, though it lies on the fifth line.
        QTest::newRow("after the comment") << "C" << " C";
        QTest::newRow("after a blank line") << "D" << "D";
    }

    void marksTheSelectedNodesLine()
    {
        QFETCH(QString, node);
        QFETCH(QString, line);
        m_f->write("Mail", "A\n B [x\ny\nz]\n C\n\nD\n");
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Mail")));
        // The node is selected before the session opens; opening marks that node's line.
        m_f->view()->setSelectedNode(TestTrees::find(m_f->view()->getRoot(), node));
        QVERIFY(m_f->view()->getSelectedNode());
        m_f->editor()->requestEditTemplate();
        QCOMPARE(m_f->area()->textCursor().selectedText(), line);
        // The field holds one line: line breaks show as spaces.
        QCOMPARE(m_f->editor()->searchField()->text(), QString(node).replace(u'\n', u' '));
    }

    void noSelectionPutsTheCaretAtTheEnd()
    {
        m_f->write("Mail", "A\nB\n");
        m_f->open("Mail");
        QVERIFY(!m_f->area()->textCursor().hasSelection());
        // characterCount includes the final paragraph separator, so one less is the position at
        // the very end.
        QCOMPARE(m_f->area()->textCursor().position(), m_f->area()->document()->characterCount() - 1);
        // With no selected node the search field stays empty.
        QCOMPARE(m_f->editor()->searchField()->text(), QString());
    }

    void helpers()
    {
        // The examples show the count of trailing line-break characters: "\r\n\n" at the end gives
        // 3, and a text ending in "b" gives 0.
        QCOMPARE(TemplateEditor::getBackspaces(QStringLiteral("ab\r\n\n")), 3);
        QCOMPARE(TemplateEditor::getBackspaces(QStringLiteral("a\nb")), 0);
        // The backup name depends on the file's base name only; the folder "/x" plays no part.
        QCOMPARE(TemplateEditor::getScratchFile(QStringLiteral("/x/Mail.txt")), m_f->backupFile("Mail"));
        // isEmpty holds for no text at all and for text of whitespace alone.
        QVERIFY(TemplateEditor::isEmpty(std::nullopt));
        QVERIFY(TemplateEditor::isEmpty(QStringLiteral(" \t\n")));
        QVERIFY(!TemplateEditor::isEmpty(QStringLiteral(" a ")));
    }

    // A 100k-line Template opens, marks its last node and saves unchanged.
    void largeTemplate()
    {
        QByteArray bytes;
        // Line i is indented i % 40 spaces, so depths cycle from 0 to 39 over the 100000 lines.
        for (int i = 0; i < 100000; ++i)
            bytes += QByteArray(i % 40, ' ') + "n" + QByteArray::number(i) + '\n';
        m_f->write("Big", bytes);
        QVERIFY(m_f->view()->loadTemplateUsingWorker(QStringLiteral("Big")));
        m_f->view()->setSelectedNode(TestTrees::find(m_f->view()->getRoot(), QStringLiteral("n99999")));
        m_f->editor()->requestEditTemplate();
        // 99999 % 40 is 39, so the last line is 39 spaces followed by n99999.
        QCOMPARE(m_f->area()->textCursor().selectedText(), QString(99999 % 40, u' ') + "n99999");
        // Replacing the selection with itself marks an edit but leaves the text the same.
        m_f->area()->insertPlainText(m_f->area()->textCursor().selectedText()); // a change that keeps the text
        QVERIFY(m_f->editor()->requestDone());
        // The file holds no tabs or carriage returns, so saving gives its bytes unchanged.
        QCOMPARE(m_f->readNow("Big"), bytes);
    }
};

// QTEST_MAIN builds the application object and runs each private slot, with init before and
// cleanup after each test.
QTEST_MAIN(tst_EditorSession)
#include "tst_EditorSession.moc"
