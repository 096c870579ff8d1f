/*
 * Tests TreeSorter and TreeNodeMatcher. TreeSorter returns a new root whose children are the
 * sorted nodes of a chosen level, moved out of the old tree. TreeNodeMatcher walks one tree and,
 * on each call, returns the next node that isEqualTo a target node from another tree. build turns
 * indented lines into a tree, and shape lists every non-root node as "level:text" in preorder. The
 * tests cover sort order, stability, the sorted level, empty and large inputs, and the order,
 * exhaustion and root handling of the matcher, checked against isEqualTo on random trees.
 */
#include "TestTrees.h"
#include "TreeMaker.h"
#include "TreeNodeMatcher.h"
#include "TreeSorter.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <vector>

using TestTrees::build;
using TestTrees::shape;

// The display sort and finding a node again in a reloaded tree.
class tst_SortAndMatch : public QObject
{
    Q_OBJECT

private slots:
    void sortTopLevel()
    {
        // The expected order puts "B" before "a" and "a" before "a [2]". Children keep their own
        // order ("b2" before "b1"), so by default only the top level is sorted.
        auto root = build({"b", " b2", " b1", "a", " a1", "c", "B", "a [2]"});
        Node_Markable *oldRoot = root.get();
        auto sorted = TreeSorter().sort(oldRoot);
        QCOMPARE(sorted->getText(), QStringLiteral("<template = t.txt>"));
        QCOMPARE(shape(sorted.get()),
                 (QStringList{"1:B", "1:a", "2:a1", "1:a [2]", "1:b", "2:b2", "2:b1", "1:c"}));
        // The old root is left empty, so the children were moved rather than copied.
        QCOMPARE(oldRoot->childCount(), 0);
        // Each moved node's index in its parent must be renumbered to its new position.
        for (int i = 0; i < sorted->childCount(); ++i)
            QCOMPARE(sorted->childAt(i)->indexInParent(), i);
    }

    void sortIsStable()
    {
        // Nodes with equal text keep their input order and take their children with them.
        auto root = build({"x", " first", "x", " second", "a"});
        auto sorted = TreeSorter().sort(root.get());
        QCOMPARE(shape(sorted.get()), (QStringList{"1:a", "1:x", "2:first", "1:x", "2:second"}));
    }

    void sortEmpty()
    {
        auto root = TreeMaker::makeRoot(std::nullopt);
        auto sorted = TreeSorter().sort(root.get());
        QCOMPARE(sorted->childCount(), 0);
        QCOMPARE(sorted->getText(), QStringLiteral("<template = empty>"));
        // Sorting a null root still gives an empty root rather than null.
        QCOMPARE(TreeSorter().sort(nullptr)->childCount(), 0);
    }

    void sortDeeperLevel()
    {
        auto root = build({"p", " z", " y", "q", " x"});
        // Level 2 nodes from every parent are gathered into one sorted top level: x, y and z come
        // from both p and q. They are moved, so p and q are left without children.
        auto sorted = TreeSorter().sort(root.get(), 2);
        QCOMPARE(shape(sorted.get()), (QStringList{"1:x", "1:y", "1:z"}));
        QCOMPARE(shape(root.get()), (QStringList{"1:p", "1:q"}));
    }

    void matcherStepsThroughMatches()
    {
        // The tree holds three "A" nodes, each with a "k" child, but the last "A" also has an
        // "other" child.
        const QStringList lines{"A", " k", "B", "A", " k", "A", " k", " other"};
        auto original = build(lines);
        auto reloaded = build(lines);
        const Node_Markable *target = original->childAt(0)->childAt(0);
        TreeNodeMatcher matcher(reloaded.get());
        QCOMPARE(matcher.findNextMatchingNode(*target), reloaded->childAt(0)->childAt(0));
        QCOMPARE(matcher.findNextMatchingNode(*target), reloaded->childAt(2)->childAt(0));
        // The "k" under the last "A" is never returned, so a match depends on more than the node's
        // own text: here its parent has an extra child.
        QCOMPARE(matcher.findNextMatchingNode(*target), nullptr);
        // An exhausted matcher keeps returning null.
        QCOMPARE(matcher.findNextMatchingNode(*target), nullptr);
    }

    void matcherNeverGivesRoot()
    {
        auto tree = build({"a"});
        auto target = TreeMaker::makeRoot(QStringLiteral("t.txt"));
        TreeNodeMatcher matcher(tree.get());
        // The matcher never returns the root of the tree it walks.
        QCOMPARE(matcher.findNextMatchingNode(*target), nullptr);
        // A root target with the text of a node matches that node.
        auto rootA = std::make_unique<Node_Markable>("a");
        // A fresh matcher is needed because the first one has already run out.
        TreeNodeMatcher second(tree.get());
        QCOMPARE(second.findNextMatchingNode(*rootA), tree->childAt(0));
    }

    void matcherAgreesWithIsEqualTo()
    {
        // The matcher's tables must give exactly what isEqualTo gives.
        QRandomGenerator random(3);
        for (int round = 0; round < 40; ++round) {
            QStringList lines;
            const int count = 1 + random.bounded(40);
            for (int i = 0; i < count; ++i)
                lines.append(QString(random.bounded(4), ' ') + QString(QChar('a' + random.bounded(2))));
            auto one = build(lines);
            auto two = build(lines);
            // Disturb the second tree a little.
            if (two->childCount() > 0)
                two->childAt(0)->add(std::make_unique<Node_Markable>("a"));
            for (const Node_Markable *target : one->preorder()) {
                std::vector<Node_Markable *> expected;
                for (Node_Markable *n : two->preorder()) {
                    // The root is left out to mirror the matcher, which never returns it.
                    if (n != two.get() && n->isEqualTo(*target))
                        expected.push_back(n);
                }
                std::vector<Node_Markable *> found;
                TreeNodeMatcher matcher(two.get());
                while (Node_Markable *n = matcher.findNextMatchingNode(*target))
                    found.push_back(n);
                // The matcher must give the same nodes in the same preorder order as a full scan
                // with isEqualTo.
                QCOMPARE(found, expected);
            }
        }
    }

    void matcherDeepChain()
    {
        // Every node has the same text and shape up to its depth: linear work.
        const int depth = 100000;
        auto root = TreeMaker::makeRoot(QStringLiteral("t"));
        Node_Markable *n = root.get();
        for (int i = 0; i < depth; ++i)
            n = n->add(std::make_unique<Node_Markable>("n"));
        // clone gives a second tree of the same shape, so the target lies outside the tree the
        // matcher walks.
        auto copy = root->clone();
        Node_Markable *target = copy.get();
        for (int i = 0; i < depth / 2; ++i)
            target = target->childAt(0);
        TreeNodeMatcher matcher(root.get());
        Node_Markable *found = matcher.findNextMatchingNode(*target);
        QVERIFY(found);
        // Only the node at the target's own level matches. Every other node in the chain sits at a
        // different depth, so there is exactly one hit.
        QCOMPARE(found->level(), depth / 2);
        QCOMPARE(matcher.findNextMatchingNode(*target), nullptr);
    }

    void sortFlat100k()
    {
        auto root = TreeMaker::makeRoot(QStringLiteral("t"));
        // 7919 shares no factor with 100000, so i*7919 % 100000 takes every value from 0 to 99999
        // exactly once, in mixed order. For example, i=1 gives 7919 and i=13 gives 2947.
        for (int i = 0; i < 100000; ++i)
            root->add(std::make_unique<Node_Markable>(QString::number((i * 7919) % 100000)));
        auto sorted = TreeSorter().sort(root.get());
        QCOMPARE(sorted->childCount(), 100000);
        // Neighbours must not be out of order by compareTo, the same comparison the sort uses.
        for (int i = 1; i < sorted->childCount(); ++i)
            QVERIFY(sorted->childAt(i - 1)->compareTo(*sorted->childAt(i)) <= 0);
    }
};

QTEST_GUILESS_MAIN(tst_SortAndMatch)
#include "tst_SortAndMatch.moc"

