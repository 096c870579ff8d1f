/*
 * Tests marking of tree nodes. NodeMarker and NodeMarker_Always set or clear the marked flag on a
 * node and its ancestors; the Tree_ markers also emit dataChanged on the tree's model. Marking
 * through NodeMarker_Always replaces a token such as <date> in a node's comment with its value
 * from Getter, but only for nodes not marked yet. Trees come from TestTrees::build, where leading
 * spaces give the depth.
 */
#include "Getter.h"
#include "NodeMarker.h"
#include "NodeMarker_Always.h"
#include "TestTrees.h"
#include "Tree_Markable.h"
#include "TreeMarker.h"
#include "TreeMarker_Always.h"

#include <QSignalSpy>
#include <QTest>

using TestTrees::find;
using TestTrees::marked;

class tst_NodeMarking : public QObject
{
    Q_OBJECT

private slots:
    void markingWritesTokenValues()
    {
        auto root = TestTrees::build({"a", " Today: <date>", " plain"});
        NodeMarker_Always marker(root.get());
        Node_Markable *today = root->childAt(0)->childAt(0);
        // The expected value comes from the same Getter, so the test does not depend on the
        // current date.
        const QString date = Getter::getInstance().get(QStringLiteral("<date>")).value();
        marker.markNodesToRoot(today);
        QCOMPARE(today->getText(), QStringLiteral("Today: ") + date);
        QVERIFY(today->isMarked());
        QVERIFY(root->childAt(0)->isMarked());
        QVERIFY(root->isMarked());

        // Without a comment only the flag changes.
        Node_Markable *plain = root->childAt(0)->childAt(1);
        marker.markNodesToRoot(plain);
        QCOMPARE(plain->getText(), QStringLiteral("plain"));
        QVERIFY(plain->isMarked());
    }

    void alreadyMarkedNodesAreNotSubstitutedAgain()
    {
        auto root = TestTrees::build({"Stamp: <time>"});
        Node_Markable *stamp = root->childAt(0);
        // The node is marked beforehand, so marking it again must leave the token as typed.
        stamp->setMarked(true);
        NodeMarker_Always marker(root.get());
        marker.markNodesToRoot(stamp);
        QCOMPARE(stamp->getText(), QStringLiteral("Stamp: <time>"));
    }

    void conditionalUnmarking()
    {
        auto root = TestTrees::build({"a", " b", " c"});
        // With the plain NodeMarker, unmarking b leaves a marked because its child c still is.
        // Toggling c then clears the whole path, and toggling again restores a and c.
        NodeMarker marker(root.get());
        marker.markNodesToRoot(find(root.get(), "b"));
        marker.markNodesToRoot(find(root.get(), "c"));
        QCOMPARE(marked(root.get()), QStringList({"a", "b", "c"}));
        marker.unmarkNodesToRoot(find(root.get(), "b"));
        QCOMPARE(marked(root.get()), QStringList({"a", "c"}));
        marker.toggleNodesToRoot(find(root.get(), "c"));
        QCOMPARE(marked(root.get()), QStringList());
        QVERIFY(!root->isMarked());
        marker.toggleNodesToRoot(find(root.get(), "c"));
        QCOMPARE(marked(root.get()), QStringList({"a", "c"}));
    }

    void unconditionalUnmarking()
    {
        auto root = TestTrees::build({"a", " b", " c"});
        // NodeMarker_Always unmarks every node on the path whatever other children are marked: a
        // goes with b although c stays marked.
        NodeMarker_Always marker(root.get());
        marker.markAllNodes();
        marker.unmarkNodesToRoot(find(root.get(), "b"));
        QCOMPARE(marked(root.get()), QStringList({"c"}));
        marker.unmarkAllNodes();
        QCOMPARE(marked(root.get()), QStringList());
    }

    void treeMarkersReportEachChange()
    {
        Tree_Markable tree;
        tree.setRoot(TestTrees::build({"a", " b", "  x: <sortable_date>", " c"}));
        QSignalSpy changed(tree.treeModel(), &QAbstractItemModel::dataChanged);
        TreeMarker marker(&tree);
        Node_Markable *x = find(tree.getRoot(), "x: <sortable_date>");
        marker.markNodesToRoot(x);
        QCOMPARE(changed.count(), 3); // x, b, a; the hidden root has no row
        QVERIFY(!x->getText().contains(QStringLiteral("<sortable_date>")));
        changed.clear();
        marker.unmarkNodesToRoot(x);
        QCOMPARE(changed.count(), 3);

        // markAllNodes uses the base rule: nothing reported node by node.
        changed.clear();
        marker.markAllNodes();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(marked(tree.getRoot()).size(), 4);
    }

    void clearSubTreeLeavesGrandchildren()
    {
        Tree_Markable tree;
        tree.setRoot(TestTrees::build({"a", " b", "  g", " c"}));
        TreeMarker_Always marker(&tree);
        marker.markAllNodes();
        QSignalSpy changed(tree.treeModel(), &QAbstractItemModel::dataChanged);
        // clearSubTree clears a and its direct children b and c but not the grandchild g, so three
        // rows are reported.
        marker.clearSubTree(find(tree.getRoot(), "a"));
        QCOMPARE(marked(tree.getRoot()), QStringList({"g"}));
        QCOMPARE(changed.count(), 3);
        marker.clearNode(find(tree.getRoot(), "g"));
        QCOMPARE(marked(tree.getRoot()), QStringList());
        marker.clearNode(find(tree.getRoot(), "g")); // not marked: nothing
        // Only the first clearNode of g reports a change, which brings the total to 4.
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_MAIN(tst_NodeMarking)
#include "tst_NodeMarking.moc"

