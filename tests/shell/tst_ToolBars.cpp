// The two tool bars: what they hold, in which order, with which texts, and
// how they fold at narrow widths. The pop-up menus: tst_PopupMenus.

#include "BrindlowFixture.h"

#include "Node_Markable.h"
#include "Template.h"
#include "ThinScrollPane.h"
#include "TemplatesList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest>

using Settings = QMap<QString, QString>;

namespace {

// One line per control of the bar, left to right: "name|text|tip", "-" for a
// separator; an inner bar's controls are listed in its place.
QStringList describe(QToolBar *bar)
{
    QStringList lines;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QWidget *widget = bar->widgetForAction(action);
        if (auto *inner = qobject_cast<QToolBar *>(widget)) {
            lines << describe(inner);
        } else if (auto *button = qobject_cast<QToolButton *>(widget)) {
            lines << button->objectName() + QLatin1Char('|') + BrindlowFixture::shownText(button)
                         + QLatin1Char('|') + button->toolTip();
        } else if (widget && widget->maximumWidth() > 0) { // not the empty lead item
            lines << widget->objectName();
        }
    }
    return lines;
}

// The button of the bar, or of a bar inside it, that shows the folded
// controls; null when nothing is folded.
QToolButton *foldButton(QToolBar &bar)
{
    for (QToolBar *inner : bar.findChildren<QToolBar *>()) {
        auto *button = inner->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                                       Qt::FindDirectChildrenOnly);
        if (button && button->isVisible())
            return button;
    }
    auto *button = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                                Qt::FindDirectChildrenOnly);
    return button && button->isVisible() ? button : nullptr;
}

// Clicks the fold button as the user does and reads the menu that opens;
// with an entry text, clicks that entry, else closes the menu. The entries
// as shown; empty when no menu opened.
QStringList clickFoldButton(QToolButton *button, const QString &entry = QString())
{
    QStringList shown;
    // The menu runs its own event loop inside the press; the timer goes
    // with this function, so it never fires after it.
    QTimer inMenu;
    inMenu.setSingleShot(true);
    QObject::connect(&inMenu, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString text = QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
            shown << text;
            if (text == entry)
                chosen = action;
        }
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    inMenu.start(0);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    return shown;
}

QToolButton *extensionOf(QToolBar &bar)
{
    auto *more = bar.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"),
                                              Qt::FindDirectChildrenOnly);
    return more && more->isVisible() ? more : nullptr;
}

// The buttons of the bar (and of a bar inside it) that show, left to right.
QStringList shownButtons(QToolBar &bar)
{
    QStringList shown;
    for (QAction *action : bar.actions()) {
        QWidget *widget = bar.widgetForAction(action);
        if (auto *inner = qobject_cast<QToolBar *>(widget))
            shown << shownButtons(*inner);
        else if (auto *button = qobject_cast<QToolButton *>(widget); button && button->isVisible())
            shown << BrindlowFixture::shownText(button);
    }
    return shown;
}

// The commands the user can reach: the buttons shown, left to right, with
// the folded ones in the fold button's menu in their place; a main window's
// bar instead expands to show them all.
QStringList reachableCommands(QToolBar &bar)
{
    QStringList reachable;
    for (QAction *action : bar.actions()) {
        QWidget *widget = bar.widgetForAction(action);
        if (auto *inner = qobject_cast<QToolBar *>(widget))
            reachable << reachableCommands(*inner);
        else if (auto *button = qobject_cast<QToolButton *>(widget); button && button->isVisible())
            reachable << BrindlowFixture::shownText(button);
    }
    if (QToolButton *more = extensionOf(bar)) {
        const QStringList folded = clickFoldButton(more);
        if (!folded.isEmpty() || !more->isChecked())
            return reachable << folded;
        // Expanded (the main window lays it out, maybe animated): every
        // button shows; a second click folds them again.
        int buttons = 0;
        for (QAction *action : bar.actions())
            buttons += qobject_cast<QToolButton *>(bar.widgetForAction(action)) ? 1 : 0;
        if (!QTest::qWaitFor([&] { return shownButtons(bar).size() == buttons; }))
            return reachable;
        reachable = shownButtons(bar);
        QTest::mouseClick(more, Qt::LeftButton);
    }
    return reachable;
}

// The buttons of the bar and its inner bars that show but are narrower than
// their text and icon need, or reach past their bar: "text width/hint".
QStringList cutButtons(QToolBar &bar)
{
    QStringList cut;
    for (QToolButton *button : bar.findChildren<QToolButton *>()) {
        if (!button->isVisible() || button->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue;
        auto *owner = qobject_cast<QToolBar *>(button->parentWidget());
        const bool inside = owner && button->geometry().left() >= 0
                            && button->geometry().right() < owner->width();
        if (button->width() < button->sizeHint().width() || !inside)
            cut << QStringLiteral("%1 %2/%3").arg(BrindlowFixture::shownText(button))
                       .arg(button->width())
                       .arg(button->sizeHint().width());
    }
    return cut;
}

} // namespace

class tst_ToolBars : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void applicationBar();
    void templateBar();
    void barsInTheirPlaces();
    void nextDisabledAtStart();
    void passwordAtRightEnd_data();
    void passwordAtRightEnd();
    void everyTemplateCommandWithinReach_data();
    void everyTemplateCommandWithinReach();
    void noButtonDrawnCut_data();
    void noButtonDrawnCut();
    void everyApplicationCommandWithinReach_data();
    void everyApplicationCommandWithinReach();
    void searchBoxUsableAtEveryWidth_data();
    void searchBoxUsableAtEveryWidth();
    void openedBarStaysWhileSearchBoxHasFocus_data();
    void openedBarStaysWhileSearchBoxHasFocus();
    void foldedExpandRunsFromMenu();
    void settingsButtonShowsDialogWhenBuilt();

private:
    BrindlowFixture &f() { return *m_fixture; }
    std::unique_ptr<Brindlow> startWithTemplates(const Settings &more = {});

    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_ToolBars::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
}

void tst_ToolBars::cleanup()
{
    m_fixture.reset();
}

std::unique_ptr<Brindlow> tst_ToolBars::startWithTemplates(const Settings &more)
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("first"), QStringLiteral("second")});
    f().writeTemplate(QStringLiteral("u"), {QStringLiteral("in u")});
    return f().startOn(QStringLiteral("t"), more);
}

void tst_ToolBars::applicationBar()
{
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QCOMPARE(describe(w->toolBarApp()),
             (QStringList{"toggle_WantsOnTop|On Top|Keep Brindlow window on top of other windows",
                          "button_HelpMenu|Info|Display help and other information",
                          "button_TemplateMenu|Templates|Display Template options",
                          "button_PrefsMenu|Settings|Show or change Brindlow settings",
                          "-",
                          "button_SearchAll|Search All|Open window to search using Boolean operators",
                          "button_SearchCurrent|Search|Find first hit in current Template",
                          "button_SearchNext|Next|Find next hit in current Template",
                          "textField_Search",
                          "button_Tip|Tip Jar|Leave a tip"}));
    QVERIFY(w->findChild<QToolButton *>("toggle_WantsOnTop")->isCheckable());
    // The search box holds at most 100 characters and has no tool tip.
    QCOMPARE(w->textFieldSearch()->maxLength(), 100);
    QCOMPARE(w->textFieldSearch()->toolTip(), QString());
}

void tst_ToolBars::templateBar()
{
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QCOMPARE(describe(w->toolBarTemplate()),
             (QStringList{"button_EditTemplate|Edit Template|Edit current Template",
                          "button_DeselectNodes|Deselect|Deselect all nodes and clear clipboard",
                          "button_ClearAndCollapse|C & C|Collapse tree nodes, clear highlights",
                          "button_ClearAll|Clear|Clear highlights",
                          "button_CollapseTemplate|Collapse|Collapse tree nodes",
                          "button_ExpandTemplate|Expand|Expand all tree nodes",
                          "toggle_WantsSort|Sort|Sort or unsort tree nodes",
                          "button_Password|Password|Show password generator"}));
    QVERIFY(w->findChild<QToolButton *>("toggle_WantsSort")->isCheckable());
}

void tst_ToolBars::barsInTheirPlaces()
{
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    QCOMPARE(w->toolBarArea(w->toolBarApp()), Qt::TopToolBarArea);
    QVERIFY(!w->toolBarApp()->isMovable());
    QVERIFY(!w->toolBarApp()->isFloatable());
    // The Template bar sits above the tree, right of the Templates list.
    QWidget *tree = w->templateView()->getScrollPane();
    QCOMPARE(w->toolBarTemplate()->parentWidget(), tree->parentWidget());
    QVERIFY(w->toolBarTemplate()->geometry().bottom() < tree->geometry().top());
    QVERIFY(w->toolBarTemplate()->mapTo(w.get(), QPoint(0, 0)).x()
            > w->templatesList()->mapTo(w.get(), QPoint(0, 0)).x());
}

void tst_ToolBars::nextDisabledAtStart()
{
    std::unique_ptr<Brindlow> w = startWithTemplates();
    QVERIFY(w);
    QVERIFY(!w->findChild<QToolButton *>("button_SearchNext")->isEnabled());
    QVERIFY(w->findChild<QToolButton *>("button_SearchCurrent")->isEnabled());
}

void tst_ToolBars::passwordAtRightEnd_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("300") << 300;
    QTest::newRow("600") << 600;
    QTest::newRow("1200") << 1200;
}

void tst_ToolBars::passwordAtRightEnd()
{
    QFETCH(int, width);
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.width", QString::number(width)}});
    QVERIFY(w);
    QToolBar *bar = w->toolBarTemplate();
    auto *password = w->findChild<QToolButton *>("button_Password");
    auto *edit = w->findChild<QToolButton *>("button_EditTemplate");
    const auto check = [&] {
        QVERIFY(password->isVisible());
        const int gap = bar->contentsRect().right() - password->mapTo(bar, QPoint(password->width() - 1, 0)).x();
        QVERIFY2(gap >= 0 && gap <= 8, qPrintable(QString::number(gap)));
        // At the left end, after the bar's empty lead item and its spacing.
        QVERIFY(edit->mapTo(bar, QPoint(0, 0)).x() <= 12);
    };
    check();
    // Growing the window keeps it there.
    w->resize(w->width() + 300, w->height());
    QTRY_VERIFY(password->mapTo(bar, QPoint(0, 0)).x() > bar->width() - password->width() - 20);
    check();
}

void tst_ToolBars::everyTemplateCommandWithinReach_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("300") << 300;
    QTest::newRow("450") << 450;
    QTest::newRow("600 (first run)") << 600;
    QTest::newRow("800") << 800;
}

// At any width each button of the Template bar is either shown or offered,
// in the bar's order, by the menu of the button that shows the folded ones.
void tst_ToolBars::everyTemplateCommandWithinReach()
{
    QFETCH(int, width);
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.width", QString::number(width)}});
    QVERIFY(w);
    // The widest row is the screen's width: the window, frame included, fits it.
    const int frame = w->frameGeometry().width() - w->width();
    QTRY_COMPARE(w->width(), qMin(width, w->screen()->availableGeometry().width() - frame));
    const QStringList reachable = reachableCommands(*w->toolBarTemplate());
    QCOMPARE(reachable, (QStringList{"Edit Template", "Deselect", "C & C", "Clear", "Collapse",
                                     "Expand", "Sort", "Password"}));
}

void tst_ToolBars::noButtonDrawnCut_data()
{
    QTest::addColumn<int>("width");
    for (int width : {280, 300, 310, 320, 330, 340, 360})
        QTest::newRow(qPrintable(QString::number(width))) << width;
}

// Narrow windows fold whole buttons; none is drawn narrower than its text.
void tst_ToolBars::noButtonDrawnCut()
{
    QFETCH(int, width);
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.width", QString::number(width)}});
    QVERIFY(w);
    QTRY_COMPARE(w->width(), qMax(width, w->minimumSizeHint().width()));
    const QStringList all{"Edit Template", "Deselect", "C & C", "Clear", "Collapse",
                          "Expand", "Sort", "Password"};
    QVERIFY2(cutButtons(*w->toolBarTemplate()).isEmpty(),
             qPrintable(cutButtons(*w->toolBarTemplate()).join(QLatin1String(", "))));
    QVERIFY2(cutButtons(*w->toolBarApp()).isEmpty(),
             qPrintable(cutButtons(*w->toolBarApp()).join(QLatin1String(", "))));
    QCOMPARE(reachableCommands(*w->toolBarTemplate()), all);
    // Narrowing the shown window a pixel at a time folds them the same way.
    for (int narrower = width + 40; narrower >= width - 20; narrower -= 3) {
        w->resize(narrower, w->height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QVERIFY2(cutButtons(*w->toolBarTemplate()).isEmpty(),
                 qPrintable(QString::number(w->width()) + QLatin1String(": ")
                            + cutButtons(*w->toolBarTemplate()).join(QLatin1String(", "))));
    }
}

void tst_ToolBars::everyApplicationCommandWithinReach_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("300") << 300;
    QTest::newRow("450") << 450;
    QTest::newRow("600 (first run)") << 600;
}

void tst_ToolBars::everyApplicationCommandWithinReach()
{
    QFETCH(int, width);
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.width", QString::number(width)}});
    QVERIFY(w);
    QTRY_COMPARE(w->width(), width);
    QCOMPARE(reachableCommands(*w->toolBarApp()),
             (QStringList{"On Top", "Info", "Templates", "Settings", "Search All", "Search", "Next",
                          "Tip Jar"}));
}

void tst_ToolBars::searchBoxUsableAtEveryWidth_data()
{
    QTest::addColumn<int>("width");
    for (int width : {280, 290, 300, 310, 320, 360, 400, 450, 600})
        QTest::newRow(qPrintable(QString::number(width))) << width;
}

// The search box, shown in the bar or in its opened "››", has room for a
// search of a dozen characters, whole within the bar, and takes typing.
void tst_ToolBars::searchBoxUsableAtEveryWidth()
{
    QFETCH(int, width);
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.width", QString::number(width)}});
    QVERIFY(w);
    QTRY_COMPARE(w->width(), qMax(width, w->minimumSizeHint().width()));
    QToolBar *bar = w->toolBarApp();
    QLineEdit *box = w->textFieldSearch();
    if (QToolButton *more = extensionOf(*bar)) {
        QVERIFY(!box->isVisible());
        QTest::mouseClick(more, Qt::LeftButton);
        QTRY_VERIFY(box->isVisible());
        // The main window lays the opened bar out in rows, perhaps animated.
        QTRY_VERIFY(box->geometry().bottom() < bar->height() && box->height() > 0);
    }
    QVERIFY(box->isVisible());
    const int dozen = box->fontMetrics().horizontalAdvance(QString(12, u'x'));
    QVERIFY2(box->width() >= dozen, qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(dozen)));
    QVERIFY(box->geometry().left() >= 0 && box->geometry().right() < bar->width());
    QVERIFY(box->geometry().bottom() < bar->height());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("second"));
    QTRY_COMPARE(w->templateView()->getSelectedNode() ? w->templateView()->getSelectedNode()->getText() : QString(),
                 QStringLiteral("second"));
}

void tst_ToolBars::openedBarStaysWhileSearchBoxHasFocus_data()
{
    QTest::addColumn<bool>("moved"); // the pointer moved away, else a Leave sent
    QTest::newRow("pointer moved to the tree") << true;
    QTest::newRow("leave event") << false;
}

// At 300 pixels "››" opens the folded buttons and the search box; the
// pointer leaving the bar keeps it open while the box has the focus, so
// typing reaches the box. Once the focus goes elsewhere it folds.
void tst_ToolBars::openedBarStaysWhileSearchBoxHasFocus()
{
    QFETCH(bool, moved);
    std::unique_ptr<Brindlow> w = startWithTemplates({{"app.width", "300"}});
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QToolBar *bar = w->toolBarApp();
    QLineEdit *box = w->textFieldSearch();
    QToolButton *more = extensionOf(*bar);
    QVERIFY(more);
    QTest::mouseMove(more);
    QTest::mouseClick(more, Qt::LeftButton);
    QTRY_VERIFY(box->isVisible() && box->geometry().bottom() < bar->height());
    QTest::mouseMove(box);
    QTest::mouseClick(box, Qt::LeftButton);
    QTRY_VERIFY(box->hasFocus());

    const auto leave = [&] {
        if (moved) {
            QTest::mouseMove(w->templateView()->viewport());
        } else {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(bar, &event);
        }
        QCoreApplication::processEvents();
    };
    leave();
    QVERIFY(more->isChecked());
    QVERIFY(box->isVisible());
    QVERIFY(box->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("second"));
    QCOMPARE(box->text(), QStringLiteral("second"));
    QTRY_COMPARE(w->templateView()->getSelectedNode() ? w->templateView()->getSelectedNode()->getText() : QString(),
                 QStringLiteral("second"));

    // The focus leaves with the pointer out: folded, as before.
    w->templateView()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!box->isVisible());
    QVERIFY(!more->isChecked());
}

void tst_ToolBars::foldedExpandRunsFromMenu()
{
    f().writeTemplate(QStringLiteral("t"), {QStringLiteral("parent"), QStringLiteral(" child")});
    std::unique_ptr<Brindlow> w = f().startOn(QStringLiteral("t"), {{"app.width", "600"}});
    QVERIFY(w);
    QCOMPARE(w->width(), 600);
    QVERIFY(!w->findChild<QToolButton *>("button_ExpandTemplate")->isVisible());
    Node_Markable *parent = f().topNode(*w, 0);
    const QModelIndex index = w->templateView()->getPathForNode(parent);
    QVERIFY(!w->templateView()->isExpanded(index));

    QToolButton *more = foldButton(*w->toolBarTemplate());
    QVERIFY(more && more->isVisible());
    const QStringList entries = clickFoldButton(more, QStringLiteral("Expand"));
    QCOMPARE(entries.value(0), QStringLiteral("Collapse"));
    QVERIFY(entries.contains(QStringLiteral("Expand")));
    QTRY_VERIFY(w->templateView()->isExpanded(w->templateView()->getPathForNode(f().topNode(*w, 0))));
}

void tst_ToolBars::settingsButtonShowsDialogWhenBuilt()
{
    std::unique_ptr<Brindlow> w = f().start();
    QVERIFY(w);
    // Until the settings dialog is built the button has nothing to show.
    QTest::mouseClick(w->findChild<QToolButton *>("button_PrefsMenu"), Qt::LeftButton);
    QVERIFY(w->isVisible());
    if (QDialog *dialog = w->dialogPrefs())
        QVERIFY(dialog->isVisible());
}

QTEST_MAIN(tst_ToolBars)
#include "tst_ToolBars.moc"
