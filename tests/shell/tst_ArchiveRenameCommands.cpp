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
    void movesEndTheOpenEditorFirst_data();
    void movesEndTheOpenEditorFirst();

private:
    BrindlowFixture &f() { return *m_fixture; }
    QStringList logTexts();

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_ArchiveRenameCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void tst_ArchiveRenameCommands::cleanup()
{
    BrindlowFixture::finishSaves();
    m_fixture.reset();
}

QStringList tst_ArchiveRenameCommands::logTexts()
{
    const QString log = QString::fromUtf8(f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt")));
    QStringList texts;
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.section(QStringLiteral(": "), 1);
    return texts;
}

// ---- Archive --------------------------------------------------------------------

void tst_ArchiveRenameCommands::archiveFromMenu_data()
{
    QTest::addColumn<bool>("alreadyArchived");
    QTest::addColumn<QString>("target");
    QTest::newRow("free name") << false << "Notes.txt";
    QTest::newRow("name taken in the archive") << true << "Notes_0001.txt";
}

void tst_ArchiveRenameCommands::archiveFromMenu()
{
    QFETCH(bool, alreadyArchived);
    QFETCH(QString, target);
    if (alreadyArchived)
        QVERIFY(f().home().writeFile("Brindlow/Archives/Notes.txt", "archived before\n"));
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("Notes");
    f().clickNode(*w, f().topNode(*w, 0));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("last"));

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
    QCOMPARE(w->windowTitle(), QDir(f().templatesFolder()).absolutePath());

}

void tst_ArchiveRenameCommands::archiveWithNothingSelected()
{
    f().writeTemplate(QStringLiteral("Notes"), f().notesLines());
    f().writeTemplate(QStringLiteral("Other"), {QStringLiteral("x")});
    // The last Template is gone: nothing is selected at start.
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("Gone")}});
    QVERIFY(w);
    QVERIFY(!w->templatesList()->getSelectedName());
    w->command("action_ArchiveTemplate")->trigger();
    QCOMPARE(f().prompter().requests().size(), 1);
    const ScriptedPrompter::Request message = f().prompter().last(Kind::Information);
    QCOMPARE(message.text, QStringLiteral("Select a Template first"));
    QCOMPARE(message.parent.data(), f().asWidget(*w));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
    QVERIFY(!QFileInfo::exists(f().productPath("Archives")));
}

void tst_ArchiveRenameCommands::archiveInTheArchiveFolder()
{
    // The archive folder reached by another spelling is still the archive folder.
    QVERIFY(f().home().writeFile("Brindlow/Archives/Old.txt", "old\n"));
    std::unique_ptr<Brindlow> w = f().startWith(
        {{QStringLiteral("folder.templates"), f().productPath("Templates/../Archives/.")},
         {QStringLiteral("template.name"), QStringLiteral("Old")}});
    QVERIFY(w);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Old"));
    w->command("action_ArchiveTemplate")->trigger();
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Can't archive to archive folder"));
    QCOMPARE(QDir(f().productPath("Archives")).entryList(QDir::Files), QStringList{"Old.txt"});
    QVERIFY(w->templateView()->getCurrentTemplate());
}

void tst_ArchiveRenameCommands::archiveFailureKeepsTheTemplate()
{
    // A plain file where the archive folder belongs: the move cannot happen.
    QVERIFY(f().home().writeFile("Brindlow/Archives", "in the way\n"));
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    w->command("action_ArchiveTemplate")->trigger();

    const QString message = QStringLiteral("Can't write to ") + f().productPath("Archives");
    QCOMPARE(f().prompter().last(Kind::Information).text, message);
    QVERIFY(!logTexts().filter(message).isEmpty());
    // Reported, not shown as a success: the Template stays where it was, loaded.
    QCOMPARE(f().shapeOfFile(f().templateFile("Notes")), TestTrees::shape(TestTrees::build(f().notesLines()).get()));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Notes"));
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(f().templateFile("Notes")));
    QCOMPARE(w->templateView()->getRoot()->childCount(), 2);
}

// ---- Rename ---------------------------------------------------------------------

void tst_ArchiveRenameCommands::renameFromMenu()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("Notes");
    f().prompter().queueText(QStringLiteral("  Work notes "));
    QVERIFY(f().runFromMenu(*w, "button_TemplateMenu", "popupMenu_Template", "Rename Template"));

    const ScriptedPrompter::Request question = f().prompter().last(Kind::Line);
    QCOMPARE(question.title, QStringLiteral("Rename Template"));
    QCOMPARE(question.lines, QStringList{"Enter new Template name:"});
    QCOMPARE(question.initialText, QStringLiteral("Notes"));
    QCOMPARE(question.parent.data(), f().asWidget(*w));

    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    QCOMPARE(f().templateBytes("Work notes"), bytes);
    QCOMPARE(w->templatesList()->names(), QStringList({"Other", "Work notes"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Work notes"));
    // The renamed Template is loaded and shown, and the title names its file.
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(f().templateFile("Work notes")));
    QCOMPARE(TestTrees::shape(w->templateView()->getRoot()), TestTrees::shape(TestTrees::build(f().notesLines()).get()));
    QCOMPARE(w->windowTitle(), f().templateFile("Work notes"));
    QCOMPARE(f().prompter().count(Kind::Information), 0);

    w->close();
    QVERIFY(f().settingsLines().contains(QStringLiteral("template.name=Work notes")));
}

void tst_ArchiveRenameCommands::renameTakenThenCancelled()
{
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    f().prompter().queueText(QStringLiteral("Other"));
    f().prompter().queueText(QStringLiteral("a/b"));
    f().prompter().queueText(std::nullopt);
    w->command("action_RenameTemplate")->trigger();

    QCOMPARE(f().prompter().count(Kind::Line), 3);
    const QList<ScriptedPrompter::Request> &asked = f().prompter().requests();
    QCOMPARE(asked[1].lines, QStringList({"Please enter new name", "Other ", "already exists"}));
    QCOMPARE(asked[1].initialText, QStringLiteral("Notes"));
    QCOMPARE(asked[2].lines, QStringList({"Can't rename Template", "Enter new Template name:"}));
    QCOMPARE(f().templateBytes("Other"), QByteArray("x\n"));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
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
    f().prompter().queueText(QStringLiteral("Work"));
    w->command("action_RenameTemplate")->trigger();
    QCOMPARE(f().prompter().count(Kind::Line), 0);
    QCOMPARE(f().prompter().last(Kind::Information).text, QStringLiteral("Select a Template first"));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
}

// ---- Both: pending saves first -------------------------------------------------

void tst_ArchiveRenameCommands::movesWaitForPendingSaves_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");  // to the rename question
    QTest::addColumn<QString>("movedTo"); // below the product folder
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
    w->command("action_DeselectNodes")->trigger();
    QVERIFY(w->templateView()->handleAddChild(QStringLiteral("added late")));
    QVERIFY(!TemplateSaveQueue::instance().isIdle());

    f().prompter().queueText(answer);
    w->command(field)->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();
    // The save landed before the move: the moved file holds it, and the old
    // file did not come back.
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    QVERIFY(f().shapeOfFile(f().productPath(movedTo)).contains(QStringLiteral("1:added late")));
}

void tst_ArchiveRenameCommands::movesEndTheOpenEditorFirst_data()
{
    movesWaitForPendingSaves_data();
}

// An editor open on the Template finishes (as with Done) before the file
// moves: the typed text is in the moved file, and no later Done or Cancel
// can write the old path and bring the old file back.
void tst_ArchiveRenameCommands::movesEndTheOpenEditorFirst()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    std::unique_ptr<Brindlow> w = f().startWithNotes();
    QVERIFY(w);
    auto *edit = w->findChild<QToolButton *>(QStringLiteral("button_EditTemplate"));
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(w->templateEditor()));
    TextArea_Editor *typing = w->templateEditor()->getTextArea();
    QTest::keyClick(typing, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(typing, Qt::Key_Return);
    QTest::keyClicks(typing, QStringLiteral("typed in editor"));

    f().prompter().queueText(answer);
    w->command(field)->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();
    QCoreApplication::processEvents();

    QVERIFY(!w->isTemplateEditorVisible());
    // (The editor may indent the new line like the one above it.)
    const QStringList moved = f().shapeOfFile(f().productPath(movedTo));
    QVERIFY2(std::any_of(moved.cbegin(), moved.cend(),
                         [](const QString &node) { return node.endsWith(QStringLiteral(":typed in editor")); }),
             qPrintable(moved.join(QLatin1Char('|'))));
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    // The session is over: its backup is gone, and nothing restores the old file.
    QVERIFY(!QFileInfo::exists(f().productPath("Data/~Notes.txt")));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

QTEST_MAIN(tst_ArchiveRenameCommands)
#include "tst_ArchiveRenameCommands.moc"
