// Archive, Rename, the translations file, the information windows and the
// password generator, reached from the main window's own commands, on real
// files in a temporary home.

#include "BrindlowFixture.h"

#include "AboutBrindlow.h"
#include "Button_Tiny.h"
#include "Comment.h"
#include "LabelHandler.h"
#include "ListLoaderUTF8.h"
#include "Loc.h"
#include "Node_Markable.h"
#include "PasswordGenerator.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateEditor.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"
#include "TestTrees.h"
#include "TextArea_Editor.h"
#include "TextArea_Hilighted.h"
#include "TextField_Limited.h"
#include "TextField_Numbers.h"
#include "TextField_Upper.h"
#include "TreeMaker.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTextBlock>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <optional>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

namespace {

// Two top-level Templates' lines, the second with two children marked by one leading blank. They
// read back as "1:Zulu: last", "1:Alpha", "2:child one", "2:child two". Clicking the first node
// puts "last" on the clipboard.
const QStringList NOTES{"Zulu: last", "Alpha", " child one", " child two"};

// Gives a QWidget pointer so it compares directly with the parent pointers the prompter records.
QWidget *asWidget(Brindlow &w)
{
    return &w;
}

// True only when neither the widget's flags nor its native window, if one exists, carry the
// stays-on-top hint.
bool hasNoOnTopFlag(const Brindlow &w)
{
    return !w.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           && !(w.windowHandle() && w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The tree a Template file reads back as, preorder "level:text".
QStringList shapeOfFile(const QString &file)
{
    // load gives no value for an unreadable file. A single marker line is returned instead, so a
    // comparison fails showing that marker.
    const std::optional<QStringList> lines = ListLoaderUTF8().load(file);
    if (!lines)
        return {QStringLiteral("<unreadable>")};
    // The tree is built under the file's name and flattened by TestTrees::shape into the preorder
    // list.
    return TestTrees::shape(TreeMaker().makeTreeFromList(QFileInfo(file).fileName(), *lines).get());
}

// The locations window as the user meets it: while the modal box is up, its
// text is read and one line is clicked with the mouse. Everything else goes
// to the fixture's scripted prompter.
class LocationsPrompter final : public Prompter
{
public:
    // Installs itself as the Prompter instance for as long as it lives, and the destructor puts
    // the scripted prompter back. A test keeps it on the stack for the span of the command.
    LocationsPrompter(ScriptedPrompter &script, QString lineToClick)
        : m_script(script), m_lineToClick(std::move(lineToClick))
    {
        Prompter::setInstance(this);
    }
    ~LocationsPrompter() override { Prompter::setInstance(&m_script); }

    // Recorded by showWidget for the test to check afterwards; clicked is set only if a matching
    // line was found and clicked.
    QString shownText;
    QString title;
    QWidget *parent = nullptr;
    bool clicked = false;

    // Records owner and title first, so they are kept even when the content isn't a
    // TextArea_Hilighted. Otherwise the area is put in a temporary dialog and shown. The first
    // block starting with m_lineToClick is clicked, and the area is taken back out.
    void showWidget(QWidget *owner, const QString &boxTitle, QWidget *content) override
    {
        parent = owner;
        title = boxTitle;
        auto *area = qobject_cast<TextArea_Hilighted *>(content);
        if (!area)
            return;
        shownText = area->toPlainText();
        QDialog box(owner);
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(area);
        box.show();
        // If the box never gets exposed, no click happens and clicked stays false, which the test
        // then reports.
        if (QTest::qWaitForWindowExposed(&box)) {
            for (QTextBlock block = area->document()->begin(); block.isValid(); block = block.next()) {
                if (!block.text().startsWith(m_lineToClick))
                    continue;
                QTextCursor cursor(block);
                // Three characters into the matched block, so the point clicked lies on that
                // line's text and not at the line's very edge.
                cursor.setPosition(block.position() + 3);
                const QPoint at = area->cursorRect(cursor).center();
                // cursorRect gives viewport coordinates, so the click is sent to the viewport
                // rather than to the area itself.
                QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, at);
                clicked = true;
                break;
            }
        }
        // The caller owns the area; the box must not take it along.
        layout->removeWidget(area);
        // The QDialog on the stack deletes its children when the function returns. Detaching the
        // area keeps it alive for its owner.
        area->setParent(nullptr);
    }

    // Every other request goes to the scripted prompter, so its queue and its records work as
    // without this class.
    void showInformation(QWidget *p, const QString &text, const QString &t) override
    {
        m_script.showInformation(p, text, t);
    }
    bool askYesNo(QWidget *p, const QString &t, const QString &text) override
    {
        return m_script.askYesNo(p, t, text);
    }
    std::optional<QString> askText(Dialogs &dialog, QWidget *p, const QString &t) override
    {
        return m_script.askText(dialog, p, t);
    }
    std::optional<QString> askLine(QWidget *p, const QString &t, const QStringList &lines,
                                   const QString &initial) override
    {
        return m_script.askLine(p, t, lines, initial);
    }
    std::optional<QString> chooseFolder(QWidget *p, const QString &start, const QString &button) override
    {
        return m_script.chooseFolder(p, start, button);
    }
    void showMessageWindow(const MessageWindow &window) override { m_script.showMessageWindow(window); }

private:
    ScriptedPrompter &m_script;
    QString m_lineToClick;
};

} // namespace

class tst_SatelliteCommands : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture for each test, and an empty clipboard, so clipboard checks see only what the
    // test itself caused.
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

    void translationsFromCommands();
    void locationsFromMenu();
    void aboutBoxFromMenu();
    void runtimeBoxFromMenu();
    void informationWindowsStepBackFromOnTop_data();
    void informationWindowsStepBackFromOnTop();

    void generatorFromButton();
    void generatorAddReadsBack_data();
    void generatorAddReadsBack();
    void generatorAddUnderSelectedNode();
    void closingStoresGeneratorSettings();
    void generatorRestoresItsSettingsNextRun();

private:
    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<Brindlow> startWithNotes(const Settings &overrides = {});
    // Opens the tool-bar button's menu and clicks the entry.
    bool runFromMenu(Brindlow &w, const char *button, const char *menu, const QString &entry);
    PasswordGenerator *openGenerator(Brindlow &w);
    QStringList logTexts();

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_SatelliteCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

// Waits for queued Template saves to finish before the fixture goes. It also clears any writer a
// test installed, such as the slow one in movesWaitForPendingSaves.
void tst_SatelliteCommands::cleanup()
{
    TemplateSaveQueue::instance().waitUntilIdle();
    TemplateSaveQueue::instance().setWriter({});
    m_fixture.reset();
}

// Writes Notes and Other and starts with template.name=Notes, so Notes is selected and loaded.
// Overrides replace or add settings keys, because QMap::insert replaces an existing key.
std::unique_ptr<Brindlow> tst_SatelliteCommands::startWithNotes(const Settings &overrides)
{
    f().writeTemplate(QStringLiteral("Notes"), NOTES);
    f().writeTemplate(QStringLiteral("Other"), {QStringLiteral("x")});
    Settings settings{{QStringLiteral("template.name"), QStringLiteral("Notes")}};
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        settings.insert(it.key(), it.value());
    return f().startWith(settings);
}

// Returns false if the tool button isn't found. Clicking the button opens its menu, and
// clickMenuEntry then chooses the entry by its text in the named QMenu.
bool tst_SatelliteCommands::runFromMenu(Brindlow &w, const char *button, const char *menu,
                                        const QString &entry)
{
    auto *toolButton = w.findChild<QToolButton *>(QLatin1String(button));
    if (!toolButton)
        return false;
    QTest::mouseClick(toolButton, Qt::LeftButton);
    return f().clickMenuEntry(w.findChild<QMenu *>(QLatin1String(menu)), entry);
}

// Returns null if the button is missing, no generator was created or its window never got exposed.
// Later calls return the same generator, as generatorFromButton checks.
PasswordGenerator *tst_SatelliteCommands::openGenerator(Brindlow &w)
{
    auto *button = w.findChild<QToolButton *>(QStringLiteral("button_Password"));
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    PasswordGenerator *generator = w.passwordGenerator();
    if (!generator || !QTest::qWaitForWindowExposed(generator))
        return nullptr;
    return generator;
}

// Keeps, for each non-empty log line, everything after the first ": ". For example, "a: b: c"
// gives "b: c", because section from index 1 runs to the last field.
QStringList tst_SatelliteCommands::logTexts()
{
    const QString log = QString::fromUtf8(f().home().readFile(QStringLiteral("Brindlow/Data/Log.txt")));
    QStringList texts;
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.section(QStringLiteral(": "), 1);
    return texts;
}

// ---- Archive --------------------------------------------------------------------

void tst_SatelliteCommands::archiveFromMenu_data()
{
    // With an older Notes.txt already archived, the archive is expected under Notes_0001.txt, and
    // the older file is kept.
    QTest::addColumn<bool>("alreadyArchived");
    QTest::addColumn<QString>("target");
    QTest::newRow("free name") << false << "Notes.txt";
    QTest::newRow("name taken in the archive") << true << "Notes_0001.txt";
}

// A node is clicked first so the clipboard holds "last", which the archive must clear. The command
// runs through the Template tool-bar menu.
void tst_SatelliteCommands::archiveFromMenu()
{
    QFETCH(bool, alreadyArchived);
    QFETCH(QString, target);
    if (alreadyArchived)
        QVERIFY(f().home().writeFile("Brindlow/Archives/Notes.txt", "archived before\n"));
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("Notes");
    f().clickNode(*w, f().topNode(*w, 0));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("last"));

    QVERIFY(runFromMenu(*w, "button_TemplateMenu", "popupMenu_Template", "Archive Template"));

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
    // With no Template loaded, the title shows the Templates Folder's absolute path.
    QCOMPARE(w->windowTitle(), QDir(f().templatesFolder()).absolutePath());

}

// The stored template.name names no file, so nothing is selected. The command shows one message
// parented to the main window, and the Archives folder is not created.
void tst_SatelliteCommands::archiveWithNothingSelected()
{
    f().writeTemplate(QStringLiteral("Notes"), NOTES);
    f().writeTemplate(QStringLiteral("Other"), {QStringLiteral("x")});
    // The last Template is gone: nothing is selected at start.
    std::unique_ptr<Brindlow> w = f().startWith({{QStringLiteral("template.name"), QStringLiteral("Gone")}});
    QVERIFY(w);
    QVERIFY(!w->templatesList()->getSelectedName());
    w->command("action_ArchiveTemplate")->trigger();
    QCOMPARE(f().prompter().requests().size(), 1);
    const ScriptedPrompter::Request message = f().prompter().last(Kind::Information);
    QCOMPARE(message.text, QStringLiteral("Select a Template first"));
    QCOMPARE(message.parent.data(), asWidget(*w));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
    QVERIFY(!QFileInfo::exists(f().productPath("Archives")));
}

// The Templates Folder setting reaches Archives through ".." and ".". The command must still see
// it as the archive folder, refuse, leave Old.txt as the only file and keep it loaded.
void tst_SatelliteCommands::archiveInTheArchiveFolder()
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

// A plain file named Archives stands where the folder would be created, so the move fails. The
// failure is shown, written to the log, and the Template stays loaded with its two top nodes.
void tst_SatelliteCommands::archiveFailureKeepsTheTemplate()
{
    // A plain file where the archive folder belongs: the move cannot happen.
    QVERIFY(f().home().writeFile("Brindlow/Archives", "in the way\n"));
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    w->command("action_ArchiveTemplate")->trigger();

    const QString message = QStringLiteral("Can't write to ") + f().productPath("Archives");
    QCOMPARE(f().prompter().last(Kind::Information).text, message);
    // filter keeps the log texts containing the message, so at least one log line must carry it.
    QVERIFY(!logTexts().filter(message).isEmpty());
    // Reported, not shown as a success: the Template stays where it was, loaded.
    QCOMPARE(shapeOfFile(f().templateFile("Notes")), TestTrees::shape(TestTrees::build(NOTES).get()));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Notes"));
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(f().templateFile("Notes")));
    QCOMPARE(w->templateView()->getRoot()->childCount(), 2);
}

// ---- Rename ---------------------------------------------------------------------

void tst_SatelliteCommands::renameFromMenu()
{
    // "  Work notes " is trimmed at both ends only, keeping the inner blank. The question, the new
    // file, the list, the view, the title and, after close, the stored template.name all follow
    // the new name.
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("Notes");
    f().prompter().queueText(QStringLiteral("  Work notes "));
    QVERIFY(runFromMenu(*w, "button_TemplateMenu", "popupMenu_Template", "Rename Template"));

    const ScriptedPrompter::Request question = f().prompter().last(Kind::Line);
    QCOMPARE(question.title, QStringLiteral("Rename Template"));
    QCOMPARE(question.lines, QStringList{"Enter new Template name:"});
    QCOMPARE(question.initialText, QStringLiteral("Notes"));
    QCOMPARE(question.parent.data(), asWidget(*w));

    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    QCOMPARE(f().templateBytes("Work notes"), bytes);
    QCOMPARE(w->templatesList()->names(), QStringList({"Other", "Work notes"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Work notes"));
    // The renamed Template is loaded and shown, and the title names its file.
    QCOMPARE(w->templateView()->getCurrentTemplate(), std::optional<QString>(f().templateFile("Work notes")));
    QCOMPARE(TestTrees::shape(w->templateView()->getRoot()), TestTrees::shape(TestTrees::build(NOTES).get()));
    QCOMPARE(w->windowTitle(), f().templateFile("Work notes"));
    QCOMPARE(f().prompter().count(Kind::Information), 0);

    w->close();
    QVERIFY(f().settingsLines().contains(QStringLiteral("template.name=Work notes")));
}

// Three answers are queued: a taken name, a refused name, then a cancel. All three questions are
// asked, and nothing is renamed or created.
void tst_SatelliteCommands::renameTakenThenCancelled()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    f().prompter().queueText(QStringLiteral("Other"));
    f().prompter().queueText(QStringLiteral("a/b"));
    f().prompter().queueText(std::nullopt);
    w->command("action_RenameTemplate")->trigger();

    QCOMPARE(f().prompter().count(Kind::Line), 3);
    const QList<ScriptedPrompter::Request> &asked = f().prompter().requests();
    QCOMPARE(asked[1].lines, QStringList({"Please enter new name", "Other ", "already exists"}));
    // After a taken name, the field again starts with the old name.
    QCOMPARE(asked[1].initialText, QStringLiteral("Notes"));
    QCOMPARE(asked[2].lines, QStringList({"Can't rename Template", "Enter new Template name:"}));
    QCOMPARE(f().templateBytes("Other"), QByteArray("x\n"));
    QVERIFY(QFileInfo::exists(f().templateFile("Notes")));
    QVERIFY(!QFileInfo::exists(f().templatesFolder() + "/a"));
    QCOMPARE(w->templatesList()->names(), QStringList({"Notes", "Other"}));
    QCOMPARE(w->templatesList()->getSelectedName(), std::optional<QString>("Notes"));
}

// With nothing selected, no line question is asked, so the queued Work is never used.
void tst_SatelliteCommands::renameWithNothingSelected()
{
    f().writeTemplate(QStringLiteral("Notes"), NOTES);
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

void tst_SatelliteCommands::movesWaitForPendingSaves_data()
{
    // field names the command's action. Archive asks nothing, so an empty answer is queued for it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("answer");  // to the rename question
    QTest::addColumn<QString>("movedTo"); // below the product folder
    QTest::newRow("Archive") << "action_ArchiveTemplate" << "" << "Archives/Notes.txt";
    QTest::newRow("Rename") << "action_RenameTemplate" << "Work" << "Templates/Work.txt";
}

// A save is held back by a 300 ms writer when the move command runs. The moved file must contain
// the added node, and Notes.txt must not reappear once the queue drains.
void tst_SatelliteCommands::movesWaitForPendingSaves()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    // A slow disk: the save of the new node is still on its way.
    TemplateSaveQueue::instance().setWriter([](const QString &path, const QStringList &lines) {
        QThread::msleep(300);
        return TemplateSaveQueue::writeTemplate(path, lines);
    });
    // With nothing selected, the added child becomes a top-level node, read back as level 1.
    w->command("action_DeselectNodes")->trigger();
    QVERIFY(w->templateView()->handleAddChild(QStringLiteral("added late")));
    // Checks that the save is still pending, or the test would prove nothing about ordering.
    QVERIFY(!TemplateSaveQueue::instance().isIdle());

    f().prompter().queueText(answer);
    w->command(field)->trigger();
    TemplateSaveQueue::instance().waitUntilIdle();
    // The save landed before the move: the moved file holds it, and the old
    // file did not come back.
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    QVERIFY(shapeOfFile(f().productPath(movedTo)).contains(QStringLiteral("1:added late")));
}

void tst_SatelliteCommands::movesEndTheOpenEditorFirst_data()
{
    movesWaitForPendingSaves_data();
}

// An editor open on the Template finishes (as with Done) before the file
// moves: the typed text is in the moved file, and no later Done or Cancel
// can write the old path and bring the old file back.
void tst_SatelliteCommands::movesEndTheOpenEditorFirst()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, movedTo);
    std::unique_ptr<Brindlow> w = startWithNotes();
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
    // Lets queued events run before the editor's visibility is checked.
    QCoreApplication::processEvents();

    QVERIFY(!w->isTemplateEditorVisible());
    // (The editor may indent the new line like the one above it.)
    const QStringList moved = shapeOfFile(f().productPath(movedTo));
    // Only the text's ending is matched because its level may vary. On failure the whole shape is
    // printed, joined by '|'.
    QVERIFY2(std::any_of(moved.cbegin(), moved.cend(),
                         [](const QString &node) { return node.endsWith(QStringLiteral(":typed in editor")); }),
             qPrintable(moved.join(QLatin1Char('|'))));
    QVERIFY(!QFileInfo::exists(f().templateFile("Notes")));
    // The session is over: its backup is gone, and nothing restores the old file.
    QVERIFY(!QFileInfo::exists(f().productPath("Data/~Notes.txt")));
    QCOMPARE(f().prompter().count(Kind::Information), 0);
}

// ---- Translations file, locations, about boxes ---------------------------------

void tst_SatelliteCommands::translationsFromCommands()
{
    // Create writes a header line and then the label list from resources. A later Create
    // overwrites an edited file. Delete removes it, and Delete with no file is silent; the labels
    // in use never change.
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    const QString file = f().productPath("Data/Translations.txt");
    QVERIFY(!QFileInfo::exists(file));

    w->command("action_CreateTranslationsFile")->trigger();
    const QStringList lines = ListLoaderUTF8().load(file).value_or(QStringList());
    QCOMPARE(lines.value(0), QStringLiteral("#### YOU MUST RESTART BRINDLOW AFTER EDITING THIS FILE ####"));
    QCOMPARE(lines.mid(1), LabelHandler::getListFromResources().value_or(QStringList()));
    QVERIFY(lines.contains(QStringLiteral("dw=Archive Template")));

    // An edit is replaced by the next Create; the texts in use stay as they were.
    QVERIFY(f().home().writeFile("Brindlow/Data/Translations.txt", "header\ndw=Put away\n"));
    w->command("action_CreateTranslationsFile")->trigger();
    QVERIFY(ListLoaderUTF8().load(file).value_or(QStringList()).contains(QStringLiteral("dw=Archive Template")));
    QCOMPARE(w->command("action_ArchiveTemplate")->text(), QStringLiteral("Archive Template"));

    w->command("action_DeleteTranslationsFile")->trigger();
    QVERIFY(!QFileInfo::exists(file));
    w->command("action_DeleteTranslationsFile")->trigger(); // nothing there: nothing happens
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(f().prompter().requests().isEmpty());
}

void tst_SatelliteCommands::locationsFromMenu()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    LocationsPrompter prompter(f().prompter(), QStringLiteral("Template File: "));
    QVERIFY(runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "File Locations"));

    QCOMPARE(prompter.title, QStringLiteral("File and Folder Locations (click to access)"));
    QCOMPARE(prompter.parent, asWidget(*w));
    const QStringList lines = prompter.shownText.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 18); // 17 lines, each followed by a line break
    QCOMPARE(lines.value(1), QStringLiteral("Templates Folder: ") + f().templatesFolder());
    QCOMPARE(lines.value(4), QStringLiteral("Template File: ") + f().templateFile("Notes"));
    QCOMPARE(lines.value(7), QStringLiteral("Translations File: none"));
    // The click on the Template's line opened its file, nothing else.
    QVERIFY(prompter.clicked);
    QCOMPARE(f().opener().urls(), QList<QUrl>{QUrl::fromLocalFile(f().templateFile("Notes"))});
}

// Each click opens a new window, so two MessageWindow requests are recorded, both with the
// AboutBrindlow lines.
void tst_SatelliteCommands::aboutBoxFromMenu()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    QVERIFY(runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "About Brindlow"));
    QVERIFY(runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "About Brindlow"));
    // A new non-modal window per click: no title, no button, the five lines.
    QCOMPARE(f().prompter().count(Kind::MessageWindow), 2);
    const ScriptedPrompter::Request about = f().prompter().last(Kind::MessageWindow);
    QCOMPARE(about.lines, AboutBrindlow::getArray());
    QCOMPARE(about.lines.size(), 5);
    QCOMPARE(about.lines.value(0), QStringLiteral("Brindlow"));
    QCOMPARE(about.title, QString());
    QCOMPARE(about.buttonText, QString());
    QCOMPARE(about.parent.data(), asWidget(*w));
}

// One Information box whose text names the running Qt version.
void tst_SatelliteCommands::runtimeBoxFromMenu()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    QVERIFY(runFromMenu(*w, "button_HelpMenu", "popupMenu_Help", "Qt Version"));
    QCOMPARE(f().prompter().requests().size(), 1);
    const ScriptedPrompter::Request box = f().prompter().last(Kind::Information);
    QCOMPARE(box.text, QStringLiteral("Qt Version: ") + QLatin1String(qVersion()));
    QCOMPARE(box.parent.data(), asWidget(*w));
}

void tst_SatelliteCommands::informationWindowsStepBackFromOnTop_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("About") << "action_AboutBrindlow";
    QTest::newRow("Locations") << "action_AboutLocations";
    QTest::newRow("Qt Version") << "action_AboutRuntime";
    QTest::newRow("Password") << "action_Password";
}

// Starting with brindlowontop=true sets the stays-on-top hint. Each listed command must drop it
// from the window while temporaryWantsOnTop still reports the user's choice.
void tst_SatelliteCommands::informationWindowsStepBackFromOnTop()
{
    QFETCH(QString, field);
    std::unique_ptr<Brindlow> w = startWithNotes({{QStringLiteral("brindlowontop"), QStringLiteral("true")}});
    QVERIFY(w);
    QVERIFY(!hasNoOnTopFlag(*w));
    w->command(field)->trigger();
    QVERIFY(hasNoOnTopFlag(*w));
    QVERIFY(w->temporaryWantsOnTop()); // the user's choice stays
}

// ---- Password generator ---------------------------------------------------------

void tst_SatelliteCommands::generatorFromButton()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    QVERIFY(!w->passwordGenerator());
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    QCOMPARE(generator->windowTitle(), QStringLiteral("Password Generator"));
    QVERIFY(generator->isWindow());

    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    QCOMPARE(password.size(), 10);
    QCOMPARE(QGuiApplication::clipboard()->text(), password);

    // Closed and opened again: the same window, as it was left.
    generator->close();
    QVERIFY(!generator->isVisible());
    // Opening again returns the same object, and its field still holds the last password.
    QVERIFY(openGenerator(*w) == generator);
    QCOMPARE(generator->textfieldGenerate()->text(), password);
    // The password is never stored in the settings.
    QVERIFY(!f().settingsLines().join(u'\n').contains(password));
}

// The only ticked class is the special characters, so a 20-character password is drawn only from
// these characters. Brackets, colons and a blank must not change how the saved line reads back.
void tst_SatelliteCommands::generatorAddReadsBack_data()
{
    QTest::addColumn<QString>("specials"); // the only class ticked
    QTest::newRow("colon form") << "xyz";
    QTest::newRow("opening bracket") << "[x";
    QTest::newRow("brackets, colon and blank") << "[]: x";
}

// Generates a password from the row's characters and adds it with nothing selected. The test
// checks the new node, the saved file and the tree reloaded by Refresh.
void tst_SatelliteCommands::generatorAddReadsBack()
{
    QFETCH(QString, specials);
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    generator->checkboxUpper()->setChecked(false);
    generator->checkboxLower()->setChecked(false);
    generator->checkboxNumbers()->setChecked(false);
    generator->checkboxSpecial()->setChecked(true);
    generator->textfieldSpecial()->setText(specials);
    generator->comboLength()->setCurrentText(QStringLiteral("20"));
    // Nothing selected: the password becomes the last top-level node.
    w->command("action_DeselectNodes")->trigger();

    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    QCOMPARE(password.size(), 20);
    QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);

    // Index 2 is the third top-level node, after Zulu and Alpha, which is where a node added with
    // nothing selected goes.
    Node_Markable *added = f().topNode(*w, 2);
    QVERIFY(added);
    QCOMPARE(added->getLabel(), QStringLiteral("Password"));
    QCOMPARE(added->getLabelOrComment(), password);
    QCOMPARE(w->templateView()->getSelectedNode(), added);

    // Saved, and the file reads back as the tree shown, the password exact.
    TemplateSaveQueue::instance().waitUntilIdle();
    const QStringList shown = TestTrees::shape(w->templateView()->getRoot());
    QCOMPARE(shapeOfFile(f().templateFile("Notes")), shown);
    // The four NOTES lines plus the added node.
    QCOMPARE(shown.size(), NOTES.size() + 1);
    w->command("action_RefreshTemplatesList")->trigger();
    QCOMPARE(TestTrees::shape(w->templateView()->getRoot()), shown);
    QCOMPARE(f().topNode(*w, 2)->getLabelOrComment(), password);
}

// With Alpha selected, Add puts "Password: <password>" as Alpha's third child and selects it. A
// second Add then nests under that new node, at level 3.
void tst_SatelliteCommands::generatorAddUnderSelectedNode()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 1));
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);

    Node_Markable *alpha = f().topNode(*w, 1);
    QCOMPARE(alpha->childCount(), 3);
    QCOMPARE(alpha->childAt(2)->getText(), QStringLiteral("Password: ") + password);
    // The new node is selected, its content shown and copied.
    QCOMPARE(w->templateView()->getSelectedNode(), alpha->childAt(2));
    QCOMPARE(QGuiApplication::clipboard()->text(), password);
    // Add may be used again: under the node selected now.
    QTest::mouseClick(generator->buttonAdd(), Qt::LeftButton);
    TemplateSaveQueue::instance().waitUntilIdle();
    QCOMPARE(shapeOfFile(f().templateFile("Notes")),
             QStringList({"1:Zulu: last", "1:Alpha", "2:child one", "2:child two",
                          "2:Password: " + password, "3:Password: " + password}));
}

// Changes the length, the special checkbox, the upper-case characters and the geometry, then
// closes the main window. The generator must be destroyed with it, and the settings must hold each
// option but never the password.
void tst_SatelliteCommands::closingStoresGeneratorSettings()
{
    std::unique_ptr<Brindlow> w = startWithNotes();
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    generator->comboLength()->setCurrentText(QStringLiteral("12"));
    generator->checkboxSpecial()->setChecked(false);
    generator->textfieldUpper()->setText(QStringLiteral("XYZ"));
    QTest::mouseClick(generator->buttonGenerate(), Qt::LeftButton);
    const QString password = generator->textfieldGenerate()->text();
    generator->move(37, 41);
    generator->resize(420, 230);
    // The expected values are what pos() and size() report after the move and resize, not the
    // literal arguments.
    const QPoint at = generator->pos();
    const QSize size = generator->size();
    QPointer<PasswordGenerator> alive(generator);

    QVERIFY(w->close());
    // The generator went with the main window.
    QVERIFY(alive.isNull());
    QVERIFY(!w->passwordGenerator());
    const QStringList lines = f().settingsLines();
    for (const QString &line : {QStringLiteral("pw.x=%1").arg(at.x()),
                                QStringLiteral("pw.y=%1").arg(at.y()),
                                QStringLiteral("pw.width=%1").arg(size.width()),
                                QStringLiteral("pw.height=%1").arg(size.height()),
                                QStringLiteral("pw.c.length=12"), QStringLiteral("pw.special=false"),
                                QStringLiteral("pw.upper=true"), QStringLiteral("pw.t.upper=XYZ"),
                                QStringLiteral("pw.t.special=!@#$"), QStringLiteral("template.name=Notes")})
        QVERIFY2(lines.contains(line), qPrintable(line));
    QVERIFY(!lines.join(u'\n').contains(password));
}

// Starts with stored options that don't pass the checks. A length of 150, "no" for all four
// classes and "12a" for the numbers field should give a length of "1", three classes ticked with
// special unticked, and an empty numbers field.
void tst_SatelliteCommands::generatorRestoresItsSettingsNextRun()
{
    std::unique_ptr<Brindlow> w = startWithNotes({{QStringLiteral("pw.c.length"), QStringLiteral("150")},
                                                  {QStringLiteral("pw.lower"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.upper"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.numbers"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.special"), QStringLiteral("no")},
                                                  {QStringLiteral("pw.t.numbers"), QStringLiteral("12a")}});
    QVERIFY(w);
    PasswordGenerator *generator = openGenerator(*w);
    QVERIFY(generator);
    // Stored options are taken only as far as they pass the checks.
    QCOMPARE(generator->comboLength()->currentText(), QStringLiteral("1"));
    QVERIFY(generator->checkboxUpper()->isChecked());
    QVERIFY(generator->checkboxLower()->isChecked());
    QVERIFY(generator->checkboxNumbers()->isChecked());
    QVERIFY(!generator->checkboxSpecial()->isChecked());
    QCOMPARE(generator->textfieldNumbers()->text(), QString());
}

// The .moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(tst_SatelliteCommands)
#include "tst_SatelliteCommands.moc"
