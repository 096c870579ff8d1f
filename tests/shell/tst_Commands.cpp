// The command objects of the main window: the table, the guards with their
// messages, the settings toggles, and the display commands, driven the way a
// user reaches them.

#include "BrindlowFixture.h"
#include "ModalStep.h"

#include "LabelHandler.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplatesList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

namespace {

// The exact texts that the guards must show. The tests compare the whole string, so any change to
// a guard's wording must be made here as well.
const QString NO_TEMPLATE = QStringLiteral("Select a Template first");
const QString NO_NODE = QStringLiteral("Select tree node first");
const QString SORTED = QStringLiteral("Tree must be unsorted");

// These ten commands need a selected node. In the "no node" and "root selected" states each one is
// refused with NO_NODE, and atMostOneMessage runs every one of them with no Template.
const QStringList NODE_COMMANDS{"action_AddLabel",    "action_EditNode",    "action_DeleteNode",
                                "action_AddParent",   "action_AddChild",    "action_AddSibling",
                                "action_IndentNode",  "action_UnindentNode", "action_MoveUp",
                                "action_MoveDown"};

// Qt action texts write a literal ampersand as "&&". Collapsing it gives the text a user sees: "C
// && C" becomes "C & C", which matches the table row. A single "&" mnemonic marker is left as it
// is.
QString shown(const QString &actionText)
{
    return QString(actionText).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace

// init gives each test slot a fresh fixture, and cleanup drops it again, so no window, prompter
// queue or file state carries over from one slot to the next.
class tst_Commands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableOrderTextsAndTips_data();
    void tableOrderTextsAndTips();
    void onlyOnTopAndSortAreToggles();
    void guards_data();
    void guards();
    void atMostOneMessage();
    void toggles_data();
    void toggles();
    void noClickStoresNothingUntilClosing();
    void toolBarClickRunsCommandOnce_data();
    void toolBarClickRunsCommandOnce();
    void menuAndPopupRunTheSameCommandOnce();
    void nodePopupEntriesRunOnce_data();
    void nodePopupEntriesRunOnce();
    void helpMenuOpensHelpPage();
    void moveUpOfAStampWithATail();
    void refusalsOpenOverTheMainWindow_data();
    void refusalsOpenOverTheMainWindow();

private:
    BrindlowFixture &f() { return *m_fixture; }

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_Commands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // Emptying the clipboard gives guards and moveUpOfAStampWithATail a known clipboard to compare
    // against, and keeps a paste made by one test from reaching the next.
    QGuiApplication::clipboard()->clear();
}

void tst_Commands::cleanup()
{
    m_fixture.reset();
}

void tst_Commands::tableOrderTextsAndTips_data()
{
    // index is the row's place in the list below. That place must equal the action's place in
    // w->commands(), so moving a row or a command fails the test.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    // Each row holds the object name, the text as shown and the tooltip. An empty tooltip means
    // the tip is not checked. Enter Pressed and Change Template are expected to show empty text.
    const QList<QStringList> rows{
        {"action_WantsNoClick", "None: Don't open new window when I click on website, file, or folder", ""},
        {"action_EnterPressed", "", ""},
        {"action_AddLabel", "Label", "Add or edit selected tree node's label"},
        {"action_EditNode", "Edit", "Edit selected tree node"},
        {"action_DeleteNode", "Delete", "Delete selected tree node and children"},
        {"action_AddParent", "Add Parent", "Add a new node as parent of selected tree node"},
        {"action_AddChild", "Add Child", "Add a new node as child of selected tree node"},
        {"action_AddNewNode", "New Node", "Add a new node at end of Template, or as child of selected tree node"},
        {"action_AddSibling", "Add Sibling", "Add a new node as sibling of selected tree node"},
        {"action_IndentNode", "> Indent", "Make selected tree node child of node above (similar to indent using editor)"},
        {"action_UnindentNode", "< Unindent", "Make selected tree node parent of node below (similar to unindent using editor)"},
        {"action_MoveUp", "Move Up", "Move selected tree node and children up"},
        {"action_MoveDown", "Move Down", "Move selected tree node and children down"},
        {"action_DeselectNodes", "Deselect", "Deselect all nodes and clear clipboard"},
        {"action_ClearAll", "Clear", "Clear highlights"},
        {"action_ClearAndCollapse", "C & C", "Collapse tree nodes, clear highlights"},
        {"action_WantsSort", "Sort", "Sort or unsort tree nodes"},
        {"action_ExpandTemplate", "Expand", "Expand all tree nodes"},
        {"action_CollapseTemplate", "Collapse", "Collapse tree nodes"},
        {"action_SearchCurrent", "Search", "Find first hit in current Template"},
        {"action_SearchNext", "Next", "Find next hit in current Template"},
        {"action_Help", "Help Videos", "Go to Brindlow website help videos"},
        {"action_AboutBrindlow", "About Brindlow", "Show information about this version of Brindlow"},
        {"action_AboutLocations", "File Locations", "Show file and folder locations"},
        {"action_AboutRuntime", "Qt Version", "Show the version of Qt that Brindlow runs on"},
        {"action_NewTemplate", "New Template", "Create new Template"},
        {"action_EditTemplate", "Edit Template", "Edit current Template"},
        {"action_RenameTemplate", "Rename Template", "Rename current Template"},
        {"action_DeleteTemplate", "Delete Template", "Delete current Template"},
        {"action_ArchiveTemplate", "Archive Template", "Move selected template to archive folder"},
        {"action_RefreshTemplatesList", "Refresh Templates", "Reload Template and Templates Folder"},
        {"action_AddFolderViaSettings", "Add", "Add a new Templates Folder"},
        {"action_RemoveFolderViaSettings", "Remove", "Remove current Templates Folder from list"},
        {"action_WantsDisappear", "Hide (iconify) Brindlow when I double-click on a tree node", ""},
        {"action_WantsContentHidden", "Hide entire content pane", ""},
        {"action_WantsPasswordHidden", "Hide passwords in content pane", ""},
        {"action_WantsParensHidden", "Hide text enclosed by parentheses in labels", ""},
        {"action_WantsSingleClick", "Single: Open new window when I single-click on website, file, or folder", ""},
        {"action_WantsDoubleClick", "Double: Open new window when I double-click on website, file, or folder", ""},
        {"action_WantsTitleLabel", "Web Page: Add web page title as a label when I paste a web link", ""},
        {"action_WantsFnameLabel", "File: Add file or folder name as a label when I paste a file or folder", ""},
        {"action_WantsBrowserOnEnter", "Enter: Open new window when I press Enter in search box if selected tree node contains website, file, or folder", ""},
        {"action_WantsOnTop", "On Top", "Keep Brindlow window on top of other windows"},
        {"action_SearchAll", "Search All", "Open window to search using Boolean operators"},
        {"action_Tip", "Tip Jar", "Leave a tip"},
        {"action_WantsLog", "Log: Send error messages to log file", ""},
        {"action_ShowHelpMenu", "Info", "Display help and other information"},
        {"action_ShowTemplateMenu", "Templates", "Display Template options"},
        {"action_ShowPrefsMenu", "Settings", "Show or change Brindlow settings"},
        {"action_ChangeTemplate", "", ""},
        {"action_Password", "Password", "Show password generator"},
        {"action_RemoveFolder", "Remove Templates Folder", "Remove current Templates Folder from list"},
        {"action_AddFolder", "Add Templates Folder", "Add a new Templates Folder"},
        {"action_WantsBlocks", "Insert multiple lines as single block", ""},
        {"action_CreateTranslationsFile", "Create Translations File", "Create a file that lets you change content of Brindlow buttons and prompts"},
        {"action_DeleteTranslationsFile", "Delete Translations File", "Restore original Brindlow buttons and prompts"},
    };
    // Each row is named after its object name and carries its own position i, so a failing row
    // names the command whose place or text differs.
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(rows.at(i).at(0))) << i << rows.at(i).at(0) << rows.at(i).at(1)
                                                   << rows.at(i).at(2);
}

void tst_Commands::tableOrderTextsAndTips()
{
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    // The count of 56 equals the number of rows. A command added or removed anywhere shifts every
    // later index, and this check fails before the per-row checks do.
    QCOMPARE(w->commands().size(), 56);
    QAction *action = w->commands().at(index);
    QCOMPARE(action->objectName(), field);
    // Looking the command up by name must return the same object that sits at that index, not just
    // one with an equal name.
    QCOMPARE(w->command(field), action);
    QCOMPARE(shown(action->text()), text);
    // An empty tip in the table means "don't check". It does not require the tooltip to be empty.
    if (!tip.isEmpty())
        QCOMPARE(action->toolTip(), tip);
    // Every command starts enabled; only Next is disabled by the start-up.
    QCOMPARE(action->isEnabled(), field != QLatin1String("action_SearchNext"));
}

void tst_Commands::onlyOnTopAndSortAreToggles()
{
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QStringList toggles;
    for (QAction *action : w->commands()) {
        if (action->isCheckable())
            toggles << action->objectName();
    }
    // QCOMPARE on lists checks order too. Sort is the 17th command and On Top the 43rd, so Sort
    // comes first and exactly these two are checkable.
    QCOMPARE(toggles, (QStringList{"action_WantsSort", "action_WantsOnTop"}));
}

void tst_Commands::guards_data()
{
    // Each row names the state to set up, the command to trigger and the one expected message. For
    // example, "root selected, action_AddNewNode" gets an empty message from templateMessage, so
    // nothing may be shown.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message"); // empty: the guards pass

    // In "file gone" a Template is selected and a node is clicked, then the file is deleted. The
    // guard must answer as if no Template were there.
    const QStringList states{"no Template", "file gone", "no node", "root selected", "sorting"};
    // The order of the checks gives the guards' priority: the Template comes first, then sorting,
    // then the node. The "sorting" state has a node clicked, so it gets SORTED and not NO_NODE.
    const auto nodeMessage = [](const QString &state) {
        if (state == QLatin1String("no Template") || state == QLatin1String("file gone"))
            return NO_TEMPLATE;
        if (state == QLatin1String("sorting"))
            return SORTED;
        return NO_NODE;
    };
    // Used for commands that need a Template but no node. In "no node" and "root selected" they
    // pass, so the message is empty.
    const auto templateMessage = [](const QString &state) {
        if (state == QLatin1String("no Template") || state == QLatin1String("file gone"))
            return NO_TEMPLATE;
        if (state == QLatin1String("sorting"))
            return SORTED;
        return QString();
    };
    // The rows add up to 5 states × (10 node commands + 3) = 65, plus the 4 rows below, for 69 in
    // all.
    for (const QString &state : states) {
        for (const QString &field : NODE_COMMANDS)
            QTest::addRow("%s, %s", qPrintable(state), qPrintable(field))
                << state << field << nodeMessage(state);
        // New Node and Edit Template need a Template but no node.
        QTest::addRow("%s, action_AddNewNode", qPrintable(state))
            << state << "action_AddNewNode" << templateMessage(state);
        QTest::addRow("%s, action_EditTemplate", qPrintable(state))
            << state << "action_EditTemplate" << templateMessage(state);
        // Search All is refused only while sorting. It passes even with no Template selected.
        QTest::addRow("%s, action_SearchAll", qPrintable(state))
            << state << "action_SearchAll"
            << (state == QLatin1String("sorting") ? SORTED : QString());
    }
    // Commands that only need a selected name in the list.
    for (const char *field : {"action_DeleteTemplate", "action_RenameTemplate",
                              "action_ArchiveTemplate", "action_SearchCurrent"})
        QTest::addRow("no Template, %s", field) << "no Template" << field << NO_TEMPLATE;
}

void tst_Commands::guards()
{
    QFETCH(QString, state);
    QFETCH(QString, field);
    QFETCH(QString, message);

    // An empty template.name leaves no entry selected in the list, which the branch below checks
    // with getSelectedName.
    std::unique_ptr<Brindlow> w = state == QLatin1String("no Template")
                                      ? f().startWithSampleTemplate({{"template.name", ""}})
                                      : f().startWithSampleTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    if (state == QLatin1String("no Template")) {
        QCOMPARE(w->templatesList()->getSelectedName(), std::nullopt);
    } else if (state == QLatin1String("file gone")) {
        // A node is clicked before the file is removed, so a missing node can't be what the guard
        // reports.
        f().clickNode(*w, f().topNode(*w, 1));
        QVERIFY(QFile::remove(f().templateFile("t")));
    } else if (state == QLatin1String("root selected")) {
        // Clicking a node and then deselecting all leaves nothing selected, as getSelectedNode
        // returning nullptr shows.
        f().clickNode(*w, f().topNode(*w, 1));
        w->command("action_DeselectNodes")->trigger();
        QCOMPARE(tree->getSelectedNode(), nullptr);
    } else if (state == QLatin1String("sorting")) {
        // Turning sorting on through its command stores wantssort=true in Prefs. The node clicked
        // after it leaves sorting as the only reason left to refuse.
        w->command("action_WantsSort")->trigger();
        QCOMPARE(Prefs::get("wantssort"), std::optional<QString>("true"));
        f().clickNode(*w, f().topNode(*w, 1));
    }
    // The file, the top-level texts, the selection and the clipboard are taken before the command
    // runs. Clearing the prompter makes the counts below belong to this one trigger alone.
    const QByteArray bytesBefore = f().templateBytes("t");
    const QStringList treeBefore = BrindlowFixture::topTexts(*w);
    const Node_Markable *selectedBefore = tree->getSelectedNode();
    const QString clipboardBefore = QGuiApplication::clipboard()->text();
    f().prompter().clear();

    w->command(field)->trigger();

    const int shownMessages = f().prompter().count(Kind::Information);
    // When the guards pass, the test only checks that no Information box came up. Whatever the
    // command itself then does is not checked here.
    if (message.isEmpty()) {
        QCOMPARE(shownMessages, 0);
        return;
    }
    QCOMPARE(shownMessages, 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, message);
    // The message must be owned by the main window, not shown without a parent.
    QCOMPARE(f().prompter().last(Kind::Information).parent.data(), w.get());
    // Nothing else happened: no question, no change of the file, the tree,
    // the selection or the clipboard.
    QCOMPARE(f().prompter().requests().size(), 1);
    QCOMPARE(f().templateBytes("t"), bytesBefore);
    QCOMPARE(BrindlowFixture::topTexts(*w), treeBefore);
    QCOMPARE(tree->getSelectedNode(), selectedBefore);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardBefore);
}

void tst_Commands::atMostOneMessage()
{
    // No Template, no node and sorting on: only the first guard speaks.
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate({{"template.name", ""}});
    QVERIFY(w);
    Prefs::put("wantssort", "true");
    // The prompter is cleared before each command, so every command must on its own make exactly
    // one request, and that request must be the NO_TEMPLATE message, even though sorting and the
    // missing node would also refuse.
    for (const QString &field : NODE_COMMANDS) {
        f().prompter().clear();
        w->command(field)->trigger();
        QCOMPARE(f().prompter().requests().size(), 1);
        QCOMPARE(f().prompter().last(Kind::Information).text, NO_TEMPLATE);
    }
}

void tst_Commands::toggles_data()
{
    // For each control: the settings key it stores, the value it starts with, and the value
    // expected after one click.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    const QList<QStringList> boxes{{"checkbox_WantsDisappear", "iconify"},
                                   {"checkbox_WantsParensHidden", "excludeparens"},
                                   {"checkbox_WantsContentHidden", "hidecontent"},
                                   {"checkbox_WantsPasswordHidden", "hidepassword"},
                                   {"checkbox_WantsBrowserOnEnter", "wantsenter"},
                                   {"checkbox_WantsTitleLabel", "wantstitle"},
                                   {"checkbox_WantsFnameLabel", "wantsfname"},
                                   {"checkbox_WantsBlocks", "asblock"},
                                   {"toggle_WantsOnTop", "brindlowontop"}};
    // Every check box and the On Top toggle get two rows, false to true and true to false. Radio
    // buttons and Sort are only tested turning on, which makes 9 × 2 + 3 = 21 rows.
    for (const QStringList &box : boxes) {
        QTest::addRow("%s on", qPrintable(box.at(0))) << box.at(0) << box.at(1) << "false" << "true";
        QTest::addRow("%s off", qPrintable(box.at(0))) << box.at(0) << box.at(1) << "true" << "false";
    }
    QTest::newRow("radiobutton_WantsSingleClick") << "radiobutton_WantsSingleClick" << "singleclick"
                                                  << "false" << "true";
    QTest::newRow("radiobutton_WantsDoubleClick") << "radiobutton_WantsDoubleClick" << "doubleclick"
                                                  << "false" << "true";
    QTest::newRow("toggle_WantsSort") << "toggle_WantsSort" << "wantssort" << "false" << "true";
}

void tst_Commands::toggles()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(QString, after);

    // The settings start with only the key under test. The radio button branches below add the
    // other button's key.
    Settings settings{{key, before}};
    // The other radio button holds the choice, so the clicked one changes it.
    if (key == QLatin1String("singleclick"))
        settings.insert("doubleclick", "true");
    if (key == QLatin1String("doubleclick"))
        settings.insert("singleclick", "true");
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate(settings);
    QVERIFY(w);
    auto *button = w->findChild<QAbstractButton *>(control);
    QVERIFY(button);
    // The raw Settings.txt bytes before the click, to prove the click writes nothing to the file.
    const QByteArray fileBefore = f().home().readFile("Brindlow/Data/Settings.txt");

    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click(); // the settings dialog holds it and is not shown
    // The control's own state and the value in Prefs must change together, right at the click.
    QCOMPARE(button->isChecked(), after == QLatin1String("true"));
    QCOMPARE(Prefs::get(key), std::optional<QString>(after));
    // The file gets it with the next whole write, here the closing.
    QCOMPARE(f().home().readFile("Brindlow/Data/Settings.txt"), fileBefore);
    QVERIFY(w->close());
    // Closing writes the new value as "key=value". For example, the iconify "on" row expects the
    // line "iconify=true".
    QVERIFY(f().settingsLines().contains(key + QLatin1Char('=') + after));
}

void tst_Commands::noClickStoresNothingUntilClosing()
{
    // Single starts chosen, and No-click is clicked. The Prefs values stay "true" and "false"
    // until closing, and only then are both written as false.
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate({{"singleclick", "true"}, {"doubleclick", "false"}});
    QVERIFY(w);
    w->radiobuttonWantsNoClick()->click();
    QVERIFY(!w->radiobuttonWantsSingleClick()->isChecked());
    QCOMPARE(Prefs::get("singleclick"), std::optional<QString>("true"));
    QCOMPARE(Prefs::get("doubleclick"), std::optional<QString>("false"));
    QVERIFY(w->close());
    QVERIFY(f().settingsLines().contains("singleclick=false"));
    QVERIFY(f().settingsLines().contains("doubleclick=false"));
}

void tst_Commands::toolBarClickRunsCommandOnce_data()
{
    QTest::addColumn<QString>("button");
    for (const char *name :
         {"toggle_WantsOnTop", "button_HelpMenu", "button_TemplateMenu", "button_PrefsMenu",
          "button_SearchAll", "button_SearchCurrent", "button_SearchNext", "button_Tip",
          "button_EditTemplate", "button_DeselectNodes", "button_ClearAndCollapse",
          "button_ClearAll", "button_CollapseTemplate", "button_ExpandTemplate",
          "toggle_WantsSort", "button_Password"})
        QTest::newRow(name) << name;
}

// A width of 1200 gives a wide window. Each button is then checked to be visible before it is
// clicked with the mouse.
void tst_Commands::toolBarClickRunsCommandOnce()
{
    QFETCH(QString, button);
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate({{"app.width", "1200"}});
    QVERIFY(w);
    auto *toolButton = w->findChild<QToolButton *>(button);
    QVERIFY(toolButton);
    QVERIFY(toolButton->isVisible());
    QAction *command = toolButton->defaultAction();
    QVERIFY(command);
    // Next is offered once a search found something.
    command->setEnabled(true);
    // The spy counts every trigger of the button's default action. The count must be exactly 1, so
    // a click that reached the command twice would fail.
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::mouseClick(toolButton, Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
    // Info, Templates and Settings open a menu when clicked. All menus are hidden so none stays up
    // at the test's end.
    for (QMenu *menu : w->findChildren<QMenu *>())
        menu->hide();
}

void tst_Commands::menuAndPopupRunTheSameCommandOnce()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    QAction *newTemplate = w->command("action_NewTemplate");
    // The spy is shared by both paths, so its count is cumulative: 1 after the menu and 2 after
    // the pop-up, one trigger each.
    QSignalSpy triggered(newTemplate, &QAction::triggered);

    // The Templates button's menu.
    f().prompter().queueText(QStringLiteral("FromMenu"));
    QTest::mouseClick(w->findChild<QToolButton *>("button_TemplateMenu"), Qt::LeftButton);
    auto *menu = w->findChild<QMenu *>("popupMenu_Template");
    QVERIFY(f().clickMenuEntry(menu, "New Template"));
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(f().prompter().count(Kind::Line), 1);
    QVERIFY(QFile::exists(f().templateFile("FromMenu")));

    // The same command from the Templates list's pop-up.
    f().prompter().queueText(QStringLiteral("FromPopup"));
    TemplatesList *list = w->templatesList();
    // The pop-up is opened at a point 5 pixels in from the left and bottom edges of the list's
    // viewport.
    f().popupGesture(list->viewport(), QPoint(5, list->viewport()->height() - 5));
    auto *popup = w->findChild<QMenu *>("popupMenu_TemplatesList");
    QVERIFY(f().clickMenuEntry(popup, "New Template"));
    QCOMPARE(triggered.size(), 2);
    QCOMPARE(f().prompter().count(Kind::Line), 2);
    QVERIFY(QFile::exists(f().templateFile("FromPopup")));
    // The Template made last becomes the selected name in the list.
    QCOMPARE(list->getSelectedName(), std::optional<QString>("FromPopup"));
}

void tst_Commands::nodePopupEntriesRunOnce_data()
{
    // Each row maps the text shown in the node pop-up to the command it must trigger: eleven
    // entries.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("field");
    const QList<QStringList> rows{{"New Node", "action_AddNewNode"}, {"Edit", "action_EditNode"},
                                  {"Label", "action_AddLabel"},     {"Add Parent", "action_AddParent"},
                                  {"Add Child", "action_AddChild"}, {"Add Sibling", "action_AddSibling"},
                                  {"Move Up", "action_MoveUp"},     {"Move Down", "action_MoveDown"},
                                  {"> Indent", "action_IndentNode"}, {"< Unindent", "action_UnindentNode"},
                                  {"Delete", "action_DeleteNode"}};
    for (const QStringList &row : rows)
        QTest::newRow(qPrintable(row.at(0))) << row.at(0) << row.at(1);
}

void tst_Commands::nodePopupEntriesRunOnce()
{
    QFETCH(QString, entry);
    QFETCH(QString, field);
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    // Nothing is selected after a fresh start, so every entry except New Node is refused with
    // NO_NODE, giving exactly one Information message.
    QSignalSpy triggered(w->command(field), &QAction::triggered);
    // The pop-up opens whether or not a node is selected; the command checks.
    f().popupGesture(w->templateView()->viewport(), QPoint(5, w->templateView()->viewport()->height() - 5));
    auto *popup = w->findChild<QMenu *>("popupMenu_TemplateNode");
    QVERIFY(popup->isVisible());
    QVERIFY(f().clickMenuEntry(popup, entry));
    QCOMPARE(triggered.size(), 1);
    // Clicking an entry must also close the pop-up.
    QVERIFY(!popup->isVisible());
    if (field != QLatin1String("action_AddNewNode")) {
        QCOMPARE(f().prompter().count(Kind::Information), 1);
        QCOMPARE(f().prompter().last(Kind::Information).text, NO_NODE);
    }
}

void tst_Commands::helpMenuOpensHelpPage()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    QTest::mouseClick(w->findChild<QToolButton *>("button_HelpMenu"), Qt::LeftButton);
    auto *menu = w->findChild<QMenu *>("popupMenu_Help");
    QVERIFY(f().clickMenuEntry(menu, "Help Videos"));
    // The fixture's opener must be asked to open exactly one URL.
    QCOMPARE(f().opener().urls().size(), 1);
}


// Tok2.txt: "Y: plain", then, last, "Z [<date>] tailZ". A click on Z shows
// it (the date goes in); Move Up would write Z before Y, and Y would read
// back inside Z's text. The command is refused and says why; the file, the
// tree, the selection and the clipboard stay.
void tst_Commands::moveUpOfAStampWithATail()
{
    // The empty string writes a blank line between Y and Z in the file.
    f().writeTemplate(QStringLiteral("Tok2"), {QStringLiteral("Y: plain"), QString(), QStringLiteral("Z [<date>] tailZ")});
    // The bytes before the window starts are what the file must still hold after the refusal and
    // all saves.
    const QByteArray bytes = f().templateBytes(QStringLiteral("Tok2"));
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("Tok2"));
    QVERIFY(w);
    Node_Markable *z = BrindlowFixture::topNode(*w, 1);
    BrindlowFixture::clickNode(*w, z);
    // QTRY waits, because the selection may arrive only once the event loop has run.
    QTRY_COMPARE(w->templateView()->getSelectedNode(), z);
    const QString stamped = z->getText();
    QVERIFY(!stamped.contains(QStringLiteral("<date>")));
    const QString clipboard = QGuiApplication::clipboard()->text();
    f().prompter().clear();

    w->command("action_MoveUp")->trigger();

    QCOMPARE(f().prompter().count(Kind::Information), 1);
    // The refusal is the "if" label text, then a blank line, then the stamped text of Z.
    QCOMPARE(f().prompter().last(Kind::Information).text, LabelHandler::get(QStringLiteral("if")) + "\n\n" + stamped);
    QCOMPARE(BrindlowFixture::topTexts(*w), QStringList({QStringLiteral("Y: plain"), stamped}));
    QCOMPARE(w->templateView()->getSelectedNode(), z);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // Waiting for pending saves means the byte comparison sees any write the command might have
    // queued.
    BrindlowFixture::finishSaves();
    QCOMPARE(f().templateBytes(QStringLiteral("Tok2")), bytes);
    // Both lines stay at the top level ("1:"), in their first order, and the file still holds the
    // "<date>" placeholder, not the stamped date.
    QCOMPARE(BrindlowFixture::shapeOfFile(f().templateFile(QStringLiteral("Tok2"))),
             QStringList({QStringLiteral("1:Y: plain"), QStringLiteral("1:Z [<date>] tailZ")}));
}

void tst_Commands::refusalsOpenOverTheMainWindow_data()
{
    // Each row holds the top-level text to select, a command name or "paste" for Ctrl+V, whether
    // sorting is on, and the LabelHandler key that the refusal's text begins with.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<QString>("key");
    QTest::newRow("Move Up of a last line") << "Last [x] tail" << "action_MoveUp" << false << "if";
    QTest::newRow("Move Down to after it") << "Second: s" << "action_MoveDown" << false << "if";
    QTest::newRow("paste under a last line") << "Last [x] tail" << "paste" << false << "if";
    QTest::newRow("paste in the sorted display") << "First" << "paste" << true << "dz";
}

// A refusal the view tells of its own is owned by the main window, so a
// window manager shows it above the (on-top) window, and it is the active
// window: a box without an owner hides under an on-top window.
void tst_Commands::refusalsOpenOverTheMainWindow()
{
    QFETCH(QString, node);
    QFETCH(QString, command);
    QFETCH(bool, sorted);
    QFETCH(QString, key);
    f().writeTemplate(QStringLiteral("Order"), {QStringLiteral("First"), QStringLiteral(" Child [c]"),
                                                QStringLiteral("Second: s"), QStringLiteral("Last [x] tail")});
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("Order"));
    QVERIFY(w);
    if (sorted)
        w->command("action_WantsSort")->trigger();
    Node_Markable *target = nullptr;
    // Only top-level nodes are searched. If several texts matched, the last one would win, and
    // QVERIFY stops the test when none does.
    for (int i = 0; i < w->templateView()->getRoot()->childCount(); ++i)
        if (BrindlowFixture::topNode(*w, i)->getText() == node)
            target = BrindlowFixture::topNode(*w, i);
    QVERIFY(target);
    BrindlowFixture::clickNode(*w, target);
    QTRY_COMPARE(w->templateView()->getSelectedNode(), target);
    const QByteArray bytes = f().templateBytes(QStringLiteral("Order"));
    // The same action is run twice: once with the scripted prompter to read the message, then with
    // the real box to check its owner and focus.
    const auto run = [&] {
        if (command == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
            QTest::keyClick(w->templateView(), Qt::Key_V, Qt::ControlModifier);
        } else {
            w->command(command.toLatin1().constData())->trigger();
        }
    };

    f().prompter().clear();
    run();
    // A paste is inserted from the event loop, as a drop is.
    QTRY_COMPARE(f().prompter().count(Kind::Information), 1);
    const ScriptedPrompter::Request told = f().prompter().last(Kind::Information);
    QVERIFY(told.text.startsWith(LabelHandler::get(key)));
    QVERIFY(told.parent);
    // The parent may be a child widget, such as the tree view. Its top-level window must be the
    // main window.
    QCOMPARE(told.parent->window(), BrindlowFixture::asWidget(*w));

    // The real box: its owner is the main window, and it has the focus.
    Prompter::setInstance(nullptr);
    QWidget *owner = nullptr;
    bool seen = false;
    bool active = false;
    // The callback runs when a modal window opens. It records the parent, waits for the box to
    // become the active window, and records whether it is a MessageDialog. If the wait times out,
    // QTRY returns from the callback before setting active, and the QVERIFY(active) below fails.
    ModalStep::whenModal([&](QWidget *modal) {
        seen = true;
        owner = modal->parentWidget();
        QTRY_VERIFY(QApplication::activeWindow() == modal);
        active = modal->inherits("MessageDialog");
    });
    run();
    QTRY_VERIFY(seen);
    // The scripted prompter is put back before the checks, so an early failure of a check doesn't
    // leave real boxes for the rest of the run.
    Prompter::setInstance(&f().prompter());
    QCOMPARE(owner, BrindlowFixture::asWidget(*w));
    QVERIFY(active);
    // After both runs, the refused command must have left the file unchanged.
    BrindlowFixture::finishSaves();
    QCOMPARE(f().templateBytes(QStringLiteral("Order")), bytes);
}

// QTEST_MAIN builds the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Commands)
#include "tst_Commands.moc"
