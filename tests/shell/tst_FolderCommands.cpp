// The Templates Folder commands of the main window on real folders: the
// lists at start, adding through the chooser and removing the selected folder.

#include "FolderCommandsFixture.h"

#include "ImmutableFiles.h"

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

class tst_FolderCommands : public FolderCommandsFixture
{
    Q_OBJECT

private slots:
    void init() { initFixture(); }
    void cleanup() { cleanupFixture(); }

    void listsAtStart_data();
    void listsAtStart();
    void addFolder_data();
    void addFolder();
    void addedFolderStartsInParentOfCurrent();
    void folderWithALineBreakIsRefused_data();
    void folderWithALineBreakIsRefused();
    void removal_data();
    void removal();
    void removalAnsweredNo();
    void removingTheOnlyFolder();
    void removalWithVanishedNeighbour();
    void removalWithNoOtherUsableFolder();
};

// ---- the lists at start -------------------------------------------------------

void tst_FolderCommands::listsAtStart_data()
{
    QTest::addColumn<QStringList>("fileLines"); // "<home>/" stands for the home
    QTest::addColumn<QStringList>("expected");  // names below the home, in order

    QTest::newRow("no file") << QStringList{"-"} << QStringList{"F2"};
    QTest::newRow("empty file") << QStringList{} << QStringList{"F2"};
    QTest::newRow("sorted, current added")
        << QStringList{"<home>/F3", "<home>/F1"} << QStringList{"F1", "F3", "F2"};
    QTest::newRow("blank lines, repeats, vanished, a plain file")
        << QStringList{"", "<home>/F1", "<home>/F1", "<home>/gone", "<home>/plain.txt", "  ",
                       "<home>/F2/"}
        << QStringList{"F1", "F2"};
}

void tst_FolderCommands::listsAtStart()
{
    QFETCH(QStringList, fileLines);
    QFETCH(QStringList, expected);

    makeFolder("F1");
    makeFolder("F2", {"f2"});
    makeFolder("F3");
    f().home().writeFile("plain.txt", "x\n");
    if (fileLines != QStringList{"-"}) {
        QStringList lines;
        for (const QString &line : fileLines)
            lines << QString(line).replace("<home>/", f().home().path() + QLatin1Char('/'));
        writeFoldersFile(lines);
    }
    std::unique_ptr<Brindlow> w =
        f().startWith({{"folder.templates", path("F2")}, {"template.name", "f2"}});
    QVERIFY(w);

    QStringList paths;
    for (const QString &name : expected)
        paths << path(name);
    QCOMPARE(mainList(*w)->getComboBoxElements(), paths);
    QCOMPARE(prefsList(*w)->getComboBoxElements(), paths);
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path("F2")));
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path("F2")));
    // Filling the lists switched nothing: the last Template is still loaded.
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("f2"));
    QCOMPARE(w->templateView()->getRoot()->childCount(), 1);
    QCOMPARE(f().prompter().requests().size(), 0);
    // No folders file yet is no failure worth a log line.
    QVERIFY(!f().home().readFile("Brindlow/Data/Log.txt").contains("Folders.txt"));
}

// ---- adding ---------------------------------------------------------------------

void tst_FolderCommands::addFolder_data()
{
    QTest::addColumn<QString>("chosen");         // below the home; empty: cancelled
    QTest::addColumn<QStringList>("lists");      // afterwards, names below the home
    QTest::addColumn<QString>("current");        // afterwards
    QTest::addColumn<bool>("refused");           // "Can't change folder to" shown
    QTest::addColumn<bool>("switched");          // the old Template is gone
    QTest::addColumn<QString>("why");            // the refusal's reason line

    const QStringList before{"F1", "F3"};
    QTest::newRow("listed folder") << "F1" << before << "F1" << false << true << "";
    QTest::newRow("listed folder, other spelling")
        << "F1/../F1/" << before << "F1" << false << true << "";
    // Appended, not sorted, until the next load sorts the list.
    QTest::newRow("new folder") << "A0" << QStringList{"F1", "F3", "A0"} << "A0" << false << true << "";
    QTest::newRow("current folder") << "F3" << before << "F3" << false << true << "";
    QTest::newRow("cancelled") << "" << before << "F3" << false << false << "";
    // The refusal says why, as the start-up check of the folder does.
    QTest::newRow("missing folder") << "missing" << before << "F3" << true << false
                                    << "No such file or directory";
    QTest::newRow("plain file") << "plain.txt" << before << "F3" << true << false << "Not a directory";
    // Made immutable by the test: nobody, root neither, may write in it.
    QTest::newRow("folder that can't be written") << "locked" << before << "F3" << true << false
                                                  << "Permission denied";
}

void tst_FolderCommands::addFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, lists);
    QFETCH(QString, current);
    QFETCH(bool, refused);
    QFETCH(bool, switched);
    QFETCH(QString, why);

    makeFolder("A0", {"a0"});
    f().home().writeFile("plain.txt", "x\n");
    ImmutableFiles immutable;
    if (chosen == QStringLiteral("locked")) {
        makeFolder("locked");
        if (!immutable.add(path(chosen)))
            QSKIP("chattr +i is not available here");
    }
    std::unique_ptr<Brindlow> w = startIn("F3", {"F1", "F3"});
    QVERIFY(w);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("f3"));
    w->dialogPrefs()->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->dialogPrefs()));

    f().prompter().queueFolder(chosen.isEmpty() ? std::nullopt : std::optional<QString>(path(chosen)));
    w->command("action_AddFolder")->trigger();

    QCOMPARE(f().prompter().count(Kind::Folder), 1);
    QCOMPARE(f().prompter().last(Kind::Folder).buttonText, QStringLiteral("Select Templates Folder"));
    QStringList paths;
    for (const QString &name : lists)
        paths << path(name);
    QCOMPARE(mainList(*w)->getComboBoxElements(), paths);
    QCOMPARE(prefsList(*w)->getComboBoxElements(), paths);
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path(current)));
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path(current)));
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path(current)));
    if (refused) {
        QCOMPARE(f().prompter().count(Kind::Information), 1);
        QCOMPARE(f().prompter().last(Kind::Information).text,
                 CANT_CHANGE + QLatin1Char(' ') + path(chosen) + QLatin1Char('\n') + why);
    } else {
        QCOMPARE(f().prompter().count(Kind::Information), 0);
    }
    QCOMPARE(w->templatesList()->getSelectedName().has_value(), !switched);
    if (switched) {
        QCOMPARE(w->templatesList()->names(), QStringList{current.toLower()});
        QCOMPARE(w->windowTitle(), path(current));
        // A folder was chosen in a list: the settings dialog steps back.
        if (chosen != current)
            QVERIFY(!w->dialogPrefs()->isVisible());
    }
    // The file follows the lists after every addition, never after a refusal.
    QCOMPARE(foldersFileLines(), switched ? paths : (QStringList{path("F1"), path("F3")}));
}

void tst_FolderCommands::addedFolderStartsInParentOfCurrent()
{
    std::unique_ptr<Brindlow> w = startIn("F3", {"F3"});
    QVERIFY(w);
    w->command("action_AddFolderViaSettings")->trigger();
    QCOMPARE(f().prompter().last(Kind::Folder).text, f().home().path());
}

// A line break in the chosen folder's path would write other folders' lines
// into the folders file ("evil" and "/etc" for "evil\n/etc"); a blank at its
// end would read back from the settings file as another folder.
void tst_FolderCommands::folderWithALineBreakIsRefused_data()
{
    QTest::addColumn<QString>("chosen");  // below the home; "<home>" is the home itself
    QTest::addColumn<QString>("shown");   // how the message shows it
    QTest::newRow("LF") << "evil\n/etc" << "evil\\u000a/etc";
    QTest::newRow("CR") << "evil\r/etc" << "evil\\u000d/etc";
    QTest::newRow("CR LF") << "evil\r\n/etc" << "evil\\u000d\\u000a/etc";
    QTest::newRow("a line break at the end") << "evil\n" << "evil\\u000a";
    QTest::newRow("a usable folder's path after it") << "evil\n<home>/A0" << "evil\\u000a<home>/A0";
    // The settings file trims what it reads: "F1 " would come back as the
    // other folder "F1", which would then be written to.
    QTest::newRow("a blank at the end, beside its trimmed twin") << "F1 " << "F1\\u0020";
    QTest::newRow("blanks at the end") << "T  " << "T\\u0020\\u0020";
    QTest::newRow("a tab at the end") << "T\t" << "T\\u0009";
}

void tst_FolderCommands::folderWithALineBreakIsRefused()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    const QString home = f().home().path();
    const QString folder = path(QString(chosen).replace("<home>", home));
    makeFolder("A0", {"a0"});
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<Brindlow> w = startIn("F3", {"F1", "F3"});
    QVERIFY(w);
    const QByteArray foldersFile = f().home().readFile(QStringLiteral("Brindlow/Data/Folders.txt"));
    const QStringList listed{path("F1"), path("F3")};
    QCOMPARE(mainList(*w)->getComboBoxElements(), listed);

    f().prompter().queueFolder(folder);
    w->command("action_AddFolder")->trigger();

    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text,
             CANT_CHANGE + QLatin1Char(' ') + path(QString(shown).replace("<home>", home)));
    QCOMPARE(f().home().readFile(QStringLiteral("Brindlow/Data/Folders.txt")), foldersFile);
    QCOMPARE(mainList(*w)->getComboBoxElements(), listed);
    QCOMPARE(prefsList(*w)->getComboBoxElements(), listed);
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F3")));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("f3"));
}

// ---- removing -------------------------------------------------------------------

void tst_FolderCommands::removal_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("first") << "F1" << "F2" << QStringList{"F2", "F3"};
    QTest::newRow("middle") << "F2" << "F1" << QStringList{"F1", "F3"};
    QTest::newRow("last") << "F3" << "F2" << QStringList{"F1", "F2"};
}

void tst_FolderCommands::removal()
{
    QFETCH(QString, removed);
    QFETCH(QString, next);
    QFETCH(QStringList, left);

    std::unique_ptr<Brindlow> w = startIn(removed, {"F1", "F2", "F3"});
    QVERIFY(w);
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path(removed)));
    const QByteArray templateBytes = f().home().readFile(removed + "/" + removed.toLower() + ".txt");

    f().prompter().queueYesNo(true);
    w->command("action_RemoveFolder")->trigger();

    QCOMPARE(f().prompter().count(Kind::YesNo), 1);
    QCOMPARE(f().prompter().last(Kind::YesNo).title, QStringLiteral("Remove Templates Folder"));
    QCOMPARE(f().prompter().last(Kind::YesNo).text,
             QStringLiteral("Want to remove (but not delete) Templates Folder ") + path(removed) + "?");
    QStringList paths;
    for (const QString &name : left)
        paths << path(name);
    QCOMPARE(mainList(*w)->getComboBoxElements(), paths);
    QCOMPARE(prefsList(*w)->getComboBoxElements(), paths);
    QCOMPARE(foldersFileLines(), paths);
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path(next)));
    QCOMPARE(mainList(*w)->getSelectedFolder(), std::optional<QString>(path(next)));
    QCOMPARE(prefsList(*w)->getSelectedFolder(), std::optional<QString>(path(next)));
    QCOMPARE(w->templatesList()->names(), QStringList{next.toLower()});
    QCOMPARE(w->windowTitle(), path(next));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    // Only forgotten: the folder and its Template stay on disk.
    QCOMPARE(f().home().readFile(removed + "/" + removed.toLower() + ".txt"), templateBytes);
}

void tst_FolderCommands::removalAnsweredNo()
{
    std::unique_ptr<Brindlow> w = startIn("F2", {"F1", "F2"});
    QVERIFY(w);
    f().prompter().queueYesNo(false);
    w->command("action_RemoveFolderViaSettings")->trigger();
    QCOMPARE(mainList(*w)->getComboBoxElements(), (QStringList{path("F1"), path("F2")}));
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F2")));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("f2"));
    QCOMPARE(foldersFileLines(), (QStringList{path("F1"), path("F2")}));
}

void tst_FolderCommands::removingTheOnlyFolder()
{
    std::unique_ptr<Brindlow> w = startIn("F1", {"F1"});
    QVERIFY(w);
    w->command("action_RemoveFolder")->trigger();
    QCOMPARE(f().prompter().count(Kind::YesNo), 0);
    QCOMPARE(f().prompter().last(Kind::Information).text, KEEP_ONE);
    QCOMPARE(mainList(*w)->getComboBoxElements(), QStringList{path("F1")});
}

void tst_FolderCommands::removalWithVanishedNeighbour()
{
    std::unique_ptr<Brindlow> w = startIn("F2", {"F1", "F2", "F3"});
    QVERIFY(w);
    QVERIFY(QDir(path("F1")).removeRecursively());

    f().prompter().queueYesNo(true);
    w->command("action_RemoveFolder")->trigger();

    // The neighbour is reported once, and the next usable folder takes over;
    // the removed folder never comes back, in the lists or in the file.
    QCOMPARE(f().prompter().count(Kind::Information), 1);
    QCOMPARE(f().prompter().last(Kind::Information).text,
             CANT_CHANGE + QLatin1Char(' ') + path("F1") + QStringLiteral("\nNo such file or directory"));
    QCOMPARE(mainList(*w)->getComboBoxElements(), QStringList{path("F3")});
    QCOMPARE(prefsList(*w)->getComboBoxElements(), QStringList{path("F3")});
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F3")));
    // Written right after the removal; the vanished line goes at the next save.
    QCOMPARE(foldersFileLines(), (QStringList{path("F1"), path("F3")}));
    QCOMPARE(w->templatesList()->names(), QStringList{"f3"});
}

void tst_FolderCommands::removalWithNoOtherUsableFolder()
{
    std::unique_ptr<Brindlow> w = startIn("F2", {"F1", "F2"});
    QVERIFY(w);
    QVERIFY(QDir(path("F1")).removeRecursively());

    f().prompter().queueYesNo(true);
    w->command("action_RemoveFolder")->trigger();

    // The only folder left stays, and the user is told why.
    QCOMPARE(f().prompter().count(Kind::Information), 2);
    QCOMPARE(f().prompter().requests().at(1).text,
             CANT_CHANGE + QLatin1Char(' ') + path("F1") + QStringLiteral("\nNo such file or directory"));
    QCOMPARE(f().prompter().last(Kind::Information).text, KEEP_ONE);
    QCOMPARE(mainList(*w)->getComboBoxElements(), QStringList{path("F2")});
    QCOMPARE(prefsList(*w)->getComboBoxElements(), QStringList{path("F2")});
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(path("F2")));
    QCOMPARE(foldersFileLines(), QStringList{path("F2")});
}

QTEST_MAIN(tst_FolderCommands)
#include "tst_FolderCommands.moc"
