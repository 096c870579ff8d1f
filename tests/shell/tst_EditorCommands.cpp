// The editor window as the main window drives it: Edit Template opens it on
// the current Template with its backup, an untouched editor follows every
// change of the tree, a change of the tree is refused while the editor holds
// typing, the focus rule finishes it, a switch of Template asks it, sorted
// display is refused while it is open, and removing a Template asks about
// its typing. Closing the main window and failed saves: tst_EditorEndings.

#include "EditorCommandsFixture.h"

#include "Button_Tiny.h"
#include "Comment.h"
#include "ListSaverUTF8.h"
#include "Node_Markable.h"
#include "Normalizer.h"
#include "PasswordGenerator.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TextArea_Editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QFocusEvent>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;

class tst_EditorCommands : public QObject, protected EditorCommandsFixture
{
    Q_OBJECT

private slots:
    void init() { setUpEditor(); }
    void cleanup() { tearDownEditor(); }

    void editTemplateOpensEditorWithBackup();
    void editTemplateSwitchesOnTopOff();
    void editTemplateGuards_data();
    void editTemplateGuards();
    void nodeCommandRefreshesEditor_data();
    void nodeCommandRefreshesEditor();
    void treeChangeKeepsEditorTyping_data();
    void treeChangeKeepsEditorTyping();
    void untouchedEditorFollowsPasteAndDrop_data();
    void untouchedEditorFollowsPasteAndDrop();
    void focusOnTreeOrListFinishesEditor_data();
    void focusOnTreeOrListFinishesEditor();
    void untouchedEditorEndsWithoutWriting_data();
    void untouchedEditorEndsWithoutWriting();
    void activationLeavesReopenedEditorOpen_data();
    void activationLeavesReopenedEditorOpen();
    void templateSwitchAsksEditor_data();
    void templateSwitchAsksEditor();
    void sortRefusedWhileEditorOpen();
    void deletedTemplateAsksAboutEditorTyping();
    void deletingAnotherTemplateAsksAboutAFailedSave();
};

// ---- opening ------------------------------------------------------------------

void tst_EditorCommands::editTemplateOpensEditorWithBackup()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 1));
    QCOMPARE(w->comment()->getText(), QStringLiteral("last"));

    QVERIFY(openEditor(*w));
    TemplateEditor *editor = w->templateEditor();
    QVERIFY(editor->isWindow());
    QVERIFY(w->isTemplateEditorVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("t.txt"));
    QCOMPARE(editorText(*w), QString::fromUtf8(T_BYTES));
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/~t.txt")), T_BYTES);
    // The selected node's line is marked, the content pane emptied.
    QCOMPARE(editor->getTextArea()->textCursor().selectedText(), QStringLiteral("Zulu: last"));
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(f().prompter().requests().size(), 0);
}

void tst_EditorCommands::editTemplateSwitchesOnTopOff()
{
    std::unique_ptr<Brindlow> w = startWithTemplate({{QStringLiteral("brindlowontop"), QStringLiteral("true")}});
    QVERIFY(w);
    QVERIFY(w->isOnTop());
    QVERIFY(openEditor(*w));
    QVERIFY(!w->isOnTop());
    QVERIFY(!w->command(QStringLiteral("action_WantsOnTop"))->isChecked());
    QVERIFY(w->temporaryWantsOnTop());
}

void tst_EditorCommands::editTemplateGuards_data()
{
    QTest::addColumn<bool>("noTemplate");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("message");

    QTest::newRow("no Template selected") << true << false << "Select a Template first";
    QTest::newRow("sorted display") << false << true << "Tree must be unsorted";
}

void tst_EditorCommands::editTemplateGuards()
{
    QFETCH(bool, noTemplate);
    QFETCH(bool, sorted);
    QFETCH(QString, message);

    std::unique_ptr<Brindlow> w = startWithTemplate(
        {{QStringLiteral("brindlowontop"), QStringLiteral("true")}});
    QVERIFY(w);
    if (noTemplate)
        w->templatesList()->clearSelection();
    if (sorted)
        QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("toggle_WantsSort")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("button_EditTemplate")), Qt::LeftButton);
    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, message);
    QVERIFY(!w->templateEditor()->isVisible());
    QVERIFY(!QFile::exists(backup()));
    // Refused before keep-on-top was touched.
    QVERIFY(w->isOnTop());
}

// ---- node commands --------------------------------------------------------------

void tst_EditorCommands::nodeCommandRefreshesEditor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer"); // the dialog's text; empty: none asked
    QTest::addColumn<QString>("text");   // the editor afterwards
    QTest::addColumn<QString>("marked"); // the selected line afterwards

    QTest::newRow("add child") << "action_AddChild" << "grandchild"
                               << "Alpha\n child one\n  grandchild\n child two\n\nZulu: last\n"
                               << "  grandchild";
    QTest::newRow("move down") << "action_MoveDown" << ""
                               << "Alpha\n child two\n child one\n\nZulu: last\n" << " child one";
    // The siblings after an unindented node become its children.
    QTest::newRow("unindent") << "action_UnindentNode" << ""
                              << "Alpha\n\nchild one\n child two\n\nZulu: last\n" << "child one";
    QTest::newRow("delete") << "action_DeleteNode" << "" << "Alpha\n child two\n\nZulu: last\n"
                            << "Alpha";
}

void tst_EditorCommands::nodeCommandRefreshesEditor()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QString, text);
    QFETCH(QString, marked);

    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    Node_Markable *childOne = f().topNode(*w, 0)->childAt(0);
    w->templateView()->expandTree();
    f().clickNode(*w, childOne);
    QVERIFY(openEditor(*w));
    if (!answer.isEmpty())
        f().prompter().queueText(answer);

    // Run from the tree's pop-up menu, which leaves the focus where it is.
    w->command(command)->trigger();

    QVERIFY(w->templateEditor()->isVisible());
    QCOMPARE(editorText(*w), text);
    QTRY_COMPARE(w->templateEditor()->getTextArea()->textCursor().selectedText(), marked);
    TemplateSaveQueue::instance().waitUntilIdle();
    QCOMPARE(QString::fromUtf8(f().templateBytes(QStringLiteral("t"))), text);
    // Done afterwards writes what the tree holds: the refresh was no edit.
    QVERIFY(w->templateEditor()->requestDone());
    QCOMPARE(QString::fromUtf8(f().templateBytes(QStringLiteral("t"))), text);
}


void tst_EditorCommands::treeChangeKeepsEditorTyping_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Delete key") << "delete";
    QTest::newRow("Move Down") << "move down";
    QTest::newRow("paste") << "paste";
    QTest::newRow("drop") << "drop";
    QTest::newRow("in-place edit") << "in place";
}

// Typing in the editor, then back to the main window: a change of the tree
// is refused with the editor's message, and the typing, the file and the
// tree stay as they were until Done writes the typing.
void tst_EditorCommands::treeChangeKeepsEditorTyping()
{
    QFETCH(QString, path);
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    w->templateView()->expandTree();
    f().clickNode(*w, f().topNode(*w, 0)->childAt(0));
    QVERIFY(openEditor(*w));
    typeAtEnd(w->templateEditor(), QStringLiteral("TYPED"));
    QVERIFY(activateMainWindow(*w));

    runTreeChange(f(), *w, path);

    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Must close editor first"));
    QCOMPARE(editorText(*w), QString::fromUtf8(T_BYTES) + QStringLiteral("TYPED"));
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES);
    QCOMPARE(f().topNode(*w, 0)->childCount(), 2);
    QCOMPARE(f().topTexts(*w), QStringList({"Alpha", "Zulu: last"}));
    QVERIFY(w->templateEditor()->requestDone());
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES + "TYPED\n");
}

void tst_EditorCommands::untouchedEditorFollowsPasteAndDrop_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("node");
    QTest::newRow("paste") << "paste" << "Pasted node";
    QTest::newRow("drop") << "drop" << "Dropped node";
}

// An untouched editor shows what a paste or a drop put in the tree, so the
// typing after it and Done keep both.
void tst_EditorCommands::untouchedEditorFollowsPasteAndDrop()
{
    QFETCH(QString, path);
    QFETCH(QString, node);
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    QVERIFY(activateMainWindow(*w));

    runTreeChange(f(), *w, path);
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    QVERIFY2(editorText(*w).contains(node), qPrintable(editorText(*w)));

    typeAtEnd(w->templateEditor(), QStringLiteral("\nTYPED"));
    QVERIFY(w->templateEditor()->requestDone());
    const QString saved = QString::fromUtf8(f().templateBytes(QStringLiteral("t")));
    QVERIFY2(saved.contains(node) && saved.endsWith(QStringLiteral("\nTYPED\n")), qPrintable(saved));
}

// ---- the focus rule --------------------------------------------------------------

void tst_EditorCommands::focusOnTreeOrListFinishesEditor_data()
{
    QTest::addColumn<bool>("onList");
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::newRow("tree") << false << Qt::MouseFocusReason;
    QTest::newRow("Templates list") << true << Qt::MouseFocusReason;
    QTest::newRow("tree, Tab") << false << Qt::TabFocusReason;
    QTest::newRow("Templates list, Backtab") << true << Qt::BacktabFocusReason;
    QTest::newRow("tree, shortcut") << false << Qt::ShortcutFocusReason;
}

void tst_EditorCommands::focusOnTreeOrListFinishesEditor()
{
    QFETCH(bool, onList);
    QFETCH(Qt::FocusReason, reason);

    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    w->textFieldSearch()->setFocus();
    QVERIFY(openEditor(*w));
    typeAtEnd(w->templateEditor(), QStringLiteral("New top"));

    w->activateWindow();
    // The native window counts as active while the editor, its transient
    // child, is: the widget's own state is waited for, so the focus change
    // below is the user's, not a part of the activation.
    QTRY_VERIFY(w->isActiveWindow());
    QVERIFY(w->templateEditor()->isVisible());
    QWidget *target = onList ? static_cast<QWidget *>(w->templatesList())
                             : static_cast<QWidget *>(w->templateView());
    QVERIFY(QApplication::focusWidget() != target);
    target->setFocus(reason);

    // Done: the text is in the file, the backup gone, the tree follows.
    QTRY_VERIFY(!w->templateEditor()->isVisible());
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES + "New top\n");
    QVERIFY(!QFile::exists(backup()));
    QCOMPARE(w->templateView()->getRoot()->childCount(), 3);
    QCOMPARE(f().topNode(*w, 2)->getText(), QStringLiteral("New top"));
    QCOMPARE(f().prompter().requests().size(), 0);
}

void tst_EditorCommands::untouchedEditorEndsWithoutWriting_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Done") << "done";
    QTest::newRow("close control") << "close";
    QTest::newRow("click on a tree node") << "tree";
    QTest::newRow("click on a tree node, one selected before") << "selected, tree";
    QTest::newRow("click in the Templates list") << "list";
    QTest::newRow("Tab into the tree") << "tab";
    QTest::newRow("another Template chosen") << "switch";
}

// Nothing typed, nothing written: however the session ends, the file keeps
// its carriage returns and tabs, the backup goes, and the tree shows the file.
void tst_EditorCommands::untouchedEditorEndsWithoutWriting()
{
    QFETCH(QString, ending);

    const QByteArray bytes = "Alpha\r\n\tchild one\r\n\tchild two\r\n\r\nZulu: last\r\n";
    f().home().writeFile(QStringLiteral("Brindlow/Templates/t.txt"), bytes);
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("Other node")});
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("t"));
    QVERIFY(w);
    const QStringList shown = f().topTexts(*w);
    if (ending.startsWith(QLatin1String("selected, "))) {
        // The editor opens with the node's line marked and its text to find.
        f().clickNode(*w, f().topNode(*w, 0));
        ending = ending.mid(10);
    }
    w->textFieldSearch()->setFocus();
    QVERIFY(openEditor(*w));
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/~t.txt")), bytes);
    QVERIFY(!w->templateEditor()->getTextArea()->hasChanged());

    TemplateEditor *editor = w->templateEditor();
    if (ending == QLatin1String("done")) {
        editor->actionDone()->trigger();
    } else if (ending == QLatin1String("switch")) {
        // Chosen from the search window, which leaves the list's focus alone.
        QVERIFY(w->templatesList()->selectName(QStringLiteral("other")));
    } else if (ending == QLatin1String("close")) {
        QVERIFY(editor->close());
    } else {
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        QVERIFY(editor->isVisible());
        if (ending == QLatin1String("tree")) {
            f().clickNode(*w, f().topNode(*w, 1));
        } else if (ending == QLatin1String("list")) {
            TemplatesList *list = w->templatesList();
            const QModelIndex t = list->model()->index(int(list->names().indexOf(QStringLiteral("t"))), 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(t).center());
        } else {
            w->templateView()->setFocus(Qt::TabFocusReason);
        }
    }
    QTRY_VERIFY(!editor->isVisible());
    TemplateSaveQueue::instance().waitUntilIdle();

    QVERIFY(!editor->isSessionOpen());
    QCOMPARE(f().templateBytes(QStringLiteral("t")), bytes);
    QVERIFY(!QFile::exists(backup()));
    QCOMPARE(f().prompter().requests().size(), 0);
    if (ending == QLatin1String("switch"))
        return;
    QCOMPARE(f().topTexts(*w), shown);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("t")));
}

void tst_EditorCommands::activationLeavesReopenedEditorOpen_data()
{
    QTest::addColumn<bool>("onList");
    QTest::addColumn<QString>("activation");

    for (const bool onList : {false, true}) {
        const char *target = onList ? "Templates list" : "tree";
        QTest::addRow("%s, window activated", target) << onList << "window";
        QTest::addRow("%s, activation focus", target) << onList << "active";
        QTest::addRow("%s, pop-up closed", target) << onList << "popup";
        QTest::addRow("%s, program's focus", target) << onList << "other";
    }
}

// Open, Cancel, open again: the main window's activation that follows (late,
// without a window manager) gives the tree or the list the focus, which is no
// move of the user's. The session stays; only a click into them ends it.
void tst_EditorCommands::activationLeavesReopenedEditorOpen()
{
    QFETCH(bool, onList);
    QFETCH(QString, activation);

    // Line ends and a tab that a save of the editor's text would change.
    const QByteArray bytes = "Alpha\r\n child\tone\r\nZulu\r\n";
    f().home().writeFile(QStringLiteral("Brindlow/Templates/t.txt"), bytes);
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("Other node")});
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("t"));
    QVERIFY(w);
    TemplatesList *list = w->templatesList();
    const QPoint onT = list->visualRect(list->model()->index(list->names().indexOf("t"), 0)).center();
    const auto clickTarget = [&] {
        if (onList)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onT);
        else
            f().clickNode(*w, f().topNode(*w, 1));
    };
    QWidget *target = onList ? static_cast<QWidget *>(list) : static_cast<QWidget *>(w->templateView());
    // The user's click, before any editor is open, leaves the focus there.
    clickTarget();
    QCOMPARE(QApplication::focusWidget(), target);

    QVERIFY(openEditor(*w));
    QTest::mouseClick(w->templateEditor()->buttonCancel(), Qt::LeftButton);
    QVERIFY(!w->templateEditor()->isVisible());
    QApplication::setActiveWindow(w.get());
    QVERIFY(openEditor(*w));
    QCOMPARE(w->focusWidget(), target);

    if (activation == QLatin1String("window")) {
        QApplication::setActiveWindow(w->templateEditor());
        QApplication::setActiveWindow(w.get());
        QTRY_COMPARE(QApplication::focusWidget(), target);
    } else {
        const Qt::FocusReason reason = activation == QLatin1String("active") ? Qt::ActiveWindowFocusReason
                                       : activation == QLatin1String("popup") ? Qt::PopupFocusReason
                                                                             : Qt::OtherFocusReason;
        QFocusEvent focusIn(QEvent::FocusIn, reason);
        QApplication::sendEvent(target, &focusIn);
    }
    QCoreApplication::processEvents();
    TemplateSaveQueue::instance().waitUntilIdle();

    QVERIFY(w->templateEditor()->isVisible());
    QCOMPARE(f().templateBytes(QStringLiteral("t")), bytes);
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/~t.txt")), bytes);
    QCOMPARE(f().prompter().requests().size(), 0);

    // The user's own click into the same place still finishes it as Done,
    // which writes nothing for a text left untouched.
    clickTarget();
    QTRY_VERIFY(!w->templateEditor()->isVisible());
    TemplateSaveQueue::instance().waitUntilIdle();
    QCOMPARE(f().templateBytes(QStringLiteral("t")), bytes);
    QVERIFY(!QFile::exists(backup()));
    QCOMPARE(f().prompter().requests().size(), 0);
}

// ---- switching Template -------------------------------------------------------------

void tst_EditorCommands::templateSwitchAsksEditor_data()
{
    QTest::addColumn<Prompter::Answer>("answer");
    QTest::newRow("Yes saves") << Prompter::Answer::Yes;
    QTest::newRow("No restores") << Prompter::Answer::No;
    QTest::newRow("Cancel stays") << Prompter::Answer::Cancel;
}

void tst_EditorCommands::templateSwitchAsksEditor()
{
    QFETCH(Prompter::Answer, answer);
    const bool yes = answer == Prompter::Answer::Yes;

    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    typeAtEnd(w->templateEditor(), QStringLiteral("New top"));
    f().prompter().queueYesNoCancel(answer);

    // Chosen from the search window, which does not touch the list's focus.
    QVERIFY(w->templatesList()->selectName(QStringLiteral("other")));

    // Asked before the switch loads anything.
    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    QCOMPARE(f().prompter().last(Kind::YesNoCancel).title, QStringLiteral("Save Template"));
    QCOMPARE(f().prompter().last(Kind::YesNoCancel).text, QStringLiteral("t Save changed Template?"));
    if (answer == Prompter::Answer::Cancel) {
        QVERIFY(w->templateEditor()->isVisible());
        QCOMPARE(editorText(*w), QString::fromUtf8(T_BYTES) + QStringLiteral("New top"));
        QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES);
        QVERIFY(QFile::exists(backup()));
        QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("t")));
        QTRY_COMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("t")));
        return;
    }
    QVERIFY(!w->templateEditor()->isVisible());
    // The session ended on the file it was opened on.
    QCOMPARE(f().templateBytes(QStringLiteral("t")), yes ? T_BYTES + "New top\n" : T_BYTES);
    QCOMPARE(f().templateBytes(QStringLiteral("other")), QByteArray("Other node\n"));
    QVERIFY(!QFile::exists(backup()));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("other")));
}

// ---- sorted display, removal, closing -------------------------------------------------

void tst_EditorCommands::sortRefusedWhileEditorOpen()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    auto *toggle = w->findChild<QToolButton *>(QStringLiteral("toggle_WantsSort"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Must close editor first"));
    QVERIFY(!toggle->isChecked());
    QCOMPARE(Prefs::get(QStringLiteral("wantssort")), std::optional<QString>(QStringLiteral("false")));
    QVERIFY(w->templateEditor()->isVisible());

    // With the editor finished, sorting is allowed again.
    QVERIFY(w->templateEditor()->requestDone());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("Alpha"));
}

// Deleting the Template the editor holds typing for asks first; No lets the
// typing go with the file, and no save brings the file back.
void tst_EditorCommands::deletedTemplateAsksAboutEditorTyping()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    typeAtEnd(w->templateEditor(), QStringLiteral("\nunsaved"));
    f().prompter().queueYesNo(true);
    f().prompter().queueYesNoCancel(Prompter::Answer::No);
    w->command(QStringLiteral("action_DeleteTemplate"))->trigger();

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    QCOMPARE(f().prompter().last(Kind::YesNoCancel).text, QStringLiteral("t Save changed Template?"));
    QVERIFY(!w->templateEditor()->isVisible());
    QVERIFY(!QFile::exists(f().templateFile(QStringLiteral("t"))));
    // No save brought the file back; the backup stays in the data folder.
    TemplateSaveQueue::instance().waitUntilIdle();
    QVERIFY(!QFile::exists(f().templateFile(QStringLiteral("t"))));
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/~t.txt")), T_BYTES);
}

// The editor stays on "t" with typing whose save failed while the main window
// moved on to "other". Deleting "other" closes the editor only at the user's
// word: Yes saves the typing into "t" once the disk is whole again.
void tst_EditorCommands::deletingAnotherTemplateAsksAboutAFailedSave()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QVERIFY(openEditor(*w));
    TemplateEditor *editor = w->templateEditor();
    typeAtEnd(editor, QStringLiteral("\nTYPED"));
    TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });
    // A switch asks first, and stops when the save of Yes fails.
    f().prompter().queueYesNoCancel(Prompter::Answer::Yes);
    QVERIFY(w->templatesList()->selectName(QStringLiteral("other")));
    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    QTRY_COMPARE(f().prompter().count(Kind::Information), 1);
    QVERIFY(editor->isSessionOpen());
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("t")));
    // The view moved on by itself.
    QVERIFY(w->templateView()->loadTemplateUsingWorker(QStringLiteral("other")));
    QVERIFY(w->templatesList()->selectName(QStringLiteral("other")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("other")));

    TemplateSaveQueue::instance().setWriter({});
    f().prompter().queueYesNo(true); // delete "other"
    f().prompter().queueYesNoCancel(Prompter::Answer::Yes);
    w->command(QStringLiteral("action_DeleteTemplate"))->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 2);
    QCOMPARE(f().prompter().last(Kind::YesNoCancel).text, QStringLiteral("t Save changed Template?"));
    QVERIFY(!QFile::exists(f().templateFile(QStringLiteral("other"))));
    QVERIFY(!editor->isVisible());
    QCOMPARE(f().templateBytes(QStringLiteral("t")), T_BYTES + "\nTYPED\n");
}

QTEST_MAIN(tst_EditorCommands)
#include "tst_EditorCommands.moc"
