// Archive and Rename, reached from the main window's own commands, on real
// files in a temporary home: the moves, their refusals and failures, and the
// pending save and open editor they wait for.

#include "BrindlowFixture.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TestTrees.h"
#include "TextArea_Editor.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <optional>

using Kind = ScriptedPrompter::Kind;

class tst_ArchiveRenameCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void archiveFromMenu_data();
    void archiveFromMenu();
    void archiveWithNothingSelected();
    void archiveInTheArchiveFolder();
    void archiveFailureKeepsTheTemplate();
    void renameFromMenu();
    void renameTakenThenCancelled();
    void renameWithNothingSelected();
    void movesWaitForPendingSaves_data();
    void movesWaitForPendingSaves();
    void movesWithUntouchedEditorWriteNothing_data();
    void movesWithUntouchedEditorWriteNothing();
    void movesWithTypedEditorTextAsk_data();
    void movesWithTypedEditorTextAsk();
    void movesAfterNormalizeAsk_data();
    void movesAfterNormalizeAsk();
    void nameWithHiddenCharactersShownEscaped_data();
    void nameWithHiddenCharactersShownEscaped();

private:
    // Dereferences the fixture without a check, so it is only usable between init and cleanup;
    // cleanup resets the pointer.
    BrindlowFixture &f() { return *m_fixture; }
    QStringList logTexts();
    // "Notes" as a hand-edited file (CR LF, a tab) and "Other"; started on
    // Notes with the editor opened from its button.
    std::unique_ptr<Brindlow> startEditingHandEditedNotes();

    // Rebuilt by init before every test function, and before every data row of a data-driven one,
    // so no test sees another's files, settings or prompter answers.
    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_ArchiveRenameCommands::init()
{
    // A fresh fixture gives each run its own temporary home with the Brindlow product folder below
    // it.
    m_fixture = std::make_unique<BrindlowFixture>();
    // Cleared because archiveFromMenu expects "last" on the clipboard after a click and an empty
    // clipboard after archiving; text left by an earlier test would blur both checks.
    QGuiApplication::clipboard()->clear();
}

void tst_ArchiveRenameCommands::cleanup()
{
    // Queued saves are finished before the fixture is reset, so a write from the test cannot land
    // after the temporary home behind it is gone.
    BrindlowFixture::finishSaves();
    m_fixture.reset();
}

QStringList tst_ArchiveRenameCommands::logTexts()
{
    // Reads the product's log from the temporary home; a missing file gives an empty string and so
    // an empty list.
    const QString log = QString::fromUtf8(f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt")));
    QStringList texts;
    // Keeps everything after the first ": " on each non-empty line. For example, "stamp: Can't
    // write to X: y" gives "Can't write to X: y", and a line with no ": " gives an empty string.
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.section(QStringLiteral(": "), 1);
    return texts;
}

// ---- Archive --------------------------------------------------------------------

void tst_ArchiveRenameCommands::archiveFromMenu_data()
{
    // alreadyArchived puts a file named Notes.txt in the archive first; target is the name the
    // archived Notes must end up under.
    QTest::addColumn<bool>("alreadyArchived");
    QTest::addColumn<QString>("target");
    QTest::newRow("free name") << false << "Notes.txt";
    // With Notes.txt already taken in the archive, the move picks Notes_0001.txt rather than
    // overwriting.
    QTest::newRow("name taken in the archive") << true << "Notes_0001.txt";
}

void tst_ArchiveRenameCommands::archiveFromMenu()
{
    QFETCH(bool, alreadyArchived);
    QFETCH(QString, target);
    // Written before start, so the archive folder and the clashing file exist when the command
    // runs.
    if (alreadyArchived)
        QVERIFY(f().home().writeFile("Brindlow/Archives/Notes.txt", "archived before\n"));
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // The bytes are captured before the move, so the archived copy can be compared byte for byte.
    const QByteArray bytes = f().templateBytes("Notes");
    f().clickNode(*w, f().topNode(*w, 0));
    // Clicking the top node leaves "last" on the clipboard; the empty clipboard checked after
    // archiving shows that the command cleared it.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("last"));

    // Goes through the real menu: the button and popup are found by object name, and the action by
    // its text.
    QVERIFY(f().runFromMenu(*w, "button_TemplateMenu", "popupMenu_Template", "Archive Template"));

    // The file moved whole; nothing was overwritten; no question, no message.
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    QCOMPARE(f().home().readFile("Brindlow/Archives/" + target), bytes);
    if (alreadyArchived)
        QCOMPARE(f().home().readFile("Brindlow/Archives/Notes.txt"), QByteArray("archived before\n"));
    QVERIFY(f().prompter().requests().isEmpty());
    // The list reloaded, nothing selected, the view and the pane cleared.
    QCOMPARE(w->templatesList()->names(), QStringList{"Other"});
    QVERIFY(!w->templatesList()->getSelectedName());
    QVERIFY(!w->templateView()->getCurrentTemplate());
    QCOMPARE(w->templateView()->getRoot()->childCount(), 0);
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // With nothing loaded, the title falls back to the absolute path of the templates folder.
    QCOMPARE(w->windowTitle(), QDir(f().templatesFolder()).absolutePath());

}

void tst_ArchiveRenameCommands::archiveWithNothingSelected()
{
    // Templates are written directly, and the settings name one that does not exist, so the list
    // starts with no selection.
    f().writeTemplate(QStringLiteral("Notes"), f().notesLines());
    f().writeTemplate(QStringLiteral("Other"), {QStringLiteral("x")});
    // The last Template is gone: nothing is selected at start.
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("Gone")}});
    QVERIFY(w);
    QVERIFY(!w->templatesList()->getSelectedName());
    // Triggers the command's action directly rather than through the menu; both ways must refuse
    // the same way.
    w->command("action_ArchiveTemplate")->trigger();
    QCOMPARE(f().prompter().requests().size(), 1);
    const ScriptedPrompter::Request message = f().prompter().last(Kind::Information);
    QCOMPARE(message.text, QStringLiteral("Select a Template first"));
    // The refusal is parented on the main window.
    QCOMPARE(message.parent.data(), f().asWidget(*w));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
    // A refused archive does not even create the archive folder.
    QVERIFY(!QFileInfo::exists(f().productPath("Archives")));
}

void tst_ArchiveRenameCommands::archiveInTheArchiveFolder()
{
    // The archive folder reached by another spelling is still the archive folder.
    QVERIFY(f().home().writeFile("Brindlow/Archives/Old.txt", "old\n"));
    // The templates folder is set to a path with ".." and "." that resolves to the archive folder,
    // so the refusal must compare resolved paths, not spellings.
    std::unique_ptr<Brindlow> w = f().startWith(
        {{QStringLiteral("folder.templates"), f().productPath("Templates/../Archives/.")},
         {QStringLiteral("template.name"), QStringLiteral("Old")}});
    QVERIFY(w);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Old"));
    w->command("action_ArchiveTemplate")->trigger();
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Can't archive to archive folder"));
    // Only Old.txt is there: no renamed copy such as Old_0001.txt was made beside it.
    QCOMPARE(QDir(f().productPath("Archives")).entryList(QDir::Files), QStringList{"Old.txt"});
    // The refused Template stays loaded in the view.
    QVERIFY(w->templateView()->getCurrentTemplate());
}

void tst_ArchiveRenameCommands::archiveFailureKeepsTheTemplate()
{
    // A plain file where the archive folder belongs: the move cannot happen.
    QVERIFY(f().home().writeFile("Brindlow/Archives", "in the way\n"));
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    w->command("action_ArchiveTemplate")->trigger();

    // The message names the product path of the archive folder; the same text is searched for in
    // the log below.
    const QString message = QStringLiteral("Can't write to ") + f().productPath("Archives");
    // Why, on a line of its own.
    QCOMPARE(f().prompter().last(Kind::Information).text, message + QStringLiteral("\nNot a directory"));
    // QStringList::filter matches substrings, so the log line only has to contain the message
    // after its prefix.
    QVERIFY(!logTexts().filter(message).isEmpty());
    // Reported, not shown as a success: the Template stays where it was, loaded.
    QCOMPARE(f().shapeOfFile(f().templateFile("Notes")), TestTrees::shape(TestTrees::build(f().notesLines()).get()));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Notes"));
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(f().templateFile("Notes")));
    // The view still holds the loaded tree, not an empty root as after a successful archive.
    QCOMPARE(w->templateView()->getRoot()->childCount(), 2);
}

// ---- Rename ---------------------------------------------------------------------

void tst_ArchiveRenameCommands::renameFromMenu()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("Notes");
    // The answer is padded with spaces; the checks below expect "Work notes", so the name is
    // trimmed.
    f().prompter().queueText(QStringLiteral("  Work notes "));
    QVERIFY(f().runFromMenu(*w, "button_TemplateMenu", "popupMenu_Template", "Rename Template"));

    const ScriptedPrompter::Request question = f().prompter().last(Kind::Line);
    QCOMPARE(question.title, QStringLiteral("Rename Template"));
    QCOMPARE(question.lines, QStringList{"Enter new Template name:"});
    // The question starts with the current name filled in.
    QCOMPARE(question.initialText, QStringLiteral("Notes"));
    QCOMPARE(question.parent.data(), f().asWidget(*w));

    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    // The renamed file holds exactly the bytes of the old one: the rename moves the file, it does
    // not rewrite it.
    QCOMPARE(f().templateBytes("Work notes"), bytes);
    QCOMPARE(w->templatesList()->names(), QStringList({"Other", "Work notes"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Work notes"));
    // The renamed Template is loaded and shown, and the title names its file.
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(f().templateFile("Work notes")));
    QCOMPARE(TestTrees::shape(w->templateView()->getRoot()), TestTrees::shape(TestTrees::build(f().notesLines()).get()));
    QCOMPARE(w->windowTitle(), f().templateFile("Work notes"));
    QCOMPARE(f().prompter().count(Kind::Information), 0);

    // Settings are written on close, and they must name the new file.
    w->close();
    QVERIFY(f().settingsLines().contains(QStringLiteral("template.name=Work notes")));
}

void tst_ArchiveRenameCommands::renameTakenThenCancelled()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // Three answers, used in order: a name that is taken, a name with a slash, then nullopt, which
    // cancels the third question.
    f().prompter().queueText(QStringLiteral("Other"));
    f().prompter().queueText(QStringLiteral("a/b"));
    f().prompter().queueText(std::nullopt);
    w->command("action_RenameTemplate")->trigger();

    // Each bad answer asks again, so three line questions are asked in all.
    QCOMPARE(f().prompter().count(Kind::Line), 3);
    const QList<ScriptedPrompter::Request> &asked = f().prompter().requests();
    // Index 1 is the question asked after "Other" was refused; the requests list holds only line
    // questions here. The refused name sits on a line of its own with a trailing space.
    QCOMPARE(asked[1].lines, QStringList({"Please enter new name", "Other ", "already exists"}));
    // After a taken name, the question starts again from the current name, not from the refused
    // answer.
    QCOMPARE(asked[1].initialText, QStringLiteral("Notes"));
    QCOMPARE(asked[2].lines, QStringList({"Can't rename Template: a/b", "A Template name can't hold / or \\",
                                          "Enter new Template name:"}));
    // After an invalid name, the question starts from the rejected text so it can be edited.
    QCOMPARE(asked[2].initialText, QStringLiteral("a/b"));
    // The taken Template was not overwritten.
    QCOMPARE(f().templateBytes("Other"), QByteArray("x\n"));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
    // The slash did not create a sub-folder named "a".
    QVERIFY(!QFileInfo::exists(f().templatesFolder() + "/a"));
    QCOMPARE(w->templatesList()->names(), QStringList({"Notes", "Other"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Notes"));
}

void tst_ArchiveRenameCommands::renameWithNothingSelected()
{
    f().writeTemplate(QStringLiteral("Notes"), f().notesLines());
    f().writeTemplate(QStringLiteral("Other"), {QStringLiteral("x")});
    // The last Template is gone: nothing is selected at start.
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("Gone")}});
    QVERIFY(w);
    // An answer is queued but never used: the zero count of line questions below proves that no
    // name was asked for.
    f().prompter().queueText(QStringLiteral("Work"));
    w->command("action_RenameTemplate")->trigger();
    QCOMPARE(f().prompter().count(Kind::Line), 0);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Select a Template first"));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
}

// ---- Both: pending saves first -------------------------------------------------

void tst_ArchiveRenameCommands::movesWaitForPendingSaves_data()
{
    // The two rows are also reused by movesWithUntouchedEditorWriteNothing_data, so the columns
    // must match what that test fetches.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");  // to the rename question
    QTest::addColumn<QString>("movedTo"); // below the product folder
    // Archive asks no name; its empty answer is queued only to keep the rows alike.
    QTest::newRow("Archive") << "action_ArchiveTemplate" << "" << "Archives/Notes.txt";
    QTest::newRow("Rename") << "action_RenameTemplate" << "Work" << "Templates/Work.txt";
}

void tst_ArchiveRenameCommands::movesWaitForPendingSaves()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // A slow disk: the save of the new node is still on its way.
    TemplateSaveQueue::instance().setWriter([](const QString &path, const QStringList &lines) {
        QThread::msleep(300);
        return TemplateSaveQueue::writeTemplate(path, lines);
    });
    // Nodes are deselected before the add.
    w->command("action_DeselectNodes")->trigger();
    QVERIFY(w->templateView()->handleAddChild(QStringLiteral("added late")));
    // Confirms that the save is still pending at the moment the command fires; without this the
    // test could pass with no ordering at all.
    QVERIFY(!TemplateSaveQueue::instance().isIdle());

    f().prompter().queueText(answer);
    w->command(field)->trigger();
    // Waits after the command, so any save left behind by the move would land before the checks.
    TemplateSaveQueue::instance().waitUntilIdle();
    // The save landed before the move: the moved file holds it, and the old
    // file did not come back.
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    // The moved file holds the node added late, so the save ran against the old path before the
    // move, and nothing recreated Notes.txt afterwards.
    QVERIFY(f().shapeOfFile(f().productPath(movedTo)).contains(QStringLiteral("1:added late")));
}

// Line ends and a tab that a save of the editor's text would change.
const QByteArray HAND_EDITED("Zulu: last\r\nAlpha\r\n\tchild one\r\n\tchild two\r\n");

std::unique_ptr<Brindlow> tst_ArchiveRenameCommands::startEditingHandEditedNotes()
{
    // Other goes through writeTemplate; Notes is written raw so it keeps its CR LF line ends and
    // its tab.
    f().writeTemplate(QStringLiteral("Other"), {QStringLiteral("x")});
    // Each failed step returns nullptr so the caller's QVERIFY(w) fails; QVERIFY itself cannot be
    // used here because it returns without a value.
    if (!f().home().writeFile("Brindlow/Templates/Notes.txt", HAND_EDITED))
        return nullptr;
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("Notes"));
    if (!w)
        return nullptr;
    auto *edit = w->findChild<QToolButton *>(QStringLiteral("button_EditTemplate"));
    if (!edit)
        return nullptr;
    // The editor is opened from its button on the main window, not by a call on the editor.
    QTest::mouseClick(edit, Qt::LeftButton);
    // Waits until the editor window is shown and its session is open, so callers start from a live
    // editing session.
    if (!QTest::qWaitForWindowExposed(w->templateEditor()) || !w->templateEditor()->isSessionOpen())
        return nullptr;
    return w;
}

void tst_ArchiveRenameCommands::movesWithUntouchedEditorWriteNothing_data()
{
    // The same two rows as movesWaitForPendingSaves: field, answer and movedTo.
    movesWaitForPendingSaves_data();
}

// An editor left untouched closes without a word and without writing: the
// file moves byte for byte, and the session's backup stays where it was.
void tst_ArchiveRenameCommands::movesWithUntouchedEditorWriteNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    std::unique_ptr<Brindlow> w = startEditingHandEditedNotes();
    QVERIFY(w);
    // Opening the editor left a backup of the hand-edited bytes in the data folder.
    QCOMPARE(f().home().readFile("Brindlow/Data/~Notes.txt"), HAND_EDITED);

    f().prompter().queueText(answer);
    w->command(field)->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();
    // Delivers events posted while the command ran before the visibility checks.
    QCoreApplication::processEvents();

    QVERIFY(!w->isTemplateEditorVisible());
    QVERIFY(!w->templateEditor()->isSessionOpen());
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    // Byte for byte, CR LF and tab included: nothing rewrote the file.
    QCOMPARE(f().home().readFile("Brindlow/" + movedTo), HAND_EDITED);
    // The backup made when the session opened stays as it was.
    QCOMPARE(f().home().readFile("Brindlow/Data/~Notes.txt"), HAND_EDITED);
    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 0);
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

void tst_ArchiveRenameCommands::movesWithTypedEditorTextAsk_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");  // to the rename question
    QTest::addColumn<QString>("movedTo"); // below the product folder
    QTest::addColumn<Prompter::Answer>("choice");
    // Two commands, each expanded below into a Yes, a No and a Cancel row, six rows in all.
    const struct
    {
        const char *name;
        const char *field;
        const char *answer;
        const char *movedTo;
    } commands[] = {{"Archive", "action_ArchiveTemplate", "", "Archives/Notes.txt"},
                    {"Rename", "action_RenameTemplate", "Work", "Templates/Work.txt"}};
    for (const auto &command : commands) {
        // QByteArray plus a C string gives the row name, for example "Archive, Cancel stops".
        const QByteArray name(command.name);
        QTest::newRow(name + ", Yes saves first") << command.field << command.answer << command.movedTo
                                                 << Prompter::Answer::Yes;
        QTest::newRow(name + ", No drops the text") << command.field << command.answer << command.movedTo
                                                   << Prompter::Answer::No;
        QTest::newRow(name + ", Cancel stops") << command.field << command.answer << command.movedTo
                                              << Prompter::Answer::Cancel;
    }
}

// Text typed in the editor is never written unasked nor dropped without the
// user's word: the save question comes before the file moves, and its
// answer is what happens.
void tst_ArchiveRenameCommands::movesWithTypedEditorTextAsk()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    QFETCH(Prompter::Answer, choice);
    std::unique_ptr<Brindlow> w = startEditingHandEditedNotes();
    QVERIFY(w);
    TemplateEditor *editor = w->templateEditor();
    TextArea_Editor *typing = editor->getTextArea();
    // Ctrl+End moves to the end of the text; Return starts a new line, and the typed words go on
    // that line.
    QTest::keyClick(typing, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(typing, Qt::Key_Return);
    QTest::keyClicks(typing, QStringLiteral("typed in editor"));
    // Captured so the Cancel row can show that the editor text survived untouched.
    const QString typed = editor->getText();

    // Queued in the order the prompts come: the name for Rename, then the save question; Archive
    // only uses the second.
    f().prompter().queueText(answer);
    f().prompter().queueYesNoCancel(choice);
    w->command(field)->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    const ScriptedPrompter::Request question = f().prompter().last(Kind::YesNoCancel);
    QCOMPARE(question.title, QStringLiteral("Save Template"));
    // The question text is the Template's name followed by the question.
    QCOMPARE(question.text, QStringLiteral("Notes Save changed Template?"));
    // The save question is parented on the editor, not on the main window.
    QCOMPARE(question.parent.data(), static_cast<QWidget *>(editor));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    const QString backup = QStringLiteral("Brindlow/Data/~Notes.txt");

    switch (choice) {
    case Prompter::Answer::Yes: {
        // Saved as Done saves, then moved; the session is over.
        QVERIFY(!w->isTemplateEditorVisible());
        QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
        const QStringList moved = f().shapeOfFile(f().productPath(movedTo));
        // Looks for any node whose shape ends with the typed line; on failure the message shows
        // the whole shape joined with '|'.
        QVERIFY2(std::any_of(moved.cbegin(), moved.cend(),
                             [](const QString &node) { return node.endsWith(QStringLiteral(":typed in editor")); }),
                 qPrintable(moved.join(QLatin1Char('|'))));
        // Saving ends the session, and with it the backup is removed.
        QVERIFY(!QFileInfo::exists(f().productPath("Data/~Notes.txt")));
        break;
    }
    case Prompter::Answer::No:
        // Dropped at the user's word; the file moved as it was, its backup kept.
        QVERIFY(!w->isTemplateEditorVisible());
        QVERIFY(!editor->isSessionOpen());
        QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
        // The typed text was dropped: the moved file still holds the hand-edited bytes.
        QCOMPARE(f().home().readFile("Brindlow/" + movedTo), HAND_EDITED);
        QCOMPARE(f().home().readFile(backup), HAND_EDITED);
        break;
    case Prompter::Answer::Cancel:
        // Nothing happened: the file, the list, the editor and its text stay.
        QVERIFY(w->isTemplateEditorVisible());
        QVERIFY(editor->isSessionOpen());
        QCOMPARE(editor->getText(), typed);
        QCOMPARE(f().templateBytes("Notes"), HAND_EDITED);
        QVERIFY(!QFileInfo::exists(f().productPath(movedTo)));
        QCOMPARE(f().home().readFile(backup), HAND_EDITED);
        QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Notes"));
        break;
    }
}

void tst_ArchiveRenameCommands::movesAfterNormalizeAsk_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("movedTo");
    QTest::addColumn<Prompter::Answer>("choice");
    QTest::addColumn<QByteArray>("moved"); // the bytes that move
    // Normalize wrote the text as it was (tabs as spaces, LF); the editor
    // shows its normalised form, which only Done writes. No takes back
    // Normalize's write, the editor's own: the hand-edited bytes move.
    const QByteArray normalised("Zulu: last\n\nAlpha\n child one\n child two\n");
    // Only Yes and No rows; Cancel is covered by movesWithTypedEditorTextAsk.
    QTest::newRow("Archive, Yes") << "action_ArchiveTemplate" << "" << "Archives/Notes.txt"
                                  << Prompter::Answer::Yes << normalised;
    QTest::newRow("Archive, No") << "action_ArchiveTemplate" << "" << "Archives/Notes.txt"
                                 << Prompter::Answer::No << HAND_EDITED;
    QTest::newRow("Rename, Yes") << "action_RenameTemplate" << "Work" << "Templates/Work.txt"
                                 << Prompter::Answer::Yes << normalised;
    QTest::newRow("Rename, No") << "action_RenameTemplate" << "Work" << "Templates/Work.txt"
                                << Prompter::Answer::No << HAND_EDITED;
}

// A normalised text is not what the file holds: it is asked for as typed
// text is, never dropped without a word.
void tst_ArchiveRenameCommands::movesAfterNormalizeAsk()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    QFETCH(Prompter::Answer, choice);
    QFETCH(QByteArray, moved);
    std::unique_ptr<Brindlow> w = startEditingHandEditedNotes();
    QVERIFY(w);
    TemplateEditor *editor = w->templateEditor();
    // Normalize is clicked without typing anything; the session stays open afterwards.
    QTest::mouseClick(editor->buttonNormalize(), Qt::LeftButton);
    QVERIFY(editor->isSessionOpen());

    f().prompter().queueText(answer);
    f().prompter().queueYesNoCancel(choice);
    w->command(field)->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();

    QCOMPARE(f().prompter().count(Kind::YesNoCancel), 1);
    // After Normalize, the same save question comes as for typed text.
    QCOMPARE(f().prompter().last(Kind::YesNoCancel).text, QStringLiteral("Notes Save changed Template?"));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    QVERIFY(!w->isTemplateEditorVisible());
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    // Yes moves the normalised bytes and No moves the hand-edited bytes, so the moved file shows
    // which answer was taken.
    QCOMPARE(f().home().readFile("Brindlow/" + movedTo), moved);
}

// ---- a name that hides characters ---------------------------------------------------

namespace {

// A right-to-left mark and override: shown as they are, "RTL" + RLM + RLO +
// "txt.x" reads as "RTLx.txt", and its path "…/RTLtxt.x.txt" reversed.
const QString HIDING_NAME = QStringLiteral("RTL\u200F\u202Etxt.x");
const QString SHOWN_NAME = QStringLiteral("RTL\\u200f\\u202etxt.x");

// Scans whole code points from toUcs4, so characters outside the BMP are classed as one character,
// not as two surrogate halves. Any format or control character counts, and that includes newline
// and tab, so each checked text must also be free of line breaks.
bool hidesCharacters(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Format || category == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

void tst_ArchiveRenameCommands::nameWithHiddenCharactersShownEscaped_data()
{
    QTest::addColumn<QString>("site");
    // Each row's site picks the branch below that produces the text; shown is the text's expected
    // ending.
    QTest::addColumn<QString>("shown"); // <name> stands for the name as shown
    QTest::newRow("window title") << "title" << "/Brindlow/Templates/<name>.txt";
    QTest::newRow("Delete question") << "delete" << "Delete <name>.txt?";
    QTest::newRow("Rename onto it: already exists") << "rename" << "<name> ";
    QTest::newRow("New Template refused") << "new" << "Can't create Template: <name>/x";
    QTest::newRow("editor title") << "editorTitle" << "<name>.txt";
    QTest::newRow("editor save question") << "saveQuestion" << "<name> Save changed Template?";
    QTest::newRow("editor's Can't save") << "cantSave" << "/Brindlow/Templates/<name>.txt";
    QTest::newRow("log line") << "log" << "/Brindlow/Templates/<name>.txt";
}

// The name is accepted as a Template's; every message, title and log line
// that shows it shows the hidden characters as escapes.
void tst_ArchiveRenameCommands::nameWithHiddenCharactersShownEscaped()
{
    QFETCH(QString, site);
    QFETCH(QString, shown);
    shown.replace(QStringLiteral("<name>"), SHOWN_NAME);

    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    // Notes is first renamed to the hiding name, so every site below shows that name.
    f().prompter().queueText(HIDING_NAME);
    w->command("action_RenameTemplate")->trigger();
    // The file on disk carries the raw name; escaping happens only where the name is shown.
    QVERIFY(QFileInfo(f().templateFile(HIDING_NAME)).isFile());
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(HIDING_NAME));
    TemplateEditor *editor = w->templateEditor();
    // Opens the editor from the main window's button and types, so the session has changed text
    // for the editor sites.
    const auto openEditorAndType = [&] {
        QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("button_EditTemplate")), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTest::keyClicks(editor->getTextArea(), QStringLiteral("typed"));
    };

    QString text;
    if (site == QLatin1String("title")) {
        text = w->windowTitle();
    } else if (site == QLatin1String("delete")) {
        // Answering No leaves the Template in place.
        f().prompter().queueYesNo(false);
        w->command("action_DeleteTemplate")->trigger();
        text = f().prompter().last(Kind::YesNo).text;
    } else if (site == QLatin1String("rename")) {
        // Rename Other onto the hiding name: the "already exists" question shows the name on its
        // second line, and nullopt then cancels the question asked again.
        QVERIFY(w->templatesList()->selectName(QStringLiteral("Other")));
        f().prompter().queueText(HIDING_NAME);
        f().prompter().queueText(std::nullopt);
        w->command("action_RenameTemplate")->trigger();
        // QStringList::value gives an empty string if the line is missing, so a wrong layout fails
        // the comparison rather than crashing.
        text = f().prompter().last(Kind::Line).lines.value(1);
    } else if (site == QLatin1String("new")) {
        // The slash makes the name invalid; the refusal is the first line of the next question,
        // which nullopt cancels.
        f().prompter().queueText(HIDING_NAME + QStringLiteral("/x"));
        f().prompter().queueText(std::nullopt);
        w->command("action_NewTemplate")->trigger();
        text = f().prompter().last(Kind::Line).lines.value(0);
    } else if (site == QLatin1String("editorTitle")) {
        openEditorAndType();
        text = editor->windowTitle();
    } else if (site == QLatin1String("saveQuestion")) {
        openEditorAndType();
        // Changing the selection while the editor holds typed text raises the save question; No
        // lets the change go ahead.
        f().prompter().queueYesNoCancel(Prompter::Answer::No);
        QVERIFY(w->templatesList()->selectName(QStringLiteral("Other")));
        text = f().prompter().last(Kind::YesNoCancel).text;
    } else if (site == QLatin1String("cantSave")) {
        openEditorAndType();
        // A writer that always fails makes Done fail, so requestDone returns false and the program
        // reports that it can't save.
        TemplateSaveQueue::instance().setWriter([](const QString &, const QStringList &) { return false; });
        QVERIFY(!editor->requestDone());
        text = f().prompter().last(Kind::Information).text;
        QVERIFY(text.startsWith(QStringLiteral("Can't save: ")));
    } else {
        // Gone from the disk under the program: the save that writes it
        // again says so in the log.
        QVERIFY(QFile::remove(f().templateFile(HIDING_NAME)));
        QVERIFY(w->templateView()->handleAddChild(QStringLiteral("added")));
        TemplateSaveQueue::instance().waitUntilIdle();
        const QStringList texts = logTexts();
        QVERIFY(!texts.isEmpty());
        // The last log line is the one written by the save just made.
        text = texts.last();
    }
    // Every site's text must end with the escaped name in its expected context.
    QVERIFY2(text.endsWith(shown) || text == shown, qPrintable(text));
    // No raw hidden character is left anywhere in the text.
    QVERIFY2(!hidesCharacters(text), qPrintable(text));
}

// QTEST_MAIN creates the application object and runs every private slot; the .moc include is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_ArchiveRenameCommands)
#include "tst_ArchiveRenameCommands.moc"
