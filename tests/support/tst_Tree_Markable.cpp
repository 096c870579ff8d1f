/*
 * Tests Tree_Markable, a tree view over Node_Markable nodes that hides its root, marks nodes
 * together with their ancestors, and reports selection and double clicks through signals. Most
 * tests build a ShownTree, which installs an empty preference map, loads a fixed seven-node tree,
 * shows it and attaches a QAbstractItemModelTester, so every model change made during the test is
 * checked as it happens. Rows are found with getPathForNode and visualRect, and mouse events go to
 * the viewport at a row's centre. Other tests check the renderer's choice of colour, border, text
 * and icon, the mark and clear operations on the selection, and a chain of 100000 nested nodes
 * that goes past the expansion limit.
 */
#include "Colors.h"
#include "Prefs.h"
#include "Renderer_Markable.h"
#include "TestTrees.h"
#include "Tree_Markable.h"
#include "TreeSelectionModel_Always.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using TestTrees::find;
using TestTrees::marked;

namespace {

// A shown tree over a(a1(a11), a2), b(b1), c.
struct ShownTree
{
    ShownTree()
    {
        // An empty map is installed before anything is built or painted, so settings read while
        // rendering, such as excludeparens, carry no value left by another test.
        Prefs::setMap(Prefs::Map{});
        // Each leading space adds one level, so " a1" and " a2" are children of a, and "  a11" is
        // a child of a1.
        tree.setRoot(TestTrees::build({"a", " a1", "  a11", " a2", "b", " b1", "c"}));
        tree.resize(400, 300);
        tree.show();
        // Created after setRoot and show, so the tester checks the model from its settled state
        // through every later expansion, mark and selection; in QtTest mode any breach of the
        // model rules fails the running test.
        tester = std::make_unique<QAbstractItemModelTester>(
            tree.treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Searches the whole tree under the root by text; every text in this fixture is distinct, so
    // each lookup has one answer.
    Node_Markable *node(const QString &text) { return find(tree.getRoot(), text); }
    QPoint centre(const QString &text)
    {
        // Gives viewport coordinates, which is what QTest mouse events sent to the viewport
        // expect.
        return tree.visualRect(tree.getPathForNode(node(text))).center();
    }
    // Presses far apart in time, so two clicks never make a double click.
    void click(const QString &text, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(tree.viewport(), button, modifiers, centre(text),
                          QApplication::doubleClickInterval() + 100);
    }

    Tree_Markable tree;
    // Declared after tree, so it is destroyed first, while the model it watches still exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

class tst_Tree_Markable : public QObject
{
    Q_OBJECT

private slots:
    // A new tree and a tree given a null root both fall back to a placeholder root with the text
    // shown below; it has no children, so the model has no rows and nothing is selected.
    void emptyRootShowsNoRows()
    {
        Tree_Markable tree;
        QCOMPARE(tree.getRoot()->getText(), QStringLiteral("<template = empty>"));
        QVERIFY(tree.isEmpty());
        QCOMPARE(tree.model()->rowCount(), 0);
        QVERIFY(tree.getSelectedNode() == nullptr);
        tree.setRoot(TestTrees::build({"x"}));
        QCOMPARE(tree.getChildCount(), 1);
        // A null shared pointer puts the placeholder back rather than leaving the tree without a
        // root.
        tree.setRoot(std::shared_ptr<Node_Markable>());
        QCOMPARE(tree.getRoot()->getText(), QStringLiteral("<template = empty>"));
        QCOMPARE(tree.model()->rowCount(), 0);
    }

    void rootIsHiddenAndRowsAre20High()
    {
        ShownTree t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        // The root is hidden, so the top row of the viewport is a; y 5 lies inside that first
        // 20-pixel row.
        QCOMPARE(t.tree.getNodeForPath(t.tree.indexAt(QPoint(30, 5)))->getText(), QStringLiteral("a"));
        QCOMPARE(t.tree.visualRect(t.tree.getPathForNode(t.node("a"))).height(), 20);
        // The invalid index and the root map to each other in both directions, which is how the
        // hidden root is addressed.
        QCOMPARE(t.tree.getNodeForPath(QModelIndex()), t.tree.getRoot());
        QCOMPARE(t.tree.getPathForNode(t.tree.getRoot()), QModelIndex());
    }

    // Each row names a key pressed on the tree and the nodes expected open afterwards, with b
    // opened beforehand. A digit n opens the nodes with children in the top n-1 levels and closes
    // the rest: 1 closes b too, 2 opens a and b, 3 adds a1, and 9 gives the same as 3 because the
    // tree has nothing deeper to open. Asterisk, 0 and a letter leave b open as it was.
    void levelKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expanded");
        QTest::newRow("1") << int(Qt::Key_1) << QStringList();
        QTest::newRow("2") << int(Qt::Key_2) << QStringList({"a", "b"});
        QTest::newRow("3") << int(Qt::Key_3) << QStringList({"a", "a1", "b"});
        QTest::newRow("9") << int(Qt::Key_9) << QStringList({"a", "a1", "b"});
        QTest::newRow("* does not expand everything") << int(Qt::Key_Asterisk) << QStringList({"b"});
        QTest::newRow("0 changes nothing") << int(Qt::Key_0) << QStringList({"b"});
        QTest::newRow("letter changes nothing") << int(Qt::Key_X) << QStringList({"b"});
    }

    void levelKeys()
    {
        QFETCH(int, key);
        QFETCH(QStringList, expanded);
        ShownTree t;
        t.tree.expandNode(t.node("b"));
        QTest::keyClick(&t.tree, Qt::Key(key));
        QStringList open;
        // The fixed order of this list is the order of the expected lists, so the comparison also
        // checks the order.
        for (const char *text : {"a", "a1", "a11", "a2", "b", "b1", "c"}) {
            if (t.tree.isExpanded(t.tree.getPathForNode(t.node(QString::fromLatin1(text)))))
                open << QString::fromLatin1(text);
        }
        QCOMPARE(open, expanded);
    }

    void expandNodeShowsTheWholePath()
    {
        ShownTree t;
        t.tree.expandNode(t.node("a11")); // a leaf: its ancestors open, it stays as it is
        QVERIFY(t.tree.isExpanded(t.tree.getPathForNode(t.node("a"))));
        QVERIFY(t.tree.isExpanded(t.tree.getPathForNode(t.node("a1"))));
        // Collapsing a is checked on a alone, and expandTree and collapseTree then reach a1 as
        // well as a.
        t.tree.collapseNode(t.node("a"));
        QVERIFY(!t.tree.isExpanded(t.tree.getPathForNode(t.node("a"))));
        t.tree.expandTree();
        QVERIFY(t.tree.isExpanded(t.tree.getPathForNode(t.node("a1"))));
        t.tree.collapseTree();
        QVERIFY(!t.tree.isExpanded(t.tree.getPathForNode(t.node("a"))));
    }

    void mouseMarking()
    {
        ShownTree t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        t.tree.expandTree();

        // A plain left click marks the node and every ancestor, and marks from earlier clicks
        // stay.
        t.click(QStringLiteral("a11"));
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a", "a1", "a11"}));
        QVERIFY(t.tree.getRoot()->isMarked()); // the hidden root too
        t.click(QStringLiteral("a2"));
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a", "a1", "a11", "a2"}));

        // A plain click on a marked node changes nothing.
        t.click(QStringLiteral("a11"));
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a", "a1", "a11", "a2"}));

        // Ctrl: a11 and a1 go, a stays (a2 is still marked).
        t.click(QStringLiteral("a11"), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a", "a2"}));
        // Shift on a2 also unmarks a, which has no marked child left, so no row is marked.
        t.click(QStringLiteral("a2"), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(marked(t.tree.getRoot()), QStringList());

        // A right click selects and marks nothing.
        t.click(QStringLiteral("c"), Qt::RightButton);
        QCOMPARE(t.tree.getSelectedNode(), t.node("c"));
        QCOMPARE(marked(t.tree.getRoot()), QStringList());

        // The empty area below the last row changes nothing.
        QTest::mouseClick(t.tree.viewport(), Qt::LeftButton, {}, QPoint(30, 290));
        QCOMPARE(marked(t.tree.getRoot()), QStringList());
        QCOMPARE(t.tree.getSelectedNode(), t.node("c"));
    }

    // nodeSelected is sent on every selection, even of the node already selected, whether by left
    // click, right click or setSelectedNode; the counts 1 to 5 follow each step.
    void reselectionIsReportedAgain()
    {
        ShownTree t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        QSignalSpy spy(&t.tree, &Tree_Displayable::nodeSelected);

        t.click(QStringLiteral("b"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).value<Node_Markable *>(), t.node("b"));
        t.click(QStringLiteral("b"));
        QCOMPARE(spy.count(), 2);
        t.tree.setSelectedNode(t.node("b"));
        QCOMPARE(spy.count(), 3);
        t.click(QStringLiteral("b"), Qt::RightButton);
        QCOMPARE(spy.count(), 4);
        t.tree.setSelectedNode(t.node("c"));
        QCOMPARE(spy.count(), 5);
        QCOMPARE(spy.last().at(0).value<Node_Markable *>(), t.node("c"));

        // None is ignored; the root leaves no row selected and reports nothing.
        t.tree.setSelectedNode(nullptr);
        t.tree.setSelectionPath(QModelIndex());
        QCOMPARE(t.tree.getSelectedNode(), t.node("c"));
        t.tree.setSelectedNode(t.tree.getRoot());
        // Selecting the hidden root leaves no row selected, so getSelectedNode returns nullptr
        // rather than the root, and the count stays 5.
        QVERIFY(t.tree.getSelectedNode() == nullptr);
        QCOMPARE(spy.count(), 5);
    }

    // Selecting opens the row's ancestors but leaves the scroll position to
    // the caller (a jump scrolls; selecting a parent after a paste must not).
    void selectingOpensAncestorsWithoutScrolling()
    {
        // Sixty top-level nodes n0 to n59; " deep" is inserted at index 51, right after n50, so it
        // becomes n50's only child, about 1000 pixels below the top of a 200-pixel view.
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines << QStringLiteral("n%1").arg(i);
        lines.insert(51, QStringLiteral(" deep"));
        Tree_Markable tree;
        tree.setRoot(TestTrees::build(lines));
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy selected(&tree, &Tree_Displayable::nodeSelected);
        Node_Markable *deep = find(tree.getRoot(), QStringLiteral("deep"));
        tree.setSelectedNode(deep);
        QCOMPARE(tree.getSelectedNode(), deep);
        QCOMPARE(selected.count(), 1);
        // The parent of deep was opened by the selection, while the scroll bar still at 0 shows
        // that setSelectedNode did not scroll.
        QVERIFY(tree.isExpanded(tree.getPathForNode(deep->parent())));
        QCOMPARE(tree.verticalScrollBar()->value(), 0);
        // Only the explicit scrollTo moves the view.
        tree.scrollTo(tree.getPathForNode(deep));
        QVERIFY(tree.verticalScrollBar()->value() > 0);
    }

    // A label wider than the view is not cut off: the tree scrolls sideways.
    void longLabelsScrollSideways()
    {
        Tree_Markable tree;
        // A label of 300 'w' characters is far wider than the 200-pixel view.
        tree.setRoot(TestTrees::build({QStringLiteral("short"), QString(300, QLatin1Char('w'))}));
        tree.resize(200, 150);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // QTRY_VERIFY retries until the horizontal scroll bar has a range.
        QTRY_VERIFY(tree.horizontalScrollBar()->maximum() > 0);
        // The column is as wide as its content, not as the viewport, which gives the scroll bar
        // its range.
        QVERIFY(tree.columnWidth(0) > tree.viewport()->width());
    }

    void doubleClickReportsTheNode()
    {
        ShownTree t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        QSignalSpy selected(&t.tree, &Tree_Displayable::nodeSelected);
        QSignalSpy doubled(&t.tree, &Tree_Markable::nodeDoubleClicked);
        // The double click goes through the click path as well, so c is selected and marked; the
        // selection count is only checked to be at least one.
        QTest::mouseDClick(t.tree.viewport(), Qt::LeftButton, {}, t.centre(QStringLiteral("c")));
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(doubled.last().at(0).value<Node_Markable *>(), t.node("c"));
        QVERIFY(selected.count() >= 1);
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"c"}));
    }

    // Each row gives a node's mark, its selection and the tree's focus, and the background and
    // border expected. A marked cell is yellow even when selected, a selected cell is green, and
    // only selected cells get a border. An unselected, unmarked cell takes the tree's base colour:
    // green with focus, white without.
    void rendererChoices_data()
    {
        QTest::addColumn<bool>("isMarked");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("border");
        const QColor yellow(255, 255, 150);
        const QColor green(204, 255, 204);
        const QColor white(Qt::white);
        QTest::newRow("marked") << true << false << false << yellow << false;
        QTest::newRow("marked selected") << true << true << true << yellow << true;
        QTest::newRow("selected") << false << true << false << green << true;
        QTest::newRow("plain, focus") << false << false << true << green << false;
        QTest::newRow("plain, no focus") << false << false << false << white << false;
    }

    void rendererChoices()
    {
        QFETCH(bool, isMarked);
        QFETCH(bool, selected);
        QFETCH(bool, focus);
        QFETCH(QColor, background);
        QFETCH(bool, border);
        Tree_Markable tree;
        tree.show();
        // Focus needs an active window, so the window is activated and waited for before setFocus.
        if (focus) {
            tree.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&tree));
            tree.setFocus();
            QTRY_VERIFY(tree.hasFocus());
        }
        // Rendered, "n: c" shows as "n", as checked below.
        Node_Markable node(QStringLiteral("n: c"));
        node.setMarked(isMarked);
        // The palette's Base colour follows the tree's focus, the same two colours as the plain
        // rows above.
        QCOMPARE(tree.palette().color(QPalette::Base), focus ? QColor(204, 255, 204) : QColor(Qt::white));
        const Renderer_Markable *renderer = tree.renderer();
        QVERIFY(!renderer->getLeafIcon().isNull());
        QVERIFY(!renderer->getOpenIcon().isNull());
        // The last two arguments choose the icon: false, true gives the leaf icon, true, false the
        // open one and false, false the closed one; icons are compared by cacheKey.
        const auto look = renderer->getTreeCellRendererComponent(&tree, node, selected, false, true);
        QCOMPARE(look.background, background);
        QCOMPARE(look.border, border);
        QCOMPARE(look.text, QStringLiteral("n"));
        QCOMPARE(look.icon.cacheKey(), renderer->getLeafIcon().cacheKey());
        QCOMPARE(renderer->getTreeCellRendererComponent(&tree, node, selected, true, false).icon.cacheKey(),
                 renderer->getOpenIcon().cacheKey());
        QCOMPARE(renderer->getTreeCellRendererComponent(&tree, node, selected, false, false).icon.cacheKey(),
                 renderer->getClosedIcon().cacheKey());
    }

    void rendererPromptFollowsTheSetting()
    {
        // The setting is read at each call rather than when the renderer is made: the same
        // renderer first drops the part in parentheses, then keeps it after Prefs::put. With it
        // set, "Call (home) now" gives "Call now", so the space before the parenthesis goes as
        // well. A null tree is accepted.
        Prefs::setMap(Prefs::Map{{QStringLiteral("excludeparens"), QStringLiteral("true")}});
        Renderer_Markable renderer;
        Node_Markable node(QStringLiteral("Call (home) now"));
        QCOMPARE(renderer.getTreeCellRendererComponent(nullptr, node, false, false, true).text,
                 QStringLiteral("Call now"));
        Prefs::put(QStringLiteral("excludeparens"), QStringLiteral("false"));
        QCOMPARE(renderer.getTreeCellRendererComponent(nullptr, node, false, false, true).text,
                 QStringLiteral("Call (home) now"));
        QStyleOptionViewItem option;
        // A default option with an invalid index is only checked to give a height of at least
        // zero.
        QCOMPARE(renderer.sizeHint(option, QModelIndex()).height() >= 0, true);
    }

    void paintingMarkedRowsIsYellow()
    {
        ShownTree t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        t.tree.markNodesToRoot(t.node("c"));
        const QImage image = t.tree.viewport()->grab().toImage();
        const QRect row = t.tree.visualRect(t.tree.getPathForNode(t.node("c")));
        // The pixel just inside the left edge of c's row is the marked colour after
        // markNodesToRoot.
        QCOMPARE(QColor(image.pixel(row.left() + 1, row.center().y())), Colors::getYellowColor());
        // clearAll unmarks the hidden root as well as c, and the next grab no longer shows yellow
        // there.
        t.tree.clearAll();
        QVERIFY(!t.node("c")->isMarked());
        QVERIFY(!t.tree.getRoot()->isMarked());
        const QImage after = t.tree.viewport()->grab().toImage();
        QVERIFY(QColor(after.pixel(row.left() + 1, row.center().y())) != Colors::getYellowColor());
    }

    // Each clear or mark acts on the node selected just before it. marked() lists marked nodes in
    // tree order, without the hidden root, so all seven nodes give a list of seven.
    void clearOperationsOnTheSelection()
    {
        ShownTree t;
        t.tree.markAllNodes();
        QCOMPARE(marked(t.tree.getRoot()).size(), 7);
        t.tree.setSelectedNode(t.node("a"));
        t.tree.clearSubTree(); // a, a1, a2 unmarked; a11 stays
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a11", "b", "b1", "c"}));
        t.tree.setSelectedNode(t.node("c"));
        t.tree.clearCurrentNode();
        // clearCurrentNode unmarks only c.
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a11", "b", "b1"}));
        t.tree.setSelectedNode(t.node("b1"));
        t.tree.clearPathToRoot();
        // clearPathToRoot from b1 unmarks b1 and its ancestor b; a11 stays marked even though its
        // ancestors are not.
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a11"}));
        t.tree.setSelectedNode(t.node("b"));
        t.tree.markSelectedNodeToRoot();
        // markSelectedNodeToRoot marks b again but not its child b1.
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"a11", "b"}));
        t.tree.unmarkAllNodes();
        QCOMPARE(marked(t.tree.getRoot()), QStringList());
    }

    void taggedNodesAreMarked()
    {
        ShownTree t;
        t.node("b1")->setText(QStringLiteral("b1 <MARK>"));
        t.tree.markTaggedNodes();
        // Only the node whose text holds <MARK> and its ancestor b are marked.
        QCOMPARE(marked(t.tree.getRoot()), QStringList({"b", "b1 <MARK>"}));
    }

    void deepTreeShowsAndExpands()
    {
        auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = deep.txt>"));
        Node_Markable *tip = root.get();
        // Each new node becomes the only child of the previous one, so tip ends as the 100000th
        // level.
        for (int i = 0; i < 100000; ++i)
            tip = tip->add(std::make_unique<Node_Markable>(QStringLiteral("n%1").arg(i)));
        Tree_Markable tree;
        tree.resize(400, 300);
        tree.show();
        tree.setRoot(root);
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        // Only the first link of the chain is a top-level row.
        QCOMPARE(tree.model()->rowCount(), 1);
        // setTreeLevel(9) opens at least the first link.
        tree.setTreeLevel(9);
        QVERIFY(tree.isExpanded(tree.getPathForNode(root->childAt(0))));
        tree.expandTree();
        tree.doItemsLayout(); // a full layout recurses as deep as the expansion
        tree.setSelectedNode(tip);
        tree.scrollTo(tree.getPathForNode(tip));
        tree.expandNode(tip);
        tree.doItemsLayout();
        QCoreApplication::processEvents();
        // Rows deeper than the limit stay hidden under a collapsed ancestor.
        const Node_Markable *deepest = tip;
        // Steps up one parent per level from the tip and stops at level MAX_EXPANDED_LEVEL + 1.
        for (int level = tip->level(); level > Tree_Displayable::MAX_EXPANDED_LEVEL + 1; --level)
            deepest = deepest->parent();
        // That node's parent is open but the node itself stays closed, even after expandTree and
        // expandNode(tip), so it has a 20-pixel row and tip, hidden below it, an empty rect.
        QVERIFY(tree.isExpanded(tree.getPathForNode(deepest->parent())));
        QVERIFY(!tree.isExpanded(tree.getPathForNode(deepest)));
        QCOMPARE(tree.visualRect(tree.getPathForNode(deepest)).height(), 20);
        QCOMPARE(tree.visualRect(tree.getPathForNode(tip)).height(), 0);
        // The deepest row a click can reach.
        Node_Markable *shown = tree.getNodeForPath(tree.shownPathFor(tree.getPathForNode(tip)));
        QCOMPARE(shown->level(), Tree_Displayable::MAX_EXPANDED_LEVEL + 1);
        // Marking from that row still reaches the top of the chain.
        tree.markNodesToRoot(shown);
        QVERIFY(root->childAt(0)->isMarked());
        // The tree is collapsed and both the tree's root and the local pointer are released before
        // the emptiness check.
        tree.collapseTree();
        tree.setRoot(std::shared_ptr<Node_Markable>());
        root.reset();
        QVERIFY(tree.isEmpty());
    }
};

QTEST_MAIN(tst_Tree_Markable)
#include "tst_Tree_Markable.moc"

