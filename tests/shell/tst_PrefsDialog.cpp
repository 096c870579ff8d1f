// The settings dialog: where it opens, its six groups and their controls,
// what a click on each control does to the settings, and its folder list
// and buttons.

#include "BrindlowFixture.h"

#include "Combo_Folders.h"
#include "Prefs.h"
#include "TemplateSaveQueue.h"
#include "TemplatesList.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;
using Settings = QMap<QString, QString>;

namespace {

// Gives a text as the user sees it: "Tom && Jerry" becomes "Tom & Jerry".
QString shown(const QString &text)
{
    return QString(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// The widgets of a group's layout, in their order, nested rows included.
QList<QWidget *> widgetsOf(const QLayout *layout)
{
    // Items that are neither a widget nor a layout, such as spacers, are skipped; nested layouts
    // are walked depth first, so the order is that of the layout.
    QList<QWidget *> widgets;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget())
            widgets << item->widget();
        else if (item->layout())
            widgets << widgetsOf(item->layout());
    }
    return widgets;
}

// Object names in the same order as the widgets, so comparing lists checks order as well as
// membership.
QStringList namesOf(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names << widget->objectName();
    return names;
}

} // namespace

class tst_PrefsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void position_data();
    void position();
    void movedDialogStoresItsPlace();
    void groupsInOrder();
    void groupContents_data();
    void groupContents();
    void openedBySettingsButtonNonModal();
    void clicksStoreSettings_data();
    void clicksStoreSettings();
    void openModesAreOneGroup();
    void ampersandsShowAsTyped();
    void folderChosenInDialogSwitchesAndHides();
    void buttonsRunTheirCommands_data();
    void buttonsRunTheirCommands();

private:
    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<Brindlow> startShown(const Settings &settings = {});

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_PrefsDialog::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
}

void tst_PrefsDialog::cleanup()
{
    // Waits until queued template saves are done before the fixture is destroyed, so none of them
    // runs after the fixture is gone.
    TemplateSaveQueue::instance().waitUntilIdle();
    m_fixture.reset();
}

// Writes template "t" with one node, starts with the given settings and opens the dialog through
// the settings button. A failed start returns the null pointer for the caller's QVERIFY; a dialog
// that never shows only warns, and the caller's checks then fail.
std::unique_ptr<Brindlow> tst_PrefsDialog::startShown(const Settings &settings)
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("node")});
    std::unique_ptr<Brindlow> w = f().startWith(settings);
    if (!w)
        return w;
    auto *button = w->findChild<QToolButton *>(QStringLiteral("button_PrefsMenu"));
    QTest::mouseClick(button, Qt::LeftButton);
    if (!QTest::qWaitForWindowExposed(w->dialogPrefs()))
        qWarning("settings dialog not shown");
    return w;
}

// ---- where it opens ---------------------------------------------------------

void tst_PrefsDialog::position_data()
{
    QTest::addColumn<QString>("x"); // "-": no key
    QTest::addColumn<QString>("y");
    QTest::addColumn<QPoint>("expected");

    // Each value is read on its own: one that is not a number, such as "abc", or empty, or "4 0"
    // with its space, gives 0 for that axis only.
    QTest::newRow("stored") << "120" << "200" << QPoint(120, 200);
    QTest::newRow("x not a number") << "abc" << "200" << QPoint(0, 200);
    QTest::newRow("y not a number") << "120" << "2OO" << QPoint(120, 0);
    QTest::newRow("both missing") << "-" << "-" << QPoint(0, 0);
    QTest::newRow("empty and split") << "" << "4 0" << QPoint(0, 0);
    // Moved within the screen; (-1, -1): into its bottom right corner.
    QTest::newRow("negative") << "-50" << "30" << QPoint(0, 30);
    QTest::newRow("far away") << "99999999" << "99999999" << QPoint(-1, -1);
}

void tst_PrefsDialog::position()
{
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QPoint, expected);

    // "-" removes the key from the settings; any other value overrides it.
    Settings overrides;
    QStringList removed;
    for (const auto &[key, value] : {std::pair{QStringLiteral("settings.x"), x},
                                     std::pair{QStringLiteral("settings.y"), y}}) {
        if (value == QLatin1String("-"))
            removed << key;
        else
            overrides.insert(key, value);
    }
    std::unique_ptr<Brindlow> w = f().startWith(overrides, removed);
    QVERIFY(w);
    // The stored place is applied while the dialog is still hidden.
    QVERIFY(!w->dialogPrefs()->isVisible());
    // As far as stored, as long as the whole dialog stays on the screen.
    const QRect area = w->dialogPrefs()->screen()->availableGeometry();
    // The largest top left corner that keeps the whole dialog inside the available area; an area
    // 1920 wide starting at 0 and a dialog 400 wide give x = 1919 + 1 - 400 = 1520.
    const QPoint farthest(area.right() + 1 - w->dialogPrefs()->width(),
                          area.bottom() + 1 - w->dialogPrefs()->height());
    if (expected == QPoint(-1, -1))
        expected = farthest;
    // Each axis is capped at the farthest place, so small stored values stay as they are unless
    // the screen is smaller.
    expected = QPoint(qMin(expected.x(), farthest.x()), qMin(expected.y(), farthest.y()));
    QCOMPARE(w->dialogPrefs()->pos(), expected);
    w->dialogPrefs()->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->dialogPrefs()));
    // Showing the dialog does not move it.
    QCOMPARE(w->dialogPrefs()->pos(), expected);
    // Closing stores the place, also of a dialog that was never moved.
    QVERIFY(w->close());
    // The stored lines hold the capped place, not the raw values read at start.
    QVERIFY(f().settingsLines().contains("settings.x=" + QString::number(expected.x())));
    QVERIFY(f().settingsLines().contains("settings.y=" + QString::number(expected.y())));
}

void tst_PrefsDialog::movedDialogStoresItsPlace()
{
    // The dialog is moved, then hidden before the main window closes; the closing still stores the
    // last place.
    std::unique_ptr<Brindlow> w = startShown();
    QVERIFY(w);
    w->dialogPrefs()->move(333, 222);
    w->dialogPrefs()->hide();
    QVERIFY(w->close());
    QVERIFY(f().settingsLines().contains("settings.x=333"));
    QVERIFY(f().settingsLines().contains("settings.y=222"));
}

// ---- groups and controls -----------------------------------------------------

void tst_PrefsDialog::groupsInOrder()
{
    // The dialog already exists before the settings button is ever clicked.
    std::unique_ptr<Brindlow> w = f().startWith({});
    QVERIFY(w);
    QDialog *dialog = w->dialogPrefs();
    QCOMPARE(dialog->parent(), w.get());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Settings"));

    // The top-level widgets of the dialog's layout are the six group boxes, in order.
    const QList<QWidget *> groups = widgetsOf(dialog->layout());
    QCOMPARE(namesOf(groups), (QStringList{"panel_FolderPrefs", "panel_Desktop", "panel_Browser",
                                           "panel_Label", "panel_Insertions", "panel_Translations"}));
    QStringList titles;
    for (QWidget *group : groups)
        titles << shown(static_cast<QGroupBox *>(group)->title());
    QCOMPARE(titles, (QStringList{"Templates Folder", "Brindlow", "Browser/Explorer", "Labels",
                                  "Insertions", "Translations"}));
    // 10 pixels above the first group, between groups and below the last.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Geometry is relative to the dialog, so the first group's top is its distance from the
    // dialog's top edge.
    QCOMPARE(groups.first()->geometry().top(), 10);
    for (int i = 1; i < groups.size(); ++i)
        QCOMPARE(groups.at(i)->geometry().top() - groups.at(i - 1)->geometry().bottom() - 1, 10);
    // A dialog 500 high with the last group ending at row 489 leaves 10 pixels below it.
    QCOMPARE(dialog->height() - groups.last()->geometry().bottom() - 1, 10);
}

void tst_PrefsDialog::groupContents_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("texts");

    // The combo has no button text; its empty entry keeps the two lists aligned and is never
    // compared.
    QTest::newRow("folders") << "panel_FolderPrefs"
                             << QStringList{"button_AddFolderViaSettings",
                                            "button_RemoveFolderViaSettings", "combo_FolderPrefs"}
                             << QStringList{"Add", "Remove", ""};
    QTest::newRow("product") << "panel_Desktop"
                             << QStringList{"checkbox_WantsDisappear", "checkbox_WantsParensHidden",
                                            "checkbox_WantsContentHidden",
                                            "checkbox_WantsPasswordHidden"}
                             << QStringList{"Hide (iconify) Brindlow when I double-click on a tree node",
                                            "Hide text enclosed by parentheses in labels",
                                            "Hide entire content pane",
                                            "Hide passwords in content pane"};
    QTest::newRow("browser")
        << "panel_Browser"
        << QStringList{"radiobutton_WantsDoubleClick", "radiobutton_WantsSingleClick",
                       "radiobutton_WantsNoClick", "checkbox_WantsBrowserOnEnter"}
        << QStringList{"Double: Open new window when I double-click on website, file, or folder",
                       "Single: Open new window when I single-click on website, file, or folder",
                       "None: Don't open new window when I click on website, file, or folder",
                       "Enter: Open new window when I press Enter in search box if selected tree "
                       "node contains website, file, or folder"};
    QTest::newRow("labels") << "panel_Label"
                            << QStringList{"checkbox_WantsTitleLabel", "checkbox_WantsFnameLabel"}
                            << QStringList{"Web Page: Add web page title as a label when I paste a web link",
                                           "File: Add file or folder name as a label when I paste a file or folder"};
    QTest::newRow("insertions") << "panel_Insertions" << QStringList{"checkbox_WantsBlocks"}
                                << QStringList{"Insert multiple lines as single block"};
    QTest::newRow("translations") << "panel_Translations"
                                  << QStringList{"button_CreateTranslationsFile",
                                                 "button_DeleteTranslationsFile"}
                                  << QStringList{"Create Translations File", "Delete Translations File"};
}

void tst_PrefsDialog::groupContents()
{
    QFETCH(QString, group);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, texts);

    std::unique_ptr<Brindlow> w = f().startWith({});
    QVERIFY(w);
    auto *panel = w->dialogPrefs()->findChild<QGroupBox *>(group);
    QVERIFY(panel);
    const QList<QWidget *> widgets = widgetsOf(panel->layout());
    QCOMPARE(namesOf(widgets), controls);
    // Texts are matched to widgets by position, and only buttons have their text checked.
    for (int i = 0; i < widgets.size(); ++i) {
        if (auto *button = qobject_cast<QAbstractButton *>(widgets.at(i)))
            QCOMPARE(shown(button->text()), texts.at(i));
    }
}

void tst_PrefsDialog::openedBySettingsButtonNonModal()
{
    std::unique_ptr<Brindlow> w = startShown();
    QVERIFY(w);
    QVERIFY(w->dialogPrefs()->isVisible());
    QVERIFY(w->comboFolderPrefs()->isVisible());
    // The folder combo belongs to the dialog, not to the main window.
    QCOMPARE(w->comboFolderPrefs()->window(), w->dialogPrefs());
    // No modal widget is active while the dialog is open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The main window goes on working while the dialog is open.
    QTest::mouseClick(w->findChild<QToolButton *>("button_ExpandTemplate"), Qt::LeftButton);
    QVERIFY(w->dialogPrefs()->isVisible());
    // Its close control hides it; it is not destroyed.
    QPointer<QDialog> dialog(w->dialogPrefs());
    dialog->close();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    // The settings button shows the same dialog object again.
    QTest::mouseClick(w->findChild<QToolButton *>("button_PrefsMenu"), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
}

void tst_PrefsDialog::clicksStoreSettings_data()
{
    // Each row pairs a check box with the settings key it writes.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");

    QTest::newRow("iconify") << "checkbox_WantsDisappear" << "iconify";
    QTest::newRow("parentheses") << "checkbox_WantsParensHidden" << "excludeparens";
    QTest::newRow("content") << "checkbox_WantsContentHidden" << "hidecontent";
    QTest::newRow("passwords") << "checkbox_WantsPasswordHidden" << "hidepassword";
    QTest::newRow("enter") << "checkbox_WantsBrowserOnEnter" << "wantsenter";
    QTest::newRow("page title") << "checkbox_WantsTitleLabel" << "wantstitle";
    QTest::newRow("file name") << "checkbox_WantsFnameLabel" << "wantsfname";
    QTest::newRow("blocks") << "checkbox_WantsBlocks" << "asblock";
}

void tst_PrefsDialog::clicksStoreSettings()
{
    QFETCH(QString, control);
    QFETCH(QString, key);

    // The key is preset to "false" so the box starts unchecked; each click writes the new state to
    // the settings at once.
    std::unique_ptr<Brindlow> w = startShown({{key, "false"}});
    QVERIFY(w);
    auto *box = w->dialogPrefs()->findChild<QCheckBox *>(control);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isChecked());

    // On the box itself: the control is as wide as its group, its text not.
    const QPoint onBox(8, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, onBox);
    QVERIFY(box->isChecked());
    QCOMPARE(Prefs::get(key), std::optional<QString>("true"));
    QTest::mouseClick(box, Qt::LeftButton, {}, onBox);
    QCOMPARE(Prefs::get(key), std::optional<QString>("false"));
    // The key press reaches the box only once the dialog is the active window and the box has
    // focus.
    w->dialogPrefs()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->dialogPrefs()));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QCOMPARE(Prefs::get(key), std::optional<QString>("true"));
}

void tst_PrefsDialog::openModesAreOneGroup()
{
    // The window starts with the double-click mode chosen and single-click off.
    std::unique_ptr<Brindlow> w = startShown({{"singleclick", "false"}, {"doubleclick", "true"}});
    QVERIFY(w);
    QVERIFY(w->radiobuttonWantsDoubleClick()->isChecked());

    // The same point is used for the None button below, taking its height to be that of the
    // single-click button.
    const QPoint onButton(8, w->radiobuttonWantsSingleClick()->height() / 2);
    QTest::mouseClick(w->radiobuttonWantsSingleClick(), Qt::LeftButton, {}, onButton);
    QVERIFY(w->radiobuttonWantsSingleClick()->isChecked());
    QVERIFY(!w->radiobuttonWantsDoubleClick()->isChecked());
    QCOMPARE(Prefs::get("singleclick"), std::optional<QString>("true"));
    // The deselected button's value stays until the closing stores both.
    QCOMPARE(Prefs::get("doubleclick"), std::optional<QString>("true"));

    // Choosing None clears the single-click button, but "singleclick" keeps "true" until the
    // window closes; closing then writes false for both keys, since None is neither.
    QTest::mouseClick(w->radiobuttonWantsNoClick(), Qt::LeftButton, {}, onButton);
    QVERIFY(!w->radiobuttonWantsSingleClick()->isChecked());
    QCOMPARE(Prefs::get("singleclick"), std::optional<QString>("true"));
    QVERIFY(w->close());
    QVERIFY(f().settingsLines().contains("singleclick=false"));
    QVERIFY(f().settingsLines().contains("doubleclick=false"));
}

void tst_PrefsDialog::ampersandsShowAsTyped()
{
    // The line "ch" titles the product group, "aa" the iconify box, "hn" the create button and
    // "ce" the folder group; the first line is the header.
    f().home().writeFile("Brindlow/Data/Translations.txt",
                         "#### header\nch=Tom & Jerry\naa=Hide & seek\nhn=Create & go\n"
                         "ce=Folders & more\n");
    std::unique_ptr<Brindlow> w = f().startWith({});
    QVERIFY(w);
    auto *group = w->dialogPrefs()->findChild<QGroupBox *>("panel_Desktop");
    QCOMPARE(shown(group->title()), QStringLiteral("Tom & Jerry"));
    // The stored title doubles the ampersand so that Qt shows a literal "&" and underlines no
    // letter.
    QCOMPARE(group->title(), QStringLiteral("Tom && Jerry"));
    QCOMPARE(shown(w->dialogPrefs()->findChild<QGroupBox *>("panel_FolderPrefs")->title()),
             QStringLiteral("Folders & more"));
    QCOMPARE(w->checkboxWantsDisappear()->text(), QStringLiteral("Hide && seek"));
    auto *create = w->dialogPrefs()->findChild<QToolButton *>("button_CreateTranslationsFile");
    QCOMPARE(create->text(), QStringLiteral("Create && go"));
    // No letter became a keyboard mnemonic.
    for (const QString &text : {group->title(), w->checkboxWantsDisappear()->text(), create->text()})
        QVERIFY(QKeySequence::mnemonic(text).isEmpty());
}

void tst_PrefsDialog::folderChosenInDialogSwitchesAndHides()
{
    const QString other = f().home().filePath("Other");
    QDir().mkpath(other);
    f().home().writeFile("Other/o.txt", "o\n");
    // The folders file lists only "Other"; the current templates folder is not in it.
    f().home().writeFile("Brindlow/Data/Folders.txt", other.toUtf8() + '\n');
    std::unique_ptr<Brindlow> w = startShown({{"template.name", "t"}});
    QVERIFY(w);
    auto *list = static_cast<Combo_Folders *>(w->comboFolderPrefs());
    QCOMPARE(list->window(), w->dialogPrefs());
    // The current folder is added after the file's folders.
    QCOMPARE(list->getComboBoxElements(), (QStringList{other, f().templatesFolder()}));

    w->dialogPrefs()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->dialogPrefs()));
    list->setFocus();
    // The current folder is the last entry, so Up moves the choice to "Other".
    QTest::keyClick(list, Qt::Key_Up);

    // The choice takes effect at once: "Other" becomes the templates folder, the list shows "o"
    // from o.txt and the dialog hides.
    QCOMPARE(Prefs::getTemplatesFolder(), std::optional<QString>(other));
    QCOMPARE(w->templatesList()->names(), QStringList{"o"});
    QVERIFY(!w->dialogPrefs()->isVisible());
    // The main window's list follows.
    QCOMPARE(static_cast<Combo_Folders *>(w->comboFolders())->getSelectedFolder(),
             std::optional<QString>(other));
}

void tst_PrefsDialog::buttonsRunTheirCommands_data()
{
    // Each row pairs a dialog button with the window command it carries as its default action.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");

    QTest::newRow("add") << "button_AddFolderViaSettings" << "action_AddFolderViaSettings";
    QTest::newRow("remove") << "button_RemoveFolderViaSettings" << "action_RemoveFolderViaSettings";
    QTest::newRow("create") << "button_CreateTranslationsFile" << "action_CreateTranslationsFile";
    QTest::newRow("delete") << "button_DeleteTranslationsFile" << "action_DeleteTranslationsFile";
}

void tst_PrefsDialog::buttonsRunTheirCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, command);

    const QString translations = QStringLiteral("Brindlow/Data/Translations.txt");
    // The delete row needs an existing translations file; it is written before the start, so
    // "Mine" is the product group's title.
    if (button == QLatin1String("button_DeleteTranslationsFile"))
        QVERIFY(f().home().writeFile(translations, "#### header\nch=Mine\n"));
    std::unique_ptr<Brindlow> w = startShown();
    QVERIFY(w);
    auto *control = w->dialogPrefs()->findChild<QToolButton *>(button);
    QVERIFY(control);
    QAction *action = w->command(command);
    // With the window's command as default action, the button shares its tool tip and a click
    // triggers it once.
    QCOMPARE(control->defaultAction(), action);
    QCOMPARE(control->toolTip(), action->toolTip());
    QSignalSpy triggered(action, &QAction::triggered);
    QTest::mouseClick(control, Qt::LeftButton);
    QCOMPARE(triggered.count(), 1);
    // Adding asks for a folder through the prompter; removing the only folder is refused with a
    // message.
    if (button == QLatin1String("button_AddFolderViaSettings"))
        QCOMPARE(f().prompter().count(Kind::Folder), 1);
    if (button == QLatin1String("button_RemoveFolderViaSettings"))
        QCOMPARE(f().prompter().last(Kind::Information).text,
                 QStringLiteral("Must keep one Templates Folder"));
    // The translations file is written or removed; the texts in use stay.
    if (button == QLatin1String("button_CreateTranslationsFile")) {
        // The created file holds the default text of "ch", and the title shown stays "Brindlow".
        QVERIFY(f().home().readFile(translations).contains("\nch=Brindlow\n"));
        QCOMPARE(shown(w->dialogPrefs()->findChild<QGroupBox *>("panel_Desktop")->title()),
                 QStringLiteral("Brindlow"));
    }
    if (button == QLatin1String("button_DeleteTranslationsFile")) {
        // Deleting removes the file, yet the title "Mine" read at start stays in use.
        QVERIFY(!QFile::exists(f().home().filePath(translations)));
        QCOMPARE(shown(w->dialogPrefs()->findChild<QGroupBox *>("panel_Desktop")->title()),
                 QStringLiteral("Mine"));
    }
}

// QTEST_MAIN supplies main(); the moc file is included because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(tst_PrefsDialog)
#include "tst_PrefsDialog.moc"
