// Check boxes and radio buttons that offer a command object.

#include "ActionBinder.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

class tst_ActionBinder : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCommand();
    void followsTheCommand();
    void oneClickRunsOnceAfterTheNewState();
    void programChangesRunNothing();
    void disabledCommandIsNotRun();
    void radioGroupRunsOnlyTheChosen();
};

void tst_ActionBinder::showsTheCommand()
{
    // The "&&" comes through to the box unchanged, so the text is copied as it is, escape
    // included.
    QAction action(QStringLiteral("Tom && Jerry"));
    action.setToolTip(QStringLiteral("A tip"));
    QCheckBox box;
    ActionBinder::bind(&box, &action);
    QCOMPARE(box.text(), QStringLiteral("Tom && Jerry"));
    QCOMPARE(box.toolTip(), QStringLiteral("A tip"));

    // A command without a tool tip gives the control none, not its text.
    QAction plain(QStringLiteral("Plain..."));
    QCheckBox other;
    ActionBinder::bind(&other, &plain);
    QCOMPARE(other.toolTip(), QString());
}

void tst_ActionBinder::followsTheCommand()
{
    QAction action(QStringLiteral("Before"));
    QRadioButton button;
    ActionBinder::bind(&button, &action);
    // Changes made after binding still reach the button, so the binding keeps following the action
    // instead of copying it once.
    action.setText(QStringLiteral("After"));
    action.setToolTip(QStringLiteral("Now a tip"));
    action.setEnabled(false);
    QCOMPARE(button.text(), QStringLiteral("After"));
    QCOMPARE(button.toolTip(), QStringLiteral("Now a tip"));
    QVERIFY(!button.isEnabled());
}

void tst_ActionBinder::oneClickRunsOnceAfterTheNewState()
{
    QWidget window;
    auto *box = new QCheckBox(&window);
    // The layout gives the box a real size, so the click point lands on it.
    new QVBoxLayout(&window);
    window.layout()->addWidget(box);
    QAction action(QStringLiteral("Box"));
    ActionBinder::bind(box, &action);
    QList<bool> seen;
    // Records the box's state at each trigger, which shows the trigger runs after the box has
    // changed.
    connect(&action, &QAction::triggered, this, [&] { seen << box->isChecked(); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Clicks 5 pixels from the left at half the height, inside the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    // Two clicks give one trigger each, seeing the new state first true and then false.
    QCOMPARE(seen, (QList<bool>{true, false}));
    // The box's state is not copied into the action's own checked state.
    QVERIFY(!action.isChecked());
}

void tst_ActionBinder::programChangesRunNothing()
{
    QCheckBox box;
    QAction action(QStringLiteral("Box"));
    ActionBinder::bind(&box, &action);
    QSignalSpy triggered(&action, &QAction::triggered);
    // Changes made by the program, not by a click, trigger nothing.
    box.setChecked(true);
    box.setChecked(false);
    QCOMPARE(triggered.count(), 0);
}

void tst_ActionBinder::disabledCommandIsNotRun()
{
    QCheckBox box;
    QAction action(QStringLiteral("Box"));
    ActionBinder::bind(&box, &action);
    action.setEnabled(false);
    QSignalSpy triggered(&action, &QAction::triggered);
    // The disabled action disables the box, so a click on it runs nothing.
    box.click();
    QCOMPARE(triggered.count(), 0);
}

void tst_ActionBinder::radioGroupRunsOnlyTheChosen()
{
    QRadioButton first;
    QRadioButton second;
    QButtonGroup group;
    group.addButton(&first);
    group.addButton(&second);
    QAction one(QStringLiteral("One"));
    QAction two(QStringLiteral("Two"));
    ActionBinder::bind(&first, &one);
    ActionBinder::bind(&second, &two);
    QSignalSpy oneRun(&one, &QAction::triggered);
    QSignalSpy twoRun(&two, &QAction::triggered);
    // In the exclusive group, clicking the second button unchecks the first without running the
    // first one's action again.
    first.click();
    second.click();
    QCOMPARE(oneRun.count(), 1);
    QCOMPARE(twoRun.count(), 1);
    QVERIFY(!first.isChecked());
    QVERIFY(second.isChecked());
}

QTEST_MAIN(tst_ActionBinder)
#include "tst_ActionBinder.moc"
