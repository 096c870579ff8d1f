// The command objects of the main window: the table, the guards with their
// messages, the settings toggles, and the display commands, driven the way a
// user reaches them.

#include "BrindlowFixture.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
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

const QString NO_TEMPLATE = QStringLiteral("Select a Template first");
const QString NO_NODE = QStringLiteral("Select tree node first");
const QString SORTED = QStringLiteral("Tree must be unsorted");

const QStringList NODE_COMMANDS{"action_AddLabel",    "action_EditNode",    "action_DeleteNode",
                                "action_AddParent",   "action_AddChild",    "action_AddSibling",
                                "action_IndentNode",  "action_UnindentNode", "action_MoveUp",
                                "action_MoveDown"};

QString shown(const QString &actionText)
{
    return QString(actionText).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QStringList topTexts(Brindlow &w)
{
    QStringList texts;
    const Node_Markable *root = w.templateView()->getRoot();
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->childAt(i)->getText();
    return texts;
}

} // namespace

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
    void deselectEmptiesClipboard();
    void clearKeepsSelection();
    void clearAndCollapse();
    void expandShowsEveryLevel();
    void hidingTheContentPane_data();
    void hidingTheContentPane();
    void sortReloadsSortedAndKeepsNode();
    void parensToggleReloads();
    void deleteKeyRunsDeleteCommand();
    void nodeCommandsKeepPaneInStep_data();
    void nodeCommandsKeepPaneInStep();
    void newNodeWithoutSelection();

private:
    BrindlowFixture &f() { return *m_fixture; }
    // A Template "t" with three top-level nodes (the middle one with two
    // children) and two more Templates, loaded with "t" selected.
    std::unique_ptr<Brindlow> startWithTemplate(const Settings &more = {});

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_Commands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    QGuiApplication::clipboard()->clear();
}

void tst_Commands::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_Commands::startWithTemplate(const Settings &more)
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("Zulu: last"), QStringLiteral("Alpha"),
                                            QStringLiteral(" child one"),
                                            QStringLiteral(" child two"),
                                            QStringLiteral("Mike [middle]")});
    f().writeTemplate(QStringLiteral("other"), {QStringLiteral("x")});
    Settings settings{{QStringLiteral("template.name"), QStringLiteral("t")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        settings.insert(it.key(), it.value());
    return f().startWith(settings);
}

void tst_Commands::tableOrderTextsAndTips_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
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
    QCOMPARE(w->commands().size(), 56);
    QAction *action = w->commands().at(index);
    QCOMPARE(action->objectName(), field);
    QCOMPARE(w->command(field), action);
    QCOMPARE(shown(action->text()), text);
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
    QCOMPARE(toggles, (QStringList{"action_WantsSort", "action_WantsOnTop"}));
}

void tst_Commands::guards_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message"); // empty: the guards pass

    const QStringList states{"no Template", "file gone", "no node", "root selected", "sorting"};
    const auto nodeMessage = [](const QString &state) {
        if (state == QLatin1String("no Template") || state == QLatin1String("file gone"))
            return NO_TEMPLATE;
        if (state == QLatin1String("sorting"))
            return SORTED;
        return NO_NODE;
    };
    const auto templateMessage = [](const QString &state) {
        if (state == QLatin1String("no Template") || state == QLatin1String("file gone"))
            return NO_TEMPLATE;
        if (state == QLatin1String("sorting"))
            return SORTED;
        return QString();
    };
    for (const QString &state : states) {
        for (const QString &field : NODE_COMMANDS)
            QTest::addRow("%s, %s", qPrintable(state), qPrintable(field))
                << state << field << nodeMessage(state);
        // New Node and Edit Template need a Template but no node.
        QTest::addRow("%s, action_AddNewNode", qPrintable(state))
            << state << "action_AddNewNode" << templateMessage(state);
        QTest::addRow("%s, action_EditTemplate", qPrintable(state))
            << state << "action_EditTemplate" << templateMessage(state);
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

    std::unique_ptr<Brindlow> w = state == QLatin1String("no Template")
                                      ? startWithTemplate({{"template.name", ""}})
                                      : startWithTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    if (state == QLatin1String("no Template")) {
        QCOMPARE(w->templatesList()->getSelectedName(), std::nullopt);
    } else if (state == QLatin1String("file gone")) {
        f().clickNode(*w, f().topNode(*w, 1));
        QVERIFY(QFile::remove(f().templateFile("t")));
    } else if (state == QLatin1String("root selected")) {
        f().clickNode(*w, f().topNode(*w, 1));
        w->command("action_DeselectNodes")->trigger();
        QCOMPARE(tree->getSelectedNode(), nullptr);
    } else if (state == QLatin1String("sorting")) {
        w->command("action_WantsSort")->trigger();
        QCOMPARE(Prefs::get("wantssort"), std::optional<QString>("true"));
        f().clickNode(*w, f().topNode(*w, 1));
    }
    const QByteArray bytesBefore = f().templateBytes("t");
    const QStringList treeBefore = topTexts(*w);
    const Node_Markable *selectedBefore = tree->getSelectedNode();
    const QString clipboardBefore = QGuiApplication::clipboard()->text();
    f().prompter().clear();

    w->command(field)->trigger();

    const int shownMessages = f().prompter().count(Kind::Information);
    if (message.isEmpty()) {
        QCOMPARE(shownMessages, 0);
        return;
    }
    QCOMPARE(shownMessages, 1);
    QCOMPARE(f().prompter().last(Kind::Information).text, message);
    QCOMPARE(f().prompter().last(Kind::Information).parent.data(), w.get());
    // Nothing else happened: no question, no change of the file, the tree,
    // the selection or the clipboard.
    QCOMPARE(f().prompter().requests().size(), 1);
    QCOMPARE(f().templateBytes("t"), bytesBefore);
    QCOMPARE(topTexts(*w), treeBefore);
    QCOMPARE(tree->getSelectedNode(), selectedBefore);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardBefore);
}

void tst_Commands::atMostOneMessage()
{
    // No Template, no node and sorting on: only the first guard speaks.
    std::unique_ptr<Brindlow> w = startWithTemplate({{"template.name", ""}});
    QVERIFY(w);
    Prefs::put("wantssort", "true");
    for (const QString &field : NODE_COMMANDS) {
        f().prompter().clear();
        w->command(field)->trigger();
        QCOMPARE(f().prompter().requests().size(), 1);
        QCOMPARE(f().prompter().last(Kind::Information).text, NO_TEMPLATE);
    }
}

void tst_Commands::toggles_data()
{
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

    Settings settings{{key, before}};
    // The other radio button holds the choice, so the clicked one changes it.
    if (key == QLatin1String("singleclick"))
        settings.insert("doubleclick", "true");
    if (key == QLatin1String("doubleclick"))
        settings.insert("singleclick", "true");
    std::unique_ptr<Brindlow> w = startWithTemplate(settings);
    QVERIFY(w);
    auto *button = w->findChild<QAbstractButton *>(control);
    QVERIFY(button);
    const QByteArray fileBefore = f().home().readFile("Brindlow/Data/Settings.txt");

    if (button->isVisible())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click(); // the settings dialog holds it and is not shown
    QCOMPARE(button->isChecked(), after == QLatin1String("true"));
    QCOMPARE(Prefs::get(key), std::optional<QString>(after));
    // The file gets it with the next whole write, here the closing.
    QCOMPARE(f().home().readFile("Brindlow/Data/Settings.txt"), fileBefore);
    QVERIFY(w->close());
    QVERIFY(f().settingsLines().contains(key + QLatin1Char('=') + after));
}

void tst_Commands::noClickStoresNothingUntilClosing()
{
    std::unique_ptr<Brindlow> w = startWithTemplate({{"singleclick", "true"}, {"doubleclick", "false"}});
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

void tst_Commands::toolBarClickRunsCommandOnce()
{
    QFETCH(QString, button);
    std::unique_ptr<Brindlow> w = startWithTemplate({{"app.width", "1200"}});
    QVERIFY(w);
    auto *toolButton = w->findChild<QToolButton *>(button);
    QVERIFY(toolButton);
    QVERIFY(toolButton->isVisible());
    QAction *command = toolButton->defaultAction();
    QVERIFY(command);
    // Next is offered once a search found something.
    command->setEnabled(true);
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::mouseClick(toolButton, Qt::LeftButton);
    QCOMPARE(triggered.size(), 1);
    for (QMenu *menu : w->findChildren<QMenu *>())
        menu->hide();
}

void tst_Commands::menuAndPopupRunTheSameCommandOnce()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QAction *newTemplate = w->command("action_NewTemplate");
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
    f().popupGesture(list->viewport(), QPoint(5, list->viewport()->height() - 5));
    auto *popup = w->findChild<QMenu *>("popupMenu_TemplatesList");
    QVERIFY(f().clickMenuEntry(popup, "New Template"));
    QCOMPARE(triggered.size(), 2);
    QCOMPARE(f().prompter().count(Kind::Line), 2);
    QVERIFY(QFile::exists(f().templateFile("FromPopup")));
    QCOMPARE(list->getSelectedName(), std::optional<QString>("FromPopup"));
}

void tst_Commands::nodePopupEntriesRunOnce_data()
{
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
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QSignalSpy triggered(w->command(field), &QAction::triggered);
    // The pop-up opens whether or not a node is selected; the command checks.
    f().popupGesture(w->templateView()->viewport(), QPoint(5, w->templateView()->viewport()->height() - 5));
    auto *popup = w->findChild<QMenu *>("popupMenu_TemplateNode");
    QVERIFY(popup->isVisible());
    QVERIFY(f().clickMenuEntry(popup, entry));
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!popup->isVisible());
    if (field != QLatin1String("action_AddNewNode")) {
        QCOMPARE(f().prompter().count(Kind::Information), 1);
        QCOMPARE(f().prompter().last(Kind::Information).text, NO_NODE);
    }
}

void tst_Commands::helpMenuOpensHelpPage()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QTest::mouseClick(w->findChild<QToolButton *>("button_HelpMenu"), Qt::LeftButton);
    auto *menu = w->findChild<QMenu *>("popupMenu_Help");
    QVERIFY(f().clickMenuEntry(menu, "Help Videos"));
    QCOMPARE(f().opener().urls().size(), 1);
}

void tst_Commands::deselectEmptiesClipboard()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    f().clickNode(*w, f().topNode(*w, 0));
    QVERIFY(f().topNode(*w, 0)->isMarked());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("last"));

    QTest::mouseClick(w->findChild<QToolButton *>("button_DeselectNodes"), Qt::LeftButton);
    QCOMPARE(tree->getSelectedNode(), nullptr);
    QVERIFY(!f().topNode(*w, 0)->isMarked());
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void tst_Commands::clearKeepsSelection()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *node = f().topNode(*w, 2);
    f().clickNode(*w, node);
    QVERIFY(node->isMarked());
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    QTest::mouseClick(w->findChild<QToolButton *>("button_ClearAll"), Qt::LeftButton);
    QVERIFY(!node->isMarked());
    QCOMPARE(tree->getSelectedNode(), node);
    QCOMPARE(w->comment()->getText(), QStringLiteral("middle"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("middle"));
}

void tst_Commands::clearAndCollapse()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *parent = f().topNode(*w, 1);
    Node_Markable *child = parent->childAt(1);
    tree->expandNode(parent);
    f().clickNode(*w, child);
    QVERIFY(child->isMarked());

    QTest::mouseClick(w->findChild<QToolButton *>("button_ClearAndCollapse"), Qt::LeftButton);
    QVERIFY(!child->isMarked());
    QVERIFY(!tree->isExpanded(tree->getPathForNode(parent)));
    QCOMPARE(tree->getSelectedNode(), child);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("child two"));
}

void tst_Commands::expandShowsEveryLevel()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *parent = f().topNode(*w, 1);
    QVERIFY(!tree->isExpanded(tree->getPathForNode(parent)));
    w->findChild<QToolButton *>("button_ExpandTemplate")->click();
    QVERIFY(tree->isExpanded(tree->getPathForNode(parent)));
    QTest::mouseClick(w->findChild<QToolButton *>("button_CollapseTemplate"), Qt::LeftButton);
    QVERIFY(!tree->isExpanded(tree->getPathForNode(parent)));
}

void tst_Commands::hidingTheContentPane_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::newRow("content") << "checkbox_WantsContentHidden" << "hidecontent";
    QTest::newRow("passwords") << "checkbox_WantsPasswordHidden" << "hidepassword";
}

void tst_Commands::hidingTheContentPane()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    std::unique_ptr<Brindlow> w = startWithTemplate({{"hidecontent", "false"}, {"hidepassword", "false"}});
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 0));
    QVERIFY(w->comment()->isVisible());
    auto *box = w->findChild<QAbstractButton *>(control);
    // Hidden at once, though the shown node holds no password.
    box->click();
    QVERIFY(!w->comment()->isVisible());
    QCOMPARE(Prefs::get(key), std::optional<QString>("true"));
    box->click();
    QVERIFY(w->comment()->isVisible());
    QCOMPARE(Prefs::get(key), std::optional<QString>("false"));
    if (key == QLatin1String("hidepassword")) {
        // The next node without "password" shows the pane again.
        box->click();
        f().clickNode(*w, f().topNode(*w, 2));
        QVERIFY(w->comment()->isVisible());
    }
}

void tst_Commands::sortReloadsSortedAndKeepsNode()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("t");
    // A node whose place the sort does not change is found again (the match
    // compares the place among the siblings too).
    w->templateView()->expandNode(f().topNode(*w, 1));
    f().clickNode(*w, f().topNode(*w, 1)->childAt(1));
    w->findChild<QToolButton *>("toggle_WantsSort")->click();
    QCOMPARE(topTexts(*w), (QStringList{"Alpha", "Mike [middle]", "Zulu: last"}));
    QTRY_VERIFY(w->templateView()->getSelectedNode());
    QCOMPARE(w->templateView()->getSelectedNode()->getText(), QStringLiteral("child two"));
    QCOMPARE(f().templateBytes("t"), bytes);
    // Switching it off shows the file's order again.
    w->findChild<QToolButton *>("toggle_WantsSort")->click();
    QCOMPARE(Prefs::get("wantssort"), std::optional<QString>("false"));
    QCOMPARE(topTexts(*w).first(), QStringLiteral("Zulu: last"));
}

void tst_Commands::parensToggleReloads()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QCOMPARE(w->templateView()->getSelectedNode(), nullptr);
    QSignalSpy loaded(w->templateView(), &Template::templateLoaded);
    w->checkboxWantsParensHidden()->click();
    QCOMPARE(loaded.size(), 1);
}

void tst_Commands::deleteKeyRunsDeleteCommand()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QSignalSpy triggered(w->command("action_DeleteNode"), &QAction::triggered);
    w->templateView()->setFocus();
    QTRY_VERIFY(w->templateView()->hasFocus());
    QTest::keyClick(w->templateView(), Qt::Key_Delete);
    QCOMPARE(triggered.size(), 1);
    // With no node selected the guard speaks.
    QCOMPARE(f().prompter().last(Kind::Information).text, NO_NODE);
}

void tst_Commands::nodeCommandsKeepPaneInStep_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QStringList>("topAfter");
    QTest::addColumn<bool>("paneKept");

    using Answer = std::optional<QString>;
    const QStringList unchanged{"Zulu: last", "Alpha", "Mike [middle]"};
    QTest::newRow("Add Child") << "action_AddChild" << Answer("new") << unchanged << false;
    QTest::newRow("New Node") << "action_AddNewNode" << Answer("new") << unchanged << false;
    QTest::newRow("Add Sibling") << "action_AddSibling" << Answer("new")
                                 << QStringList{"Zulu: last", "Alpha", "Mike [middle]", "new"} << false;
    QTest::newRow("Add Parent") << "action_AddParent" << Answer("new")
                                << QStringList{"Zulu: last", "Alpha", "new"} << false;
    QTest::newRow("Edit") << "action_EditNode" << Answer("Edited")
                          << QStringList{"Zulu: last", "Alpha", "Edited"} << false;
    QTest::newRow("Delete") << "action_DeleteNode" << Answer() << QStringList{"Zulu: last", "Alpha"}
                            << false;
    // Moves and indents keep the pane and the clipboard.
    QTest::newRow("Move Up") << "action_MoveUp" << Answer()
                             << QStringList{"Zulu: last", "Mike [middle]", "Alpha"} << true;
    QTest::newRow("Move Down") << "action_MoveDown" << Answer() << unchanged << true;
    QTest::newRow("Indent") << "action_IndentNode" << Answer() << QStringList{"Zulu: last", "Alpha"}
                            << true;
    QTest::newRow("Unindent") << "action_UnindentNode" << Answer() << unchanged << true;
}

void tst_Commands::nodeCommandsKeepPaneInStep()
{
    QFETCH(QString, field);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, topAfter);
    QFETCH(bool, paneKept);

    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 2));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("middle"));
    if (answer)
        f().prompter().queueText(answer);

    w->command(field)->trigger();

    QCOMPARE(topTexts(*w), topAfter);
    const QString pane = paneKept ? QStringLiteral("middle") : QString();
    QCOMPARE(w->comment()->getText(), pane);
    QCOMPARE(QGuiApplication::clipboard()->text(), pane);
    // The file holds the changed tree.
    TemplateSaveQueue::instance().waitUntilIdle();
    QStringList fileTop;
    for (const QString &line : QString::fromUtf8(f().templateBytes("t")).split(QLatin1Char('\n'))) {
        if (!line.isEmpty() && !line.startsWith(QLatin1Char(' ')))
            fileTop << line;
    }
    QCOMPARE(fileTop, topAfter);
}

void tst_Commands::newNodeWithoutSelection()
{
    std::unique_ptr<Brindlow> w = startWithTemplate();
    QVERIFY(w);
    QCOMPARE(w->templateView()->getSelectedNode(), nullptr);
    f().prompter().queueText(QStringLiteral("Last one"));
    w->command("action_AddNewNode")->trigger();
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    QCOMPARE(topTexts(*w).constLast(), QStringLiteral("Last one"));
    QCOMPARE(w->comment()->getText(), QString());
}

QTEST_MAIN(tst_Commands)
#include "tst_Commands.moc"
