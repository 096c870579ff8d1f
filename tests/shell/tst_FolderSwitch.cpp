// Choosing a Templates Folder in either list of the main window, and what a
// switch leaves behind: lists, title, pane, pending saves, an open editor.

#include "FolderCommandsFixture.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TextArea_Editor.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <unistd.h>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

// The cases share the folder-command fixture. `init` and `cleanup` run around each case, so no
// case sees another's folders, settings or queued prompter answers.
class tst_FolderSwitch : public FolderCommandsFixture
{
    Q_OBJECT

private slots:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    // Qt Test runs each case that has a `_data` partner once per row added there, with `QFETCH`
    // reading that row's values.
    void vanishedFolderChosenInList_data();
    void vanishedFolderChosenInList();
    void unusableFolderChosenInList_data();
    void unusableFolderChosenInList();
    void currentFolderVanished();
    void stateAfterSwitch();
    void choosingCurrentFolderChangesNothing();
    void switchWaitsForPendingSaves();
    void switchAsksOpenEditor_data();
    void switchAsksOpenEditor();

};

// ---- choosing in a list ---------------------------------------------------------

void tst_FolderSwitch::vanishedFolderChosenInList_data()
{
    // The `inDialog` column picks which of the two folder lists gets the key press. Both rows
    // expect the same outcome, because a choice in either list reloads both.
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("main window's list") << false;
    QTest::newRow("settings dialog's list") << true;
}

void tst_FolderSwitch::vanishedFolderChosenInList()
{
    QFETCH(bool, inDialog);

    // The window starts on F1 with F1 and F2 listed. Deleting F2 afterwards leaves it listed but
    // gone, so choosing it must fail.
    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2"});
    QVERIFY(w);
    QVERIFY(QDir(path("F2")).removeRecursively());
    Combo_Folders *list = inDialog ? prefsList(*w) : mainList(*w);
    QSignalSpy chosen(list, &Combo_Folders::folderSelected);
    if (inDialog) {
        // The settings dialog must be shown and active before the key press, or the key would not
        // reach the list inside it.
        w->dialogPrefs()->show();
        QVERIFY(QTest::qWaitForWindowActive(w->dialogPrefs()));
    }
    list->setFocus();
    // With F1 selected first, Down moves to F2, the entry after it, and so triggers a choice.
    QTest::keyClick(list, Qt::Key_Down);

    // One message; both lists reloaded without it and showing the current
    // folder again; the loaded Template stays.
    QCOMPARE(f().prompter().count(Kind::Information), 1);
    // The expected message is `CANT_CHANGE`, a space and the chosen path, then a line break and
    // the system's error text.
    QCOMPARE(f().prompter().last(Kind::Information).text,
             CANT_CHANGE + QLatin1Char(' ') + path("F2") + QStringLiteral("\nNo such file or directory"));
    QCOMPARE(mainList(*w)->getComboBoxElements(), QStringList{path("F1")});
    QCOMPARE(prefsList(*w)->getComboBoxElements(), QStringList{path("F1")});
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path("F1")));
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path("F1")));
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F1")));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("f1"));
    // The vanished folder only: the reload selects the current folder silently.
    QCOMPARE(chosen.count(), 1);
    // The vanished line goes at the next save.
    QCOMPARE(foldersFileLines(), (QStringList{path("F1"), path("F2")}));
}

void tst_FolderSwitch::unusableFolderChosenInList_data()
{
    QTest::addColumn<bool>("readOnlyFolder"); // else a plain file of the name
    QTest::newRow("read-only folder") << true;
    QTest::newRow("plain file") << false;
}

void tst_FolderSwitch::unusableFolderChosenInList()
{
    QFETCH(bool, readOnlyFolder);
    if (readOnlyFolder && geteuid() == 0)
        QSKIP("a read-only folder is writable for root");

    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2"});
    QVERIFY(w);
    if (readOnlyFolder) {
        // F2 keeps only read and enter bits for the owner while the key press chooses it. The
        // write bit is given back at once; the checks below depend only on what the failed choice
        // left behind.
        QFile::setPermissions(path("F2"), QFile::ReadOwner | QFile::ExeOwner);
        mainList(*w)->setFocus();
        QTest::keyClick(mainList(*w), Qt::Key_Down);
        QFile::setPermissions(path("F2"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        // Here F2 becomes a plain file of that name, and the choice goes straight to
        // `userSelectedNewFolder` instead of through a list.
        QVERIFY(QDir(path("F2")).removeRecursively());
        QVERIFY(f().home().writeFile("F2", "x\n"));
        w->userSelectedNewFolder(path("F2"));
    }

    // No message and the setting stays; the lists show the current folder,
    // whose Templates are listed again with none selected.
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F1")));
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path("F1")));
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path("F1")));
    // The Template list of F1 is loaded again, which is why no Template is selected any more.
    QCOMPARE(w->templatesList()->names(), QStringList{"f1"});
    QCOMPARE(w->windowTitle(), path("F1"));
}

// The current folder went away on disk and the user picks another vanished
// one: the lists hold what is left, and none of it may look current, or
// choosing it would change nothing.
void tst_FolderSwitch::currentFolderVanished()
{
    // Deleting the current folder F1 and also F3 leaves F2 as the only real folder. End jumps to
    // F3, the last entry.
    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2", "F3"});
    QVERIFY(w);
    QVERIFY(QDir(path("F1")).removeRecursively());
    QVERIFY(QDir(path("F3")).removeRecursively());
    mainList(*w)->setFocus();
    QTest::keyClick(mainList(*w), Qt::Key_End);

    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text,
             CANT_CHANGE + QLatin1Char(' ') + path("F3") + QStringLiteral("\nNo such file or directory"));
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F1")));
    // After the reload each list holds only F2 and selects nothing. The setting still names the
    // deleted F1.
    for (Combo_Folders *list : {mainList(*w), prefsList(*w)}) {
        QCOMPARE(list->getComboBoxElements(), QStringList{path("F2")});
        QCOMPARE(list->getSelectedFolder(), std::nullopt);
    }

    // Choosing the folder that is left switches to it.
    QTest::keyClick(mainList(*w), Qt::Key_Home);
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F2")));
    QCOMPARE(w->templatesList()->names(), QStringList{"f2"});
    QCOMPARE(w->windowTitle(), path("F2"));
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path("F2")));
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path("F2")));
    // Still one message: the switch to F2 told nothing new.
    QCOMPARE(f().prompter().count(Kind::Information), 1);
}

void tst_FolderSwitch::stateAfterSwitch()
{
    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2"});
    QVERIFY(w);
    // Clicking the first top node puts its text on the clipboard. This is state the switch is
    // expected to clear, as checked further down.
    f().clickNode(*w, f().topNode(*w, 0));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("f1 node"));
    // The settings dialog is opened and then the main window is activated again. This way the key
    // press goes to the main list while the dialog is visible, and the dialog's closing by the
    // switch can be checked.
    w->dialogPrefs()->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->dialogPrefs()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    mainList(*w)->setFocus();
    QTest::keyClick(mainList(*w), Qt::Key_Down);

    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F2")));
    QCOMPARE(w->templatesList()->names(), QStringList{"f2"});
    QCOMPARE(w->templatesList()->getSelectedName(), std::nullopt);
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::nullopt);
    QCOMPARE(w->templateView()->getRoot()->childCount(), 0);
    QCOMPARE(w->templateView()->model()->rowCount(), 0);
    QCOMPARE(w->windowTitle(), path("F2"));
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path("F2")));
    QVERIFY(!w->dialogPrefs()->isVisible());
    // No request of any kind: the switch asked nothing and told nothing.
    QCOMPARE(f().prompter().requests().size(), 0);
    // The new folder reaches the file with the closing.
    QVERIFY(w->close());
    QVERIFY(f().settingsLines().contains("folder.templates=" + path("F2")));
}

void tst_FolderSwitch::choosingCurrentFolderChangesNothing()
{
    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2"});
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 0));
    // A trailing slash names the same folder as F1. The selected Template and the clipboard both
    // stay, showing no switch took place.
    w->userSelectedNewFolder(path("F1") + "/");
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("f1"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("f1 node"));
}

void tst_FolderSwitch::switchWaitsForPendingSaves()
{
    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2"});
    QVERIFY(w);
    // A slow disk: the save of the edit below is still on its way when the
    // switch begins.
    TemplateSaveQueue::instance().setWriter([](const QString &file, const QStringList &lines) {
        QThread::msleep(300);
        return TemplateSaveQueue::writeTemplate(file, lines);
    });
    f().clickNode(*w, f().topNode(*w, 0));
    // This queued text answers the prompt that Add Child opens for the new node's text.
    f().prompter().queueText(QStringLiteral("added"));
    w->command("action_AddChild")->trigger();

    w->userSelectedNewFolder(path("F2"));

    // This is read right after the switch returns, with no wait. It shows the child line " added"
    // only if the switch waited for the 300 ms save to finish.
    QCOMPARE(f().home().readFile("F1/f1.txt"), QByteArray("f1 node\n added\n"));
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F2")));
}

void tst_FolderSwitch::switchAsksOpenEditor_data()
{
    // The `typed` column says whether text goes into the editor. `answer` is the queued reply,
    // where none means no question is expected. `file` holds the bytes F1/f1.txt must end with.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<std::optional<bool>>("answer"); // none: no question
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("unchanged") << false << std::optional<bool>() << QByteArray("f1 node\n");
    QTest::newRow("changed, Yes") << true << std::optional<bool>(true)
                                  << QByteArray("f1 node\n typed\n");
    QTest::newRow("changed, No") << true << std::optional<bool>(false) << QByteArray("f1 node\n");
}

void tst_FolderSwitch::switchAsksOpenEditor()
{
    QFETCH(bool, typed);
    QFETCH(std::optional<bool>, answer);
    QFETCH(QByteArray, file);

    std::unique_ptr<Brindlow> w = startIn("F1", {"F1", "F2"});
    QVERIFY(w);
    // Edit Template opens the editor on f1, the Template shown after the start.
    w->command("action_EditTemplate")->trigger();
    TemplateEditor *editor = w->templateEditor();
    QVERIFY(editor->isVisible());
    if (typed) {
        // The cursor is moved to the end so the typed text is appended after the existing content.
        QTextCursor cursor = editor->getTextArea()->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor->getTextArea()->setTextCursor(cursor);
        QTest::keyClicks(editor->getTextArea(), QStringLiteral(" typed"));
    }
    // An answer is queued only for the rows where the changed editor must ask. With no text typed,
    // nothing is asked.
    if (answer)
        f().prompter().queueYesNoCancel(*answer ? Prompter::Answer::Yes : Prompter::Answer::No);

    // The switch goes ahead for every row, whether the answer was Yes, No or no question at all.
    QVERIFY(w->userSelectedNewFolder(path("F2")));

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), answer ? 1 : 0);
    if (answer)
        QCOMPARE(f().prompter().last(Kind::YesNoCancel).text, QStringLiteral("f1 Save changed Template?"));
    QVERIFY(!editor->isVisible());
    // The session ends on the file it was opened on, in the folder left.
    QCOMPARE(f().home().readFile("F1/f1.txt"), file);
    // Once the session ends, no `~f1.txt` may remain in the product's Data folder.
    QVERIFY(!QFile::exists(f().productPath("Data/~f1.txt")));
    QCOMPARE(w->templatesList()->names(), QStringList{"f2"});
    QCOMPARE(w->templateView()->getRoot()->childCount(), 0);
}

// `QTEST_MAIN` supplies `main`. The `.moc` include is needed because this Q_OBJECT class is
// declared in the `.cpp` file.
QTEST_MAIN(tst_FolderSwitch)
#include "tst_FolderSwitch.moc"
