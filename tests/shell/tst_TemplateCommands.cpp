// New, Delete, Edit and Refresh Template on real files in a temporary home.

#include "BrindlowFixture.h"
#include "ModalStep.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "RevisedNameGui.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TextArea_Editor.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

#include <optional>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

namespace {

// Every entry below a folder, as paths relative to it.
QStringList entriesBelow(const QString &folder)
{
    // Gathers the names of everything below the folder at any depth, hidden and system entries
    // included, each as a path relative to that folder, so a test can compare the home before and
    // after a command and see any file made, moved or deleted.
    QStringList entries;
    QDir dir(folder);
    // NoDotAndDotDot keeps "." and ".." out of the list; without it the recursion below would
    // enter the same folder again and never end.
    const QFileInfoList infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                  | QDir::System);
    for (const QFileInfo &info : infos) {
        entries << dir.relativeFilePath(info.absoluteFilePath());
        // A folder is entered only when it is a real one: a link to a folder is listed but not
        // followed, so a link back up the tree cannot make the walk loop.
        if (info.isDir() && !info.isSymLink()) {
            // The inner call returns paths relative to the subfolder, so each gets the subfolder's
            // name and a slash in front; for a file "Data/Log.txt" inside "Brindlow" this gives
            // "Brindlow/Data/Log.txt".
            for (const QString &inner : entriesBelow(info.absoluteFilePath()))
                entries << info.fileName() + QLatin1Char('/') + inner;
        }
    }
    // Sorting makes the result independent of the order the file system lists entries in, so two
    // snapshots compare equal when they hold the same paths.
    entries.sort();
    return entries;
}

} // namespace

// New, Delete, Edit, Archive, Rename and Refresh Template are run through the main window's
// commands, with answers queued on the scripted prompter, and their effects are checked on the
// files, the list, the tree, the content pane and the clipboard.
class tst_TemplateCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newTemplate_data();
    void newTemplate();
    void newTemplateKeepsExistingFile();
    void newTemplateMakesMissingFolder();
    void newTemplateRefusalAsksAgain_data();
    void newTemplateRefusalAsksAgain();
    void newTemplateAskedAgainMakesCorrectedName();
    void newTemplateRefusalTranslated();
    void newTemplateRefusalFitsTheScreen();
    void blankNameIsRefusedWithoutAWord_data();
    void blankNameIsRefusedWithoutAWord();
    void deleteTemplateAsksFirst();
    void deleteTemplate();
    void deleteWaitsForPendingSaves();
    void refreshKeepsSelectedNode();
    void refreshWithoutSelection();
    void editTemplateClearsContentPane();
    void commandsOnANameWithBlanks_data();
    void commandsOnANameWithBlanks();

private:
    // Valid only between init and cleanup, while the fixture exists.
    BrindlowFixture &f() { return *m_fixture; }
    // Writes "t" and "other" and starts the main window on "t"; null when the start failed, which
    // each test checks first.
    std::unique_ptr<Brindlow> startWithTemplate();
    // The number of newline characters in the log file, used to see whether a command wrote a log
    // line.
    int logLines() const;

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_TemplateCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // A clipboard left over from another test would spoil the checks that a command cleared or set
    // it.
    QGuiApplication::clipboard()->clear();
}

void tst_TemplateCommands::cleanup()
{
    // Saves still queued must reach the disk before the fixture removes the home they write into.
    TemplateSaveQueue::instance().waitUntilIdle();
    // An empty writer replaces any writer a test installed, such as the slow one of
    // deleteWaitsForPendingSaves, so the next test does not inherit it.
    TemplateSaveQueue::instance().setWriter({});
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_TemplateCommands::startWithTemplate()
{
    // Lines with a leading blank are children of the line above: "Alpha" gets two children, and
    // "Zulu: last" is a top node whose comment is "last".
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Zulu: last"), QStringLiteral("Alpha"),
                                            QStringLiteral(" child one"),
                                            QStringLiteral(" child two")});
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("x")});
    // The "template.name" setting makes "t" the Template shown at start.
    return f().startWith({{QStringLiteral("template.name"), QStringLiteral("t")}});
}

int tst_TemplateCommands::logLines() const
{
    // Counting newlines is enough because each log entry ends its own line.
    return int(m_fixture->home().readFile(QStringLiteral("Brindlow/Data/Log.txt")).count('\n'));
}

void tst_TemplateCommands::newTemplate_data()
{
    // No answer (nullopt) stands for the dialog being cancelled.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("file");     // the file made; empty: none
    QTest::addColumn<QString>("selected"); // afterwards; empty: nothing
    QTest::addColumn<bool>("logged");

    using Answer = std::optional<QString>;
    QTest::newRow("plain") << Answer("Notes") << "Notes.txt" << "Notes" << false;
    QTest::newRow("spaces around") << Answer("  Notes \t") << "Notes.txt" << "Notes" << false;
    QTest::newRow("spaces inside") << Answer("My notes") << "My notes.txt" << "My notes" << false;
    QTest::newRow("non-ASCII") << Answer("Café – ünïcode") << "Café – ünïcode.txt"
                               << "Café – ünïcode" << false;
    // The extension is not taken off what was typed: "name.txt" makes "name.txt.txt".
    QTest::newRow("ends with .txt") << Answer("name.txt") << "name.txt.txt" << "name.txt" << false;
    // A cancelled, empty or blank answer makes no file and keeps "t" selected.
    QTest::newRow("cancelled") << Answer() << "" << "t" << false;
    QTest::newRow("empty") << Answer("") << "" << "t" << false;
    QTest::newRow("blank") << Answer("  \t ") << "" << "t" << false;
}

void tst_TemplateCommands::newTemplate()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, file);
    QFETCH(QString, selected);
    QFETCH(bool, logged);

    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    // A "<home>" in an answer becomes the temporary home's path, so a row can name a place outside
    // the Templates folder.
    if (answer)
        answer->replace(QStringLiteral("<home>"), f().home().path());
    const QStringList homeBefore = entriesBelow(f().home().path());
    const int logBefore = logLines();
    // Enabled by hand so the last check can tell whether answering the dialog turned Search Next
    // off.
    w->command("action_SearchNext")->setEnabled(true);

    // The queued answer is what the prompter returns to the next line question, here the one New
    // Template asks.
    f().prompter().queueText(answer);
    w->command("action_NewTemplate")->trigger();

    QCOMPARE(f().prompter().count(Kind::Line), 1);
    const ScriptedPrompter::Request question = f().prompter().last(Kind::Line);
    QCOMPARE(question.title, QStringLiteral("New Template"));
    QCOMPARE(question.lines, QStringList{QStringLiteral("Enter new Template name")});
    QCOMPARE(question.initialText, QString());
    // The question is owned by the main window.
    QCOMPARE(question.parent.data(), w.get());
    QCOMPARE(f().prompter().count(Kind::Information), 0);

    // The log file is left out of both snapshots; whether a line was logged is checked by the line
    // count instead.
    QStringList homeAfter = entriesBelow(f().home().path());
    homeAfter.removeAll(QStringLiteral("Brindlow/Data/Log.txt"));
    QStringList expected = homeBefore;
    expected.removeAll(QStringLiteral("Brindlow/Data/Log.txt"));
    // A new Template is one empty file in the Templates folder; the list is sorted again after the
    // path is added so the comparison with the sorted snapshot holds.
    if (!file.isEmpty()) {
        expected << QStringLiteral("Brindlow/Templates/") + file;
        expected.sort();
        QCOMPARE(QFileInfo(f().templatesFolder() + QLatin1Char('/') + file).size(), 0);
    }
    QCOMPARE(homeAfter, expected);
    QCOMPARE(logLines() - logBefore, logged ? 1 : 0);

    // value_or maps no selection to the empty string that stands for "nothing" in the table.
    QCOMPARE(w->templatesList()->getSelectedName().value_or(QString()), selected);
    if (!file.isEmpty()) {
        QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(selected));
        QCOMPARE(w->windowTitle(), QFileInfo(f().templateFile(selected)).absoluteFilePath());
    }
    // A search of the Template before cannot go on once the dialog was answered.
    const bool answered = answer && !answer->trimmed().isEmpty();
    QCOMPARE(w->command("action_SearchNext")->isEnabled(), !answered);
}

void tst_TemplateCommands::newTemplateKeepsExistingFile()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("other");
    // The blanks around " other " are trimmed, so the name is that of an existing Template: its
    // file is kept byte for byte and it is selected, showing its node "x".
    f().prompter().queueText(QStringLiteral(" other "));
    w->command("action_NewTemplate")->trigger();
    QCOMPARE(f().templateBytes("other"), bytes);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("other"));
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("x"));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

void tst_TemplateCommands::newTemplateMakesMissingFolder()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    // The Templates folder is gone when the command runs; New Template makes it again along with
    // the file.
    QVERIFY(QDir(f().templatesFolder()).removeRecursively());
    f().prompter().queueText(QStringLiteral("Fresh"));
    w->command("action_NewTemplate")->trigger();
    QVERIFY(QFileInfo(f().templateFile("Fresh")).isFile());
    QCOMPARE(w->templatesList()->names(), QStringList{QStringLiteral("Fresh")});
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Fresh"));
}

void tst_TemplateCommands::newTemplateRefusalAsksAgain_data()
{
    QTest::addColumn<QString>("answer"); // as typed
    QTest::addColumn<QString>("name");   // as the question asked again shows it
    // An empty reason means the file system's own message, which differs between systems and is
    // only checked to be present.
    QTest::addColumn<QString>("why");    // empty: the system's own reason

    QTest::newRow("dot") << "." << "." << "A Template name can't be \".\" or \"..\"";
    QTest::newRow("dot dot") << " .. " << ".." << "A Template name can't be \".\" or \"..\"";
    QTest::newRow("slash") << "a/b" << "a/b" << "A Template name can't hold / or \\";
    QTest::newRow("up and out") << "../escape" << "../escape" << "A Template name can't hold / or \\";
    QTest::newRow("absolute") << "<home>/outside" << "<home>/outside" << "A Template name can't hold / or \\";
    QTest::newRow("backslash") << "a\\b" << "a\\b" << "A Template name can't hold / or \\";
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b") << "a\\u0000b"
                         << "A Template name can't hold control characters";
    QTest::newRow("tab inside") << "a\tb" << "a\\u0009b" << "A Template name can't hold control characters";
    QTest::newRow("line break inside") << "a\nb" << "a\\u000ab" << "A Template name can't hold control characters";
    // The test makes a folder named "folder.txt", so a Template file of that name cannot be made.
    QTest::newRow("a folder of that name") << "folder" << "folder" << "folder.txt already exists";
    QTest::newRow("too long for the file system") << QString(300, u'x') << QString(300, u'x') << "";
}

// A name no Template can be made of is told in the question asked again, with
// the answer as typed to correct; the list, the tree and a search in the
// shown Template stay as they were.
void tst_TemplateCommands::newTemplateRefusalAsksAgain()
{
    QFETCH(QString, answer);
    QFETCH(QString, name);
    QFETCH(QString, why);

    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    answer.replace(QStringLiteral("<home>"), f().home().path());
    name.replace(QStringLiteral("<home>"), f().home().path());
    // Made before the snapshot, so the folder is part of what must stay unchanged.
    QVERIFY(QDir(f().templatesFolder()).mkdir(QStringLiteral("folder.txt")));
    // A node is selected so the test can check the refusal keeps the tree's selection.
    f().clickNode(*w, f().topNode(*w, 1));
    const QStringList shown = f().topTexts(*w);
    const QStringList homeBefore = entriesBelow(f().home().path());
    w->command("action_SearchNext")->setEnabled(true);

    // The first answer is refused; the cancelled second answer ends the command after one question
    // asked again.
    f().prompter().queueText(answer);
    f().prompter().queueText(std::nullopt);
    w->command("action_NewTemplate")->trigger();

    const QList<ScriptedPrompter::Request> asked = f().prompter().requests();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].kind, Kind::Line);
    QCOMPARE(asked[1].title, QStringLiteral("New Template"));
    // The answer comes back exactly as typed, blanks included: " .. " is offered for correction as
    // " .. ", while the first line shows the trimmed "..".
    QCOMPARE(asked[1].initialText, answer);
    QCOMPARE(asked[1].parent.data(), w.get());
    QCOMPARE(asked[1].lines.size(), 3);
    QCOMPARE(asked[1].lines[0], QStringLiteral("Can't create Template: ") + name);
    // The file system's message varies, so only its presence is checked.
    if (why.isEmpty())
        QVERIFY(!asked[1].lines[1].isEmpty());
    else
        QCOMPARE(asked[1].lines[1], why);
    QCOMPARE(asked[1].lines[2], QStringLiteral("Enter new Template name"));

    QStringList homeAfter = entriesBelow(f().home().path());
    homeAfter.removeAll(QStringLiteral("Brindlow/Data/Log.txt"));
    QStringList expected = homeBefore;
    expected.removeAll(QStringLiteral("Brindlow/Data/Log.txt"));
    QCOMPARE(homeAfter, expected);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("t")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("t")));
    QCOMPARE(f().topTexts(*w), shown);
    QCOMPARE(w->templateView()->getSelectedNode(), f().topNode(*w, 1));
    // The refusal leaves the shown Template's search going, unlike a name that made a file.
    QVERIFY(w->command("action_SearchNext")->isEnabled());
}

void tst_TemplateCommands::newTemplateAskedAgainMakesCorrectedName()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    // "a/b" is refused and the question asked again gets " a-b ", which is trimmed to "a-b" and
    // made.
    f().prompter().queueText(QStringLiteral("a/b"));
    f().prompter().queueText(QStringLiteral(" a-b "));
    w->command("action_NewTemplate")->trigger();

    QCOMPARE(f().prompter().count(Kind::Line), 2);
    QVERIFY(QFileInfo(f().templateFile("a-b")).isFile());
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>(QStringLiteral("a-b")));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>(QStringLiteral("a-b")));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

// The texts of the question asked again come from the text table, so a
// translations file replaces them.
void tst_TemplateCommands::newTemplateRefusalTranslated()
{
    // The string is split after "\xA9" because a hex escape takes every hex digit that follows,
    // and the next letter "e" is one.
    QVERIFY(f().home().writeFile("Brindlow/Data/Translations.txt",
                                 "header\nil=Impossible de cr\xC3\xA9" "er le mod\xC3\xA8le\n"
                                 "in=Pas de / ni de \\ dans un nom\nax=Nom du nouveau mod\xC3\xA8le\n"));
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    f().prompter().queueText(QStringLiteral("a/b"));
    f().prompter().queueText(std::nullopt);
    w->command("action_NewTemplate")->trigger();

    QCOMPARE(f().prompter().count(Kind::Line), 2);
    // The first line is the translated text, a colon and a blank, then the name as typed.
    QCOMPARE(f().prompter().last(Kind::Line).lines,
             QStringList({QStringLiteral("Impossible de créer le modèle: a/b"),
                          QStringLiteral("Pas de / ni de \\ dans un nom"),
                          QStringLiteral("Nom du nouveau modèle")}));
}

void tst_TemplateCommands::deleteTemplateAsksFirst()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 0));
    const QByteArray bytes = f().templateBytes("t");
    // The answer No is queued for the delete question.
    f().prompter().queueYesNo(false);
    w->command("action_DeleteTemplate")->trigger();

    QCOMPARE(f().prompter().count(Kind::YesNo), 1);
    const ScriptedPrompter::Request question = f().prompter().last(Kind::YesNo);
    // The question names the file with its extension and has no title.
    QCOMPARE(question.text, QStringLiteral("Delete t.txt?"));
    QCOMPARE(question.title, QString());
    QCOMPARE(question.parent.data(), w.get());
    // No leaves everything as it was.
    QCOMPARE(f().templateBytes("t"), bytes);
    QCOMPARE(w->templatesList()->names(), (QStringList{"other", "t"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("t"));
    QCOMPARE(w->templateView()->getSelectedNode(), f().topNode(*w, 0));
    QCOMPARE(w->comment()->getText(), QStringLiteral("last"));
}

void tst_TemplateCommands::deleteTemplate()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 0));
    // Clicking the top node copies its comment, so the later check shows the delete cleared the
    // clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("last"));
    f().prompter().queueYesNo(true);
    w->command("action_DeleteTemplate")->trigger();

    QVERIFY(!QFileInfo::exists(f().templateFile("t")));
    QCOMPARE(w->templatesList()->names(), QStringList{"other"});
    QCOMPARE(w->templatesList()->getSelectedName(), std::nullopt);
    QVERIFY(w->templateView()->isEmpty());
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::nullopt);
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // With no Template shown, the window's title is the Templates folder.
    QCOMPARE(w->windowTitle(), QFileInfo(f().templatesFolder()).absoluteFilePath());
    QVERIFY(QFileInfo::exists(f().templateFile("other")));
}

void tst_TemplateCommands::deleteWaitsForPendingSaves()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    // A slow disk: the save is still on its way when the delete comes.
    TemplateSaveQueue::instance().setWriter([](const QString &path, const QStringList &lines) {
        QThread::msleep(300);
        return TemplateSaveQueue::writeTemplate(path, lines);
    });
    w->templateView()->saveTreeUsingWorker();
    // Proves the save really is pending; otherwise the test would not show the delete waiting for
    // it.
    QVERIFY(!TemplateSaveQueue::instance().isIdle());

    f().prompter().queueYesNo(true);
    w->command("action_DeleteTemplate")->trigger();
    // Lets the save run to its end before looking for the file.
    TemplateSaveQueue::instance().waitUntilIdle();
    // The late save did not bring the file back.
    QVERIFY(!QFileInfo::exists(f().templateFile("t")));
    QCOMPARE(w->templatesList()->names(), QStringList{"other"});
}

void tst_TemplateCommands::refreshKeepsSelectedNode()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    tree->expandNode(f().topNode(*w, 1));
    // The second child of "Alpha" is selected, which the refresh has to find again in the reloaded
    // tree.
    f().clickNode(*w, f().topNode(*w, 1)->childAt(1));
    QCOMPARE(tree->getSelectedNode()->getText(), QStringLiteral("child two"));

    // Changed behind the program's back: a node added at the end, a new Template.
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Zulu: last"), QStringLiteral("Alpha"),
                                            QStringLiteral(" child one"),
                                            QStringLiteral(" child two"), QStringLiteral("Added")});
    // A Template made outside the program, which only the refresh shows in the list.
    f().writeTemplate(QStringLiteral("new"), {QStringLiteral("y")});
    w->command("action_RefreshTemplatesList")->trigger();

    QCOMPARE(w->templatesList()->names(), (QStringList{"new", "other", "t"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("t"));
    QCOMPARE(f().topNode(*w, 2)->getText(), QStringLiteral("Added"));
    // The node is selected again in a later event, so the test waits for it.
    QTRY_VERIFY(tree->getSelectedNode());
    QCOMPARE(tree->getSelectedNode()->getText(), QStringLiteral("child two"));
    QCOMPARE(tree->getSelectedNode()->parent(), f().topNode(*w, 1));
    // Selecting the node again copies its text to the clipboard as a click does.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("child two"));
}

void tst_TemplateCommands::refreshWithoutSelection()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    w->command("action_RefreshTemplatesList")->trigger();
    // Gives a selection made in a later event its chance, so the check below proves none came.
    QCoreApplication::processEvents();
    QCOMPARE(w->templateView()->getSelectedNode(), nullptr);
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("t"));
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("Zulu: last"));
}

void tst_TemplateCommands::editTemplateClearsContentPane()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 0));
    QCOMPARE(w->comment()->getText(), QStringLiteral("last"));
    w->command("action_EditTemplate")->trigger();
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

// The window's commands on " x" beside "x" act on " x.txt" only.
void tst_TemplateCommands::commandsOnANameWithBlanks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    // Two names, each with a blank at one end, times four commands: eight rows, each beside a
    // Template named "x".
    for (const char *name : {" x", "x "}) {
        for (const char *command : {"delete", "edit", "archive", "rename"})
            QTest::addRow("\"%s\": %s", name, command) << QString::fromLatin1(name) << QString::fromLatin1(command);
    }
}

void tst_TemplateCommands::commandsOnANameWithBlanks()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    f().writeTemplate(name, {QStringLiteral("mine")});
    f().writeTemplate(QStringLiteral("x"), {QStringLiteral("twin")});
    // The window starts on "x", so the command must follow the click to the blank name and not the
    // Template shown at start.
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("x")}});
    QVERIFY(w);
    // The user's click on the name.
    QVERIFY(w->templatesList()->selectName(name));
    // "mine" is the blank name's content, proving the click loaded it and not its twin.
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("mine"));
    const QByteArray twin = f().templateBytes("x");

    if (command == "delete") {
        f().prompter().queueYesNo(true);
        w->command("action_DeleteTemplate")->trigger();
        // The blank at an end of the name shows, as an escape.
        QString shown = name;
        shown.replace(QLatin1Char(' '), QStringLiteral("\\u0020"));
        QCOMPARE(f().prompter().last(Kind::YesNo).text, "Delete " + shown + ".txt?");
        QVERIFY(!QFileInfo::exists(f().templateFile(name)));
    } else if (command == "edit") {
        w->command("action_EditTemplate")->trigger();
        TemplateEditor *editor = w->templateEditor();
        QVERIFY(editor);
        QCOMPARE(editor->getCurrentFile(), std::optional<QString>(f().templateFile(name)));
        QCOMPARE(editor->getTextArea()->toPlainText(), QStringLiteral("mine\n"));
        editor->getTextArea()->setPlainText(QStringLiteral("mine\nedited"));
        // Done saves through the queue, which is waited for before the file is read.
        QVERIFY(editor->requestDone());
        TemplateSaveQueue::instance().waitUntilIdle();
        QCOMPARE(f().templateBytes(name), QByteArray("mine\nedited\n"));
    } else if (command == "archive") {
        w->command("action_ArchiveTemplate")->trigger();
        QVERIFY(!QFileInfo::exists(f().templateFile(name)));
        // Archiving moves the file, with its content, into the Archives folder under the same
        // name.
        QCOMPARE(f().home().readFile("Brindlow/Archives/" + name + ".txt"), QByteArray("mine\n"));
    } else if (command == "rename") {
        f().prompter().queueText(QStringLiteral("Work"));
        w->command("action_RenameTemplate")->trigger();
        QVERIFY(!QFileInfo::exists(f().templateFile(name)));
        QCOMPARE(f().templateBytes("Work"), QByteArray("mine\n"));
    }
    // Whatever the command, the twin "x" is never touched.
    QCOMPARE(f().templateBytes("x"), twin);
}

// The case: a 300-character name is refused by the file system and
// asked again with the name in the question. Every window stays within the
// screen, so the buttons can be reached.
void tst_TemplateCommands::newTemplateRefusalFitsTheScreen()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    const int screen = w->screen()->availableGeometry().width();
    // With no scripted prompter the command asks through real modal dialogs, which ModalStep
    // catches; the scripted one is put back once the command has returned.
    Prompter::setInstance(nullptr);
    int asked = 0;
    int widest = 0;
    QWidget *owner = nullptr;
    // The first dialog gets the 300-character name; the handler for the dialog asked again is set
    // before accepting, so it is ready when the refusal opens that one.
    ModalStep::whenModal([&](QWidget *first) {
        ++asked;
        QLineEdit *field = first->findChild<QLineEdit *>();
        QVERIFY(field);
        field->setText(QString(300, u'x'));
        ModalStep::whenModal([&](QWidget *again) {
            ++asked;
            // Records who owns the question asked again, and the widest visible top-level window
            // while it is open.
            owner = again->parentWidget();
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    widest = qMax(widest, top->frameGeometry().width());
        });
        // Accepting goes through the meta-object system, the way a slot is called.
        QMetaObject::invokeMethod(first, "accept");
    });
    w->command("action_NewTemplate")->trigger();
    Prompter::setInstance(&f().prompter());
    QCOMPARE(asked, 2);
    QCOMPARE(owner, BrindlowFixture::asWidget(*w));
    QVERIFY(widest > 0);
    // A window wider than the screen would put its buttons out of reach; the message gives both
    // widths on failure.
    QVERIFY2(widest <= screen, qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(screen)));
}

void tst_TemplateCommands::blankNameIsRefusedWithoutAWord_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces") << "   ";
    QTest::newRow("tab and line break") << "\t\n";
}

// A blank name makes nothing and says nothing, as a blank answer to New
// Template does: it is not told as a name with control characters.
void tst_TemplateCommands::blankNameIsRefusedWithoutAWord()
{
    QFETCH(QString, name);
    // A blank name gets an empty reason, not none: it is refused, but with nothing to tell.
    QCOMPARE(RevisedNameGui::getNewNameRefusal(name), std::optional<QString>(QString()));
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    const QStringList before = entriesBelow(f().templatesFolder());
    // Requests from the start are cleared, so the last check sees only those of this call.
    f().prompter().clear();
    // Preset so the check below proves the call wrote an empty reason.
    QString why = QStringLiteral("unset");
    QVERIFY(!w->handleLegalCreateNewTemplate(name, &why));
    QCOMPARE(why, QString());
    QCOMPARE(entriesBelow(f().templatesFolder()), before);
    QVERIFY(f().prompter().requests().isEmpty());
}

// The class is declared in this file with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(tst_TemplateCommands)
#include "tst_TemplateCommands.moc"
