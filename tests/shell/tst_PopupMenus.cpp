// The five pop-up menus: what they hold, in which order, with which texts,
// and where they open.

#include "BrindlowFixture.h"

#include "Node_Markable.h"
#include "Template.h"
#include "TemplatesList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Turns each entry into the text compared by the tests: a separator becomes "-", and each doubled
// ampersand collapses to one, so "Tom && Jerry" reads "Tom & Jerry", as on screen.
QStringList entries(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-")
                                        : QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
    return texts;
}

} // namespace

class tst_PopupMenus : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets a new fixture, and cleanup destroys it before the next function
    // starts.
    void init() { m_fixture = std::make_unique<BrindlowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void menus_data();
    void menus();
    void buttonMenusOpenAtButtonOffset_data();
    void buttonMenusOpenAtButtonOffset();
    void gestureMenusOpenWhereClicked_data();
    void gestureMenusOpenWhereClicked();
    void rightClickOnListKeepsSelection();

private:
    BrindlowFixture &f() { return *m_fixture; }
    // Writes template "t" with top nodes "first" and "second" and template "u" with one node "in
    // u", then starts the window on "t"; the extra settings are passed on to startOn.
    std::unique_ptr<Brindlow> startWithTemplates(const QMap<QString, QString> &more = {})
    {
        f().writeTemplate(QStringLiteral("t"), {QStringLiteral("first"), QStringLiteral("second")});
        f().writeTemplate(QStringLiteral("u"), {QStringLiteral("in u")});
        return f().startOn(QStringLiteral("t"), more);
    }

    std::unique_ptr<BrindlowFixture> m_fixture;
};

// One row per menu: its object name, its title and its entries in order; both template menus are
// expected to hold the same five entries.
void tst_PopupMenus::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    const QStringList templates{"New Template", "Rename Template", "Delete Template",
                                "Archive Template", "Refresh Templates"};
    QTest::newRow("help") << "popupMenu_Help" << "Info"
                          << QStringList{"Help Videos", "About Brindlow", "File Locations", "Qt Version"};
    QTest::newRow("templates") << "popupMenu_Template" << "Templates" << templates;
    QTest::newRow("templates list") << "popupMenu_TemplatesList" << "Templates list actions" << templates;
    QTest::newRow("template node") << "popupMenu_TemplateNode" << "Template actions"
                                   << QStringList{"New Node", "Edit", "Label", "Add Parent",
                                                  "Add Child", "Add Sibling", "Move Up", "Move Down",
                                                  "> Indent", "< Unindent", "Delete"};
    QTest::newRow("folders") << "popupMenu_Folders" << "Templates Folder"
                             << QStringList{"Add Templates Folder", "Remove Templates Folder"};
}

void tst_PopupMenus::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    // No template is written here; the menus exist even so.
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    auto *popup = w->findChild<QMenu *>(menu);
    QVERIFY(popup);
    QCOMPARE(popup->title(), title);
    // The helper is reached as ::entries because the local QStringList named entries hides it.
    QCOMPARE(::entries(popup), entries);
    // Every entry is a command object of the window itself.
    for (QAction *action : popup->actions())
        QCOMPARE(w->command(action->objectName()), action);
}

void tst_PopupMenus::buttonMenusOpenAtButtonOffset_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Info") << "button_HelpMenu" << "popupMenu_Help";
    QTest::newRow("Templates") << "button_TemplateMenu" << "popupMenu_Template";
}

void tst_PopupMenus::buttonMenusOpenAtButtonOffset()
{
    QFETCH(QString, button);
    QFETCH(QString, menu);
    // The window starts with the settings app.x and app.y given as 40 and 30.
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.x", "40"}, {"app.y", "30"}});
    QVERIFY(w);
    auto *toolButton = w->findChild<QToolButton *>(button);
    auto *popup = w->findChild<QMenu *>(menu);
    // A non-zero x means the button's place in its bar really adds to the result, so opening at
    // the plain corner would fail the comparison below.
    QVERIFY(toolButton->x() > 0);
    QTest::mouseClick(toolButton, Qt::LeftButton);
    // The position is read only once the menu is exposed, after the click has opened it.
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // The button's own place in its bar, added to the button's corner.
    QCOMPARE(popup->pos(), toolButton->mapToGlobal(QPoint(toolButton->x(), toolButton->y())));
    // Closes the menu before the window is destroyed at the end of the function.
    popup->hide();
}

// Each row names where the gesture goes and which menu must open; both tree rows expect the same
// menu, with or without a selected node.
void tst_PopupMenus::gestureMenusOpenWhereClicked_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("menu");
    QTest::newRow("tree, no selection") << "tree" << "popupMenu_TemplateNode";
    QTest::newRow("tree, node selected") << "tree selected" << "popupMenu_TemplateNode";
    QTest::newRow("Templates list, empty area") << "list" << "popupMenu_TemplatesList";
    QTest::newRow("Templates Folder list") << "folders" << "popupMenu_Folders";
}

void tst_PopupMenus::gestureMenusOpenWhereClicked()
{
    QFETCH(QString, where);
    QFETCH(QString, menu);
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    QWidget *receiver = nullptr;
    // "tree" and "tree selected" both use the template view's viewport, "list" the templates
    // list's viewport, and any other value, here "folders", the folders combo itself.
    if (where.startsWith(QLatin1String("tree"))) {
        receiver = w->templateView()->viewport();
        if (where.endsWith(QLatin1String("selected")))
            f().clickNode(*w, f().topNode(*w, 1));
    } else if (where == QLatin1String("list")) {
        receiver = w->templatesList()->viewport();
    } else {
        receiver = w->comboFolders();
    }
    // Ten pixels in from the left and six above the bottom edge; a height of 200 gives (10, 194).
    // In the templates list this is the empty area below its two rows.
    const QPoint pos(10, receiver->height() - 6);
    f().popupGesture(receiver, pos);
    auto *popup = w->findChild<QMenu *>(menu);
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // The menu opens exactly at the gesture point, mapped to global coordinates.
    QCOMPARE(popup->pos(), receiver->mapToGlobal(pos));
    popup->hide();
}

void tst_PopupMenus::rightClickOnListKeepsSelection()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    TemplatesList *list = w->templatesList();
    // Starting on "t" leaves "t" selected in the list.
    QCOMPARE(list->getSelectedName(), std::optional<QString>("t"));
    // Centre of the row of "u"; the row number is the place of "u" in the list's names.
    const QPoint onU = list->visualRect(list->model()->index(list->names().indexOf("u"), 0)).center();

    // The right press and release, then the pop-up gesture Qt sends after them.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, onU);
    f().popupGesture(list->viewport(), onU);
    auto *popup = w->findChild<QMenu *>("popupMenu_TemplatesList");
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    popup->hide();
    // Neither the right click nor the menu changed the selection, the loaded template or its
    // nodes.
    QCOMPARE(list->getSelectedName(), std::optional<QString>("t"));
    QCOMPARE(w->templateView()->getTemplateName(), std::optional<QString>("t"));
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("first"));

    // A left click still selects and loads.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onU);
    QCOMPARE(list->getSelectedName(), std::optional<QString>("u"));
    QCOMPARE(f().topNode(*w, 0)->getText(), QStringLiteral("in u"));
}

// QTEST_MAIN supplies main(); the moc file is included because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(tst_PopupMenus)
#include "tst_PopupMenus.moc"
