/*
 * Checks how the Template view jumps to nodes. It covers selecting and scrolling with four rows of
 * context in the direction of travel, opening ancestors, and matching a node from a separate copy
 * of the same tree by position and parent text. It also covers jumping into another template file,
 * where the file loads at once and its node is looked up in a later event. Each test builds a
 * TemplateViewFixture and loads text in which leading blanks give depth. It then drives the view
 * and inspects selection, expansion, scroll bars and signals. The reload cases check that a
 * remembered node is found again only while its text and position among its siblings survive.
 */
#include "TemplateViewFixture.h"

#include "Prefs.h"
#include "ScriptedPrompter.h"
#include "TestTrees.h"
#include "TreeMaker.h"
#include "TreeNodeMatcher.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds count top-level lines n0, n1, … each ending in a newline, so with count 100 a row's index
// equals the number in its text; a count of zero gives an empty array.
QByteArray numbered(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "n" + QByteArray::number(i) + '\n';
    return bytes;
}

} // namespace

// Qt Test suite: each private slot is a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class tst_Jumping : public QObject
{
    Q_OBJECT

private:
    // Whether the top-level row is wholly inside the viewport.
    static bool shown(Template *view, int row)
    {
        // visualRect is invalid for a row that is not laid out, such as one under a collapsed
        // parent; checking both left corners demands the whole height of the row, so a row clipped
        // at the top or bottom counts as not shown.
        const QRect rect = view->visualRect(view->getPathForNode(view->getRoot()->childAt(row)));
        const QRect viewport = view->viewport()->rect();
        return rect.isValid() && viewport.contains(rect.topLeft()) && viewport.contains(rect.bottomLeft());
    }

private slots:
    void directionAndContext_data()
    {
        QTest::addColumn<int>("from"); // -1: nothing selected
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("context"); // the row that must show too
        // Moving from row 0 to row 60 goes down, so the context row is four below: 60 + 4 = 64.
        QTest::newRow("downwards: four rows after") << 0 << 60 << 64;
        QTest::newRow("upwards: four rows before") << 80 << 20 << 16;
        // With no previous selection there is no direction, and the downward rule applies: 50 + 4
        // = 54.
        QTest::newRow("nothing selected counts as downwards") << -1 << 50 << 54;
        QTest::newRow("the selected node again counts as downwards") << 70 << 70 << 74;
        // No row four after (before) it: nothing more is scrolled.
        QTest::newRow("near the end") << 10 << 98 << 98;
        // Only rows 0 and 1 lie above row 2, so only the target itself must show.
        QTest::newRow("near the top") << 90 << 2 << 2;
    }

    void directionAndContext()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, context);
        TemplateViewFixture f;
        QVERIFY(f.load("long", numbered(100)));
        QVERIFY(f.show());
        Template *v = f.view();
        // A first jump sets the previous selection, which decides the direction of the jump under
        // test.
        if (from >= 0)
            v->jumpToNode(v->getRoot()->childAt(from));
        // The spy is created after the first jump, so it counts only the jump being checked.
        QSignalSpy selected(v, &Tree_Displayable::nodeSelected);
        v->jumpToNode(v->getRoot()->childAt(to));
        QCOMPARE(selected.count(), 1); // also when it was selected already
        QCOMPARE(v->getSelectedNode(), v->getRoot()->childAt(to));
        QVERIFY(shown(v, to));
        QVERIFY(shown(v, context));
        // A jump scrolls only vertically and never sideways.
        QCOMPARE(v->horizontalScrollBar()->value(), 0);
    }

    void jumpOpensTheNodeAndItsAncestors()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("t", "a\n b\n  c\n   d\ne\n"));
        QVERIFY(f.show());
        Template *v = f.view();
        Node_Markable *c = f.node("c");
        v->jumpToNode(c);
        // Both ancestors of c must be open for c's row to exist at all.
        QVERIFY(v->isExpanded(v->getPathForNode(f.node("a"))));
        QVERIFY(v->isExpanded(v->getPathForNode(f.node("b"))));
        QVERIFY(v->isExpanded(v->getPathForNode(c))); // its child shows
        // d is c's child, so a valid rect proves c itself was opened and not only its ancestors.
        QVERIFY(v->visualRect(v->getPathForNode(f.node("d"))).isValid());
    }

    void jumpToANodeOfAnotherCopy()
    {
        TemplateViewFixture f;
        // Two p subtrees with the same shape, then a q subtree. Text and position cannot tell the
        // two p/x nodes apart.
        const QByteArray bytes = "p\n x\np\n x\nq\n x\n";
        QVERIFY(f.load("t", bytes));
        Template *v = f.view();
        // The search's own copy of the same file.
        const auto copy = TestTrees::build(QString::fromUtf8(bytes).split('\n'));
        // These nodes belong to the copy, not to the view's tree, so they can only be used as
        // patterns.
        const Node_Markable *firstX = copy->childAt(0)->childAt(0);
        const Node_Markable *lastX = copy->childAt(2)->childAt(0);

        // A null target selects nothing; selectedText reports "-" when nothing is selected.
        v->jumpToNodeInCurrentTemplate(nullptr);
        QCOMPARE(f.selectedText(), QStringLiteral("-"));

        // Equal position patterns under parents of the same text: the first.
        v->jumpToNodeInCurrentTemplate(copy->childAt(1)->childAt(0));
        // The copy's second p/x maps to the view's first p/x, because the first equal pattern
        // wins.
        QCOMPARE(v->getSelectedNode(), v->getRoot()->childAt(0)->childAt(0));

        // The x under q has a parent text of its own, so it maps to exactly one node.
        v->jumpToNodeInCurrentTemplate(lastX);
        QCOMPARE(v->getSelectedNode(), v->getRoot()->childAt(2)->childAt(0));

        // One matcher steps through the matches.
        TreeNodeMatcher matcher(v->getRoot());
        // The matcher keeps its place between calls. The first call finds the x under the first p.
        v->jumpToMatchingNode(matcher, firstX);
        QCOMPARE(v->getSelectedNode(), v->getRoot()->childAt(0)->childAt(0));
        // The second call moves on to the x under the second p; the x under q never matches, since
        // its parent text differs.
        v->jumpToMatchingNode(matcher, firstX);
        QCOMPARE(v->getSelectedNode(), v->getRoot()->childAt(1)->childAt(0));
        v->jumpToMatchingNode(matcher, firstX); // no more: stays
        QCOMPARE(v->getSelectedNode(), v->getRoot()->childAt(1)->childAt(0));
    }

    // A hit in another Template: that Template is loaded, then its node is
    // found in a later event. The hit keeps its own tree alive.
    void jumpIntoAnotherTemplate()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("a", "A\n"));
        QVERIFY(f.write("b", "B\n x\n y\n"));
        Template *v = f.view();
        std::shared_ptr<Node_Markable> copy(TestTrees::build({"B", " x", " y"}));
        // NodeRef pairs the tree that owns a node with the node; here the node is y, the second
        // child of B.
        Template::NodeRef hit{copy, copy->firstChild()->childAt(1)};
        copy.reset(); // the hit alone keeps its tree
        // Counts the loads so the test can check that exactly one happens during the call.
        QSignalSpy loaded(v, &Template::templateLoaded);

        // The template loads during this call; finding the node is left to a later event.
        v->jumpToNodeInNewTemplateUsingWorker(QStringLiteral("b"), hit);
        // Clearing the test's own hit leaves only what the view holds, so the deferred lookup
        // cannot rely on this variable.
        hit = {};
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(v->getTemplateName(), std::optional<QString>(QStringLiteral("b")));
        QCOMPARE(v->getCurrentTemplate(), std::optional<QString>(f.templateFile("b")));
        // The root's text names the loaded file.
        QCOMPARE(v->getRoot()->getText(), QStringLiteral("<template = b.txt>"));
        // QTRY_COMPARE runs the event loop until the deferred lookup selects y, or until it times
        // out.
        QTRY_COMPARE(f.selectedText(), QStringLiteral("y"));
        // The selection is in the view's freshly loaded tree, not in the copy the hit pointed
        // into.
        QCOMPARE(v->getSelectedNode()->root(), v->getRoot());
    }

    // The row's name is the file's name: " b" is not "b".
    void jumpIntoATemplateWhoseNameHasBlanks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("leading") << " b";
        QTest::newRow("trailing") << "b ";
        QTest::newRow("both") << " b\t";
    }

    void jumpIntoATemplateWhoseNameHasBlanks()
    {
        QFETCH(QString, name);
        TemplateViewFixture f;
        QVERIFY(f.load("a", "A\n"));
        // A file named plainly b exists, so loading a trimmed name by mistake would open it; the
        // end checks that it is left unchanged.
        QVERIFY(f.write("b", "other\n"));
        QVERIFY(f.write(name, "Lead\n x\n"));
        Template *v = f.view();
        std::shared_ptr<Node_Markable> copy(TestTrees::build({"Lead", " x"}));
        v->jumpToNodeInNewTemplateUsingWorker(name, {copy, copy->firstChild()->firstChild()});
        // The name is kept with its blanks, not trimmed.
        QCOMPARE(v->getTemplateName(), std::optional<QString>(name));
        QCOMPARE(v->getCurrentTemplate(), std::optional<QString>(f.templateFile(name)));
        QTRY_COMPARE(f.selectedText(), QStringLiteral("x"));
        QCOMPARE(f.read("b"), QByteArray("other\n"));
    }

    void jumpIntoAnUnreadableTemplateKeepsTheShownOne()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("a", "A\n"));
        // Bytes the loader cannot read, so the load fails.
        QVERIFY(f.write("bad", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)));
        std::shared_ptr<Node_Markable> copy(TestTrees::build({"A"}));
        ScriptedPrompter prompter; // a failed load tells the user
        // Counts the failure signal, which must fire once.
        QSignalSpy failed(f.view(), &Template::templateLoadFailed);
        f.view()->jumpToNodeInNewTemplateUsingWorker("bad", {copy, copy->firstChild()});
        QCOMPARE(failed.count(), 1);
        QCOMPARE(f.view()->getTemplateName(), std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(f.view()->getCurrentTemplate(), std::optional<QString>(f.templateFile("a")));
        // The tree from a is still shown, unchanged.
        QCOMPARE(f.shape(), QStringList{"1:A"});
        // The node of the old tree is not jumped to in the old tree either.
        QCoreApplication::processEvents();
        // Once pending events have run, nothing is selected, so the pending lookup was dropped
        // along with the failed load.
        QCOMPARE(f.selectedText(), QStringLiteral("-"));
    }

    void jumpWithoutTemplatesFolder()
    {
        TemplateViewFixture f;
        QVERIFY(f.load("a", "A\n"));
        // An empty templates folder leaves nowhere to load from, so the view falls back to an
        // empty template.
        Prefs::put("folder.templates", QString());
        std::shared_ptr<Node_Markable> copy(TestTrees::build({"A"}));
        f.view()->jumpToNodeInNewTemplateUsingWorker("a", {copy, copy->firstChild()});
        QVERIFY(!f.view()->getCurrentTemplate());
        QCOMPARE(f.view()->getRoot()->getText(), QStringLiteral("<template = empty>"));
        QCoreApplication::processEvents();
        // The deferred lookup has nothing to select once events have run.
        QCOMPARE(f.selectedText(), QStringLiteral("-"));
    }

    void findAgainAfterReload_data()
    {
        QTest::addColumn<QByteArray>("changed"); // the file before the reload
        QTest::addColumn<QString>("found");      // "-": nothing
        QTest::newRow("unchanged") << QByteArray("a\n x\nb\n x\n") << "x";
        QTest::newRow("other nodes changed") << QByteArray("a2\n x\nb\n x\n") << "x";
        // The node under b now has new text, so nothing matches it.
        QTest::newRow("its text changed") << QByteArray("a\n x\nb\n x2\n") << "-";
        // x is now the second child under b, so its position no longer matches.
        QTest::newRow("a sibling added before it") << QByteArray("a\n x\nb\n w\n x\n") << "-";
        QTest::newRow("it was deleted") << QByteArray("a\n x\nb\n") << "-";
    }

    void findAgainAfterReload()
    {
        QFETCH(QByteArray, changed);
        QFETCH(QString, found);
        TemplateViewFixture f;
        QVERIFY(f.load("r", "a\n x\nb\n x\n"));
        Template *v = f.view();
        // Selects the x under b. Its twin under a has the same text and must not be picked after
        // the reload.
        v->setSelectedNode(v->getRoot()->childAt(1)->childAt(0));
        QVERIFY(f.write("r", changed));
        v->reloadTemplateUsingWorker();
        // Reselection happens in a later event, so pending events must run before checking.
        QCoreApplication::processEvents();
        QCOMPARE(f.selectedText(), found);
        if (found != "-") {
            // A match must be the x under b, inside the newly loaded tree.
            QCOMPARE(v->getSelectedNode()->parent()->getText(), QStringLiteral("b"));
            QCOMPARE(v->getSelectedNode()->root(), v->getRoot());
        }
    }

    void selectParentWithoutScrolling_data()
    {
        QTest::addColumn<QString>("select"); // empty: nothing
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("reports");
        // n0 child is a child of n0, so selecting it moves the selection to n0 and emits one
        // signal.
        QTest::newRow("a child: its parent, reported once") << "n0 child" << "n0" << 1;
        QTest::newRow("a deeper node") << "grandchild" << "n0 child" << 1;
        // A top-level node has only the root above it, so the selection stays and no signal fires.
        QTest::newRow("a top-level node: nothing") << "n1" << "n1" << 0;
        QTest::newRow("nothing selected: nothing") << "" << "-" << 0;
    }

    void selectParentWithoutScrolling()
    {
        QFETCH(QString, select);
        QFETCH(QString, selected);
        QFETCH(int, reports);
        // Three nested nodes first, then 100 top-level rows, so the view can scroll far past the
        // nested ones.
        QByteArray bytes = "n0\n n0 child\n  grandchild\n" + numbered(100);
        TemplateViewFixture f;
        QVERIFY(f.load("t", bytes));
        QVERIFY(f.show());
        Template *v = f.view();
        if (!select.isEmpty())
            v->jumpToNode(f.node(select));
        // The parent now lies above the shown rows.
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
        // The scroll position at the bottom, which the call must keep.
        const int scrolled = v->verticalScrollBar()->value();
        QSignalSpy spy(v, &Tree_Displayable::nodeSelected);
        // The new selection may lie above the viewport; the view must not scroll to it.
        v->selectParentWithoutScrolling();
        QCOMPARE(f.selectedText(), selected);
        QCOMPARE(spy.count(), reports);
        QCOMPARE(v->verticalScrollBar()->value(), scrolled);
    }
};

// Generates a main that runs every slot. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(tst_Jumping)
#include "tst_Jumping.moc"
