/*
 * Tests range operations on Node_Markable and on the model: taking out and inserting several
 * children at once, and moving a run of siblings as one change. Each model case sits under a
 * QAbstractItemModelTester. Afterwards indexesRight walks the whole tree to confirm that every
 * child's cached index and parent pointer match where it actually sits. The move cases are table
 * driven: each row names the source parent, the run, the target parent and index, whether the move
 * succeeds, and the expected shape as depth:text strings. A QTreeView case checks that expansion
 * follows the moved rows.
 */
#include "NodeTreeModel.h"
#include "Prefs.h"
#include "TestTrees.h"
#include "TreeModel_Empty.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

// Direct child texts in order.
QStringList childTexts(const Node_Markable *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->childAt(i)->getText();
    return texts;
}

// Wraps each text in a new node, giving the owned batch that insertNodes takes.
std::vector<std::unique_ptr<Node_Markable>> nodes(const QStringList &texts)
{
    std::vector<std::unique_ptr<Node_Markable>> list;
    for (const QString &text : texts)
        list.push_back(std::make_unique<Node_Markable>(text));
    return list;
}

// Every child knows its own index.
bool indexesRight(const Node_Markable *root)
{
    // Visits every node of root's subtree in preorder. One mismatch of a cached index or parent
    // pointer fails the whole walk.
    for (const Node_Markable *n = root; n; n = n->nextPreorder(root)) {
        for (int i = 0; i < n->childCount(); ++i) {
            if (n->childAt(i)->indexInParent() != i || n->childAt(i)->parent() != n)
                return false;
        }
    }
    return true;
}

} // namespace

// Several rows inserted or moved as one change of the model.
class tst_NodeTreeModelRanges : public QObject
{
    Q_OBJECT

private slots:
    void init() { Prefs::setMap(Prefs::Map{}); }

    void nodeRanges()
    {
        auto root = TestTrees::build({"a", "b", "c", "d"});
        // removeRange(1, 2) takes b and c out as owned nodes, and each taken node loses its parent
        // pointer.
        std::vector<std::unique_ptr<Node_Markable>> taken = root->removeRange(1, 2);
        QCOMPARE(taken.size(), size_t(2));
        QCOMPARE(taken[0]->getText(), QStringLiteral("b"));
        QVERIFY(!taken[1]->parent());
        QCOMPARE(childTexts(root.get()), QStringList({"a", "d"}));
        root->insertRange(std::move(taken), 99); // clamped to the end
        // Order within the batch is kept, so b comes before c after d.
        QCOMPARE(childTexts(root.get()), QStringList({"a", "d", "b", "c"}));
        QVERIFY(indexesRight(root.get()));
        // A range running past the end (3 + 2 > 4), a negative start and a zero count each take
        // nothing and leave all four children.
        QVERIFY(root->removeRange(3, 2).empty());
        QVERIFY(root->removeRange(-1, 1).empty());
        QVERIFY(root->removeRange(0, 0).empty());
        QCOMPARE(root->childCount(), 4);
    }

    void insertNodes()
    {
        TreeModel_Empty model(TestTrees::build({"A", " a1", "B"}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        Node_Markable *a = model.root()->childAt(0);
        model.insertNodes(a, nodes({"x", "y", "z"}), a->childCount());
        QCOMPARE(childTexts(a), QStringList({"a1", "x", "y", "z"}));
        // Three nodes added after a1 arrive as one rowsInserted signal, with first row 1 and last
        // row 3.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 3);
        model.insertNodes(model.root(), nodes({"first"}), 0);
        QCOMPARE(childTexts(model.root()), QStringList({"first", "A", "B"}));
        model.insertNodes(a, {}, 0); // nothing: no change reported
        // The empty batch emitted nothing, so the count stays at the 2 from the real inserts.
        QCOMPARE(inserted.count(), 2);
        QVERIFY(indexesRight(model.root()));
    }

    void moveNodes_data()
    {
        QTest::addColumn<QString>("from"); // parent of the range
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("shape");

        // Shape of the untouched tree, the expected result when a move is refused or changes
        // nothing.
        const QStringList tree{"1:P", "2:a", "2:b", "3:x", "2:c", "2:d", "1:Q"};
        // c and d (first 2, count 2) go to index 0 of b, ahead of b's existing child x.
        QTest::newRow("into a sibling, ahead of its children")
            << "P" << 2 << 2 << "b" << 0 << true
            << QStringList{"1:P", "2:a", "2:b", "3:c", "3:d", "3:x", "1:Q"};
        // Forward and backward moves of one pair give the same order. Index 2 counts positions
        // after a and b are taken out, so they land after c and d.
        QTest::newRow("forward among the same siblings")
            << "P" << 0 << 2 << "P" << 2 << true
            << QStringList{"1:P", "2:c", "2:d", "2:a", "2:b", "3:x", "1:Q"};
        QTest::newRow("backward among the same siblings")
            << "P" << 2 << 2 << "P" << 0 << true
            << QStringList{"1:P", "2:c", "2:d", "2:a", "2:b", "3:x", "1:Q"};
        // The root is named by its text. Its children are P and Q, so index 2 puts d last at depth
        // 1.
        QTest::newRow("up a level")
            << "P" << 3 << 1 << "<template = t.txt>" << 2 << true
            << QStringList{"1:P", "2:a", "2:b", "3:x", "2:c", "1:Q", "1:d"};
        // Putting b and c back at their own position succeeds and leaves the shape unchanged.
        QTest::newRow("in place") << "P" << 1 << 2 << "P" << 1 << true << tree;
        // x lies inside b, which is part of the run, so moving the run into x is refused.
        QTest::newRow("into a moved subtree") << "P" << 1 << 2 << "x" << 0 << false << tree;
        // Start 3 with count 2 needs five children, but P has four.
        QTest::newRow("range out of range") << "P" << 3 << 2 << "Q" << 0 << false << tree;
        // Q has no children, so index 1 is past its end and the move is refused.
        QTest::newRow("index out of range") << "P" << 0 << 1 << "Q" << 1 << false << tree;
    }

    void moveNodes()
    {
        QFETCH(QString, from);
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QString, to);
        QFETCH(int, index);
        QFETCH(bool, moved);
        QFETCH(QStringList, shape);
        TreeModel_Empty model(TestTrees::build({"P", " a", " b", "  x", " c", " d", "Q"}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Node_Markable *root = model.root();
        // TestTrees::find looks up the source and target parents by their text.
        QCOMPARE(model.moveNodes(TestTrees::find(root, from), first, count, TestTrees::find(root, to), index), moved);
        QCOMPARE(TestTrees::shape(root), shape);
        QVERIFY(indexesRight(root));
    }

    // A view keeps the expansion of moved rows.
    void viewKeepsExpansion()
    {
        TreeModel_Empty model(TestTrees::build({"P", " a", " b", "  x", " c"}));
        QTreeView view;
        view.setModel(&model);
        Node_Markable *p = model.root()->childAt(0);
        Node_Markable *b = p->childAt(1);
        view.expand(model.indexForNode(p));
        view.expand(model.indexForNode(b));
        // a and b, with b's child x, move from P to the root between P and Q as one change.
        QVERIFY(model.moveNodes(p, 1, 2, model.root(), 1));
        // b keeps its expansion after the move.
        QVERIFY(view.isExpanded(model.indexForNode(b)));
        // P stays expanded even though it lost two children.
        QVERIFY(view.isExpanded(model.indexForNode(p)));
    }
};

QTEST_MAIN(tst_NodeTreeModelRanges)
#include "tst_NodeTreeModelRanges.moc"
