// The display commands of the main window (deselect, clear, collapse,
// expand, hide the content pane, sort, parentheses) and how node commands
// keep the content pane in step.

#include "BrindlowFixture.h"

#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using Kind = ScriptedPrompter::Kind;

namespace {

// The guard's text when a node command runs with no node selected. deleteKeyRunsDeleteCommand
// compares it with the prompter's last Information request.
const QString NO_NODE = QStringLiteral("Select tree node first");

} // namespace

// Drives the main window's display buttons and node actions on the fixture's sample Template. It
// checks the selection, the node marks, the content pane, the clipboard, the prefs and the saved
// file after each step.
class tst_DisplayCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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
    // Dereferences m_fixture without a check, so it is valid only between init and cleanup.
    BrindlowFixture &f() { return *m_fixture; }

    // Built anew in init for every test function and every data row, so prefs, prompter answers
    // and files never carry over between cases.
    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_DisplayCommands::init()
{
    m_fixture = std::make_unique<BrindlowFixture>();
    // Emptying the clipboard means any text a test later reads from it was put there by that
    // test's own clicks.
    QGuiApplication::clipboard()->clear();
}

void tst_DisplayCommands::cleanup()
{
    // Destroys the fixture and what it set up before the next init builds a fresh one.
    m_fixture.reset();
}

void tst_DisplayCommands::deselectEmptiesClipboard()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    // Clicking top node 0 marks it and puts its content, "last", in the clipboard. Deselect must
    // then undo all of that.
    f().clickNode(*w, f().topNode(*w, 0));
    QVERIFY(f().topNode(*w, 0)->isMarked());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("last"));

    QTest::mouseClick(w->findChild<QToolButton *>("button_DeselectNodes"), Qt::LeftButton);
    QCOMPARE(tree->getSelectedNode(), nullptr);
    QVERIFY(!f().topNode(*w, 0)->isMarked());
    QCOMPARE(w->comment()->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void tst_DisplayCommands::clearKeepsSelection()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *node = f().topNode(*w, 2);
    f().clickNode(*w, node);
    QVERIFY(node->isMarked());
    // The clipboard is overwritten first, so reading "middle" afterwards proves Clear All wrote
    // the selected node's content again, not that old text was left behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    QTest::mouseClick(w->findChild<QToolButton *>("button_ClearAll"), Qt::LeftButton);
    QVERIFY(!node->isMarked());
    QCOMPARE(tree->getSelectedNode(), node);
    QCOMPARE(w->comment()->getText(), QStringLiteral("middle"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("middle"));
}

void tst_DisplayCommands::clearAndCollapse()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *parent = f().topNode(*w, 1);
    Node_Markable *child = parent->childAt(1);
    // Expanding first makes the child clickable and gives Clear And Collapse an expansion to undo.
    // The hidden child then stays selected, and its text "child two" stays in the clipboard.
    tree->expandNode(parent);
    f().clickNode(*w, child);
    QVERIFY(child->isMarked());

    QTest::mouseClick(w->findChild<QToolButton *>("button_ClearAndCollapse"), Qt::LeftButton);
    QVERIFY(!child->isMarked());
    QVERIFY(!tree->isExpanded(tree->getPathForNode(parent)));
    QCOMPARE(tree->getSelectedNode(), child);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("child two"));
}

void tst_DisplayCommands::expandShowsEveryLevel()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    Template *tree = w->templateView();
    Node_Markable *parent = f().topNode(*w, 1);
    QVERIFY(!tree->isExpanded(tree->getPathForNode(parent)));
    // Expand uses click() and collapse uses a mouse click. Both act on top node 1, which starts
    // collapsed.
    w->findChild<QToolButton *>("button_ExpandTemplate")->click();
    QVERIFY(tree->isExpanded(tree->getPathForNode(parent)));
    QTest::mouseClick(w->findChild<QToolButton *>("button_CollapseTemplate"), Qt::LeftButton);
    QVERIFY(!tree->isExpanded(tree->getPathForNode(parent)));
}

void tst_DisplayCommands::hidingTheContentPane_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    // Each row gives the checkbox's object name and the pref key it writes. Each click flips the
    // key between "true" and "false".
    QTest::newRow("content") << "checkbox_WantsContentHidden" << "hidecontent";
    QTest::newRow("passwords") << "checkbox_WantsPasswordHidden" << "hidepassword";
}

void tst_DisplayCommands::hidingTheContentPane()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    // Both prefs start at "false", so the pane is visible before the first click in either row.
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate({{"hidecontent", "false"}, {"hidepassword", "false"}});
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
    // Only in the password row: with the box on again, clicking node 2, whose content is "middle",
    // shows the pane.
    if (key == QLatin1String("hidepassword")) {
        // The next node without "password" shows the pane again.
        box->click();
        f().clickNode(*w, f().topNode(*w, 2));
        QVERIFY(w->comment()->isVisible());
    }
}

void tst_DisplayCommands::sortReloadsSortedAndKeepsNode()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    const QByteArray bytes = f().templateBytes("t");
    // A node whose place the sort does not change is found again (the match
    // compares the place among the siblings too).
    w->templateView()->expandNode(f().topNode(*w, 1));
    f().clickNode(*w, f().topNode(*w, 1)->childAt(1));
    w->findChild<QToolButton *>("toggle_WantsSort")->click();
    // Sorting changes only the shown top-level order, here to Alpha, Mike, Zulu. The file bytes
    // captured before are compared afterwards and must be unchanged.
    QCOMPARE(BrindlowFixture::topTexts(*w), (QStringList{"Alpha", "Mike [middle]", "Zulu: last"}));
    // Polled with QTRY, so the test accepts a selection that comes back only some time after the
    // sorted reload.
    QTRY_VERIFY(w->templateView()->getSelectedNode());
    QCOMPARE(w->templateView()->getSelectedNode()->getText(), QStringLiteral("child two"));
    QCOMPARE(f().templateBytes("t"), bytes);
    // Switching it off shows the file's order again.
    w->findChild<QToolButton *>("toggle_WantsSort")->click();
    // The second click stores "false" and shows the file's order, with "Zulu: last" first, again.
    QCOMPARE(Prefs::get("wantssort"), std::optional<QString>("false"));
    QCOMPARE(BrindlowFixture::topTexts(*w).first(), QStringLiteral("Zulu: last"));
}

void tst_DisplayCommands::parensToggleReloads()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    QCOMPARE(w->templateView()->getSelectedNode(), nullptr);
    // The spy counts templateLoaded signals. Exactly one reload per toggle is expected, even with
    // nothing selected.
    QSignalSpy loaded(w->templateView(), &Template::templateLoaded);
    w->checkboxWantsParensHidden()->click();
    QCOMPARE(loaded.size(), 1);
}

void tst_DisplayCommands::deleteKeyRunsDeleteCommand()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    QSignalSpy triggered(w->command("action_DeleteNode"), &QAction::triggered);
    w->templateView()->setFocus();
    // The key press goes to the focused widget, so the test waits until the tree really holds the
    // focus.
    QTRY_VERIFY(w->templateView()->hasFocus());
    QTest::keyClick(w->templateView(), Qt::Key_Delete);
    QCOMPARE(triggered.size(), 1);
    // With no node selected the guard speaks.
    QCOMPARE(f().prompter().last(Kind::Information).text, NO_NODE);
}

// Columns: the action's object name, the text queued for its dialog (empty for commands that ask
// nothing), the expected top-level texts, and whether the pane and clipboard still show "middle".
void tst_DisplayCommands::nodeCommandsKeepPaneInStep_data()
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
    // "new" takes the place of "Mike [middle]" among the top-level texts.
    QTest::newRow("Add Parent") << "action_AddParent" << Answer("new")
                                << QStringList{"Zulu: last", "Alpha", "new"} << false;
    QTest::newRow("Edit") << "action_EditNode" << Answer("Edited")
                          << QStringList{"Zulu: last", "Alpha", "Edited"} << false;
    QTest::newRow("Delete") << "action_DeleteNode" << Answer() << QStringList{"Zulu: last", "Alpha"}
                            << false;
    // Moves and indents keep the pane and the clipboard.
    QTest::newRow("Move Up") << "action_MoveUp" << Answer()
                             << QStringList{"Zulu: last", "Mike [middle]", "Alpha"} << true;
    // Mike is already the last top node, so Move Down leaves the order as it is, yet the pane is
    // kept.
    QTest::newRow("Move Down") << "action_MoveDown" << Answer() << unchanged << true;
    // Mike leaves the top level, so only Zulu and Alpha remain there.
    QTest::newRow("Indent") << "action_IndentNode" << Answer() << QStringList{"Zulu: last", "Alpha"}
                            << true;
    QTest::newRow("Unindent") << "action_UnindentNode" << Answer() << unchanged << true;
}

void tst_DisplayCommands::nodeCommandsKeepPaneInStep()
{
    QFETCH(QString, field);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QStringList, topAfter);
    QFETCH(bool, paneKept);

    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    f().clickNode(*w, f().topNode(*w, 2));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("middle"));
    // Queued only for rows that have an answer, which the dialog of those commands consumes.
    if (answer)
        f().prompter().queueText(answer);

    w->command(field)->trigger();

    QCOMPARE(BrindlowFixture::topTexts(*w), topAfter);
    // Commands that add, edit or delete expect an empty pane and clipboard. Moves and indents
    // expect "middle".
    const QString pane = paneKept ? QStringLiteral("middle") : QString();
    QCOMPARE(w->comment()->getText(), pane);
    QCOMPARE(QGuiApplication::clipboard()->text(), pane);
    // The file holds the changed tree.
    TemplateSaveQueue::instance().waitUntilIdle();
    QStringList fileTop;
    for (const QString &line : QString::fromUtf8(f().templateBytes("t")).split(QLatin1Char('\n'))) {
        // Lines starting with a space are children and blank lines are skipped. For example, "
        // child one" is dropped while "Alpha" is kept, leaving the file's top level to compare.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char(' ')))
            fileTop << line;
    }
    QCOMPARE(fileTop, topAfter);
}

// With nothing selected, New Node must not show the Information guard. It appends "Last one" as
// the last top node and leaves the pane empty.
void tst_DisplayCommands::newNodeWithoutSelection()
{
    std::unique_ptr<Brindlow> w = f().startWithSampleTemplate();
    QVERIFY(w);
    QCOMPARE(w->templateView()->getSelectedNode(), nullptr);
    f().prompter().queueText(QStringLiteral("Last one"));
    w->command("action_AddNewNode")->trigger();
    QCOMPARE(f().prompter().count(Kind::Information), 0);
    QCOMPARE(BrindlowFixture::topTexts(*w).constLast(), QStringLiteral("Last one"));
    QCOMPARE(w->comment()->getText(), QString());
}

// QTEST_MAIN creates the application object and runs every private slot, with init and cleanup
// around each function and each data row.
QTEST_MAIN(tst_DisplayCommands)
#include "tst_DisplayCommands.moc"
