/*
 * Tests the tree node type on its own. A small fixed tree, root(A(A1, A2(A21)), B), is checked for
 * counts, levels, traversal orders and index bookkeeping through inserts, removals and moves.
 * Further slots cover how the comment and label are rewritten, how a file path or URI is read from
 * the text, ordering and equality, and trees that are 100000 nodes deep or wide.
 */
#include "Node_Markable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registers std::optional<QString> as a meta-type, as in the sibling test.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

std::unique_ptr<Node_Markable> node(const QString &text)
{
    return std::make_unique<Node_Markable>(text);
}

// root(A(A1, A2(A21)), B)
std::unique_ptr<Node_Markable> sample()
{
    // Six nodes, three leaves (A1, A21, B), and a depth of 3 from the root down to A21.
    auto root = node("root");
    Node_Markable *a = root->add(node("A"));
    a->add(node("A1"));
    a->add(node("A2"))->add(node("A21"));
    root->add(node("B"));
    return root;
}

QStringList texts(const std::vector<Node_Markable *> &nodes)
{
    QStringList list;
    for (const Node_Markable *n : nodes)
        list.append(n->getText());
    return list;
}

// Each node has one child, so the deepest node sits at level depth and the chain holds depth + 1
// nodes.
std::unique_ptr<Node_Markable> chain(int depth)
{
    auto root = node("root");
    Node_Markable *n = root.get();
    for (int i = 0; i < depth; ++i)
        n = n->add(node("n"));
    return root;
}

} // namespace

// The tree node: structure, text rewriting, equality and order.
class tst_Node_Markable : public QObject
{
    Q_OBJECT

private slots:
    void creationTrims()
    {
        // The constructor trims spaces, tabs, CR and LF; setText below keeps its text as given.
        Node_Markable n(" \t a [b] \r\n");
        QCOMPARE(n.getText(), QStringLiteral("a [b]"));
        QVERIFY(!n.isMarked());
        QCOMPARE(n.multiplier(), 1);
        n.setText("  raw  ");
        QCOMPARE(n.getText(), QStringLiteral("  raw  "));
    }

    void structure()
    {
        auto root = sample();
        Node_Markable *a = root->childAt(0);
        Node_Markable *a2 = a->childAt(1);
        Node_Markable *a21 = a2->childAt(0);
        QCOMPARE(root->childCount(), 2);
        // siblingCount includes the node itself: the root, which has no parent, gives 1, and A
        // with B gives 2.
        QCOMPARE(root->siblingCount(), 1);
        QCOMPARE(a->siblingCount(), 2);
        // Counts the leaves below the node, and a leaf counts itself: A1, A21 and B make 3 for the
        // root.
        QCOMPARE(root->leafCount(), 3);
        QCOMPARE(a21->leafCount(), 1);
        QCOMPARE(a21->level(), 3);
        QCOMPARE(root->level(), 0);
        QCOMPARE(a21->root(), root.get());
        // Depth counts edges on the longest path down: root→A→A2→A21 is 3.
        QCOMPARE(root->depth(), 3);
        QCOMPARE(a2->indexInParent(), 1);
        QCOMPARE(a->indexOf(a2), 1);
        // indexOf looks only at direct children, so a grandchild gives -1; out-of-range childAt
        // gives null.
        QCOMPARE(root->indexOf(a2), -1);
        QCOMPARE(root->indexInParent(), -1);
        QCOMPARE(root->childAt(2), nullptr);
        QCOMPARE(root->childAt(-1), nullptr);
        QCOMPARE(texts(root->preorder()), (QStringList{"root", "A", "A1", "A2", "A21", "B"}));
        // Breadth-first lists each level before the next one.
        QCOMPARE(texts(root->breadthFirst()), (QStringList{"root", "A", "B", "A1", "A2", "A21"}));
        QCOMPARE(texts(a->preorder()), (QStringList{"A", "A1", "A2", "A21"}));
        // nextPreorder stops at the given ancestor: A21 is last within A, so null, but within the
        // root the next node is B.
        QCOMPARE(a21->nextPreorder(a), nullptr);
        QCOMPARE(a21->nextPreorder(root.get())->getText(), QStringLiteral("B"));
        QCOMPARE(root->nodeCount(), 6);
        QVERIFY(a->isNodeAncestor(a21));
        QVERIFY(!a21->isNodeAncestor(a));
    }

    void insertRemoveKeepIndexes()
    {
        auto root = node("r");
        for (int i = 0; i < 5; ++i)
            root->add(node(QString::number(i)));
        // Insert indexes are clamped: -5 puts the node first and 99 puts it last.
        root->insert(node("x"), 2);
        root->insert(node("first"), -5);
        root->insert(node("last"), 99);
        QCOMPARE(texts(root->preorder()).mid(1),
                 (QStringList{"first", "0", "1", "x", "2", "3", "4", "last"}));
        // The removed node comes back owned by the caller and has no parent; an out-of-range index
        // gives null.
        std::unique_ptr<Node_Markable> removed = root->remove(3);
        QCOMPARE(removed->getText(), QStringLiteral("x"));
        QCOMPARE(removed->parent(), nullptr);
        QCOMPARE(root->remove(99), nullptr);
        for (int i = 0; i < root->childCount(); ++i) {
            QCOMPARE(root->childAt(i)->indexInParent(), i);
            QCOMPARE(root->indexOf(root->childAt(i)), i);
        }
        // After x is removed the children are first, 0, 1, 2, 3, 4, last, so index 4 holds "3";
        // once it is gone, "4" moves to index 4 and its previous sibling is "2".
        Node_Markable *three = root->childAt(4);
        std::unique_ptr<Node_Markable> own = three->removeFromParent();
        QCOMPARE(own.get(), three);
        QCOMPARE(root->childAt(4)->getText(), QStringLiteral("4"));
        QCOMPARE(root->childAt(4)->previousSibling()->getText(), QStringLiteral("2"));
        QCOMPARE(root->removeFromParent(), nullptr);
        root->removeAllChildren();
        QCOMPARE(root->childCount(), 0);
        // A node without children counts as one leaf.
        QCOMPARE(root->leafCount(), 1);
    }

    void adoptDetachesFirst()
    {
        auto root = sample();
        Node_Markable *a = root->childAt(0);
        Node_Markable *b = root->childAt(1);
        Node_Markable *a1 = a->childAt(0);
        // adopt detaches A1 from A, appends it to B and returns it; A's remaining child is
        // reindexed to 0.
        QCOMPARE(b->adopt(a1), a1);
        QCOMPARE(a1->parent(), b);
        QCOMPARE(a->childCount(), 1);
        QCOMPARE(a->childAt(0)->indexInParent(), 0);
        // Moving within the same parent: index counts after the detachment.
        QCOMPARE(root->adopt(a, 1), a);
        QCOMPARE(texts(root->preorder()), (QStringList{"root", "B", "A1", "A", "A2", "A21"}));
        // Without an index adopt appends: B is detached from index 0 and re-added at the end,
        // giving [A, B].
        QCOMPARE(root->adopt(b), b);
        QCOMPARE(root->childAt(1), b);
        // Refused: a cycle, the node itself, a node without parent.
        QCOMPARE(a->childAt(0)->adopt(a), nullptr);
        QCOMPARE(a->adopt(a), nullptr);
        QCOMPARE(a->adopt(root.get()), nullptr);
        QCOMPARE(texts(root->preorder()), (QStringList{"root", "A", "A2", "A21", "B", "A1"}));
    }

    void cloneCopiesSubtree()
    {
        auto root = sample();
        root->childAt(0)->childAt(1)->setMarked(true);
        // The clone copies the whole subtree, marks included, and has no parent.
        std::unique_ptr<Node_Markable> copy = root->childAt(0)->clone();
        QCOMPARE(copy->parent(), nullptr);
        QCOMPARE(texts(copy->preorder()), (QStringList{"A", "A1", "A2", "A21"}));
        QVERIFY(copy->childAt(1)->isMarked());
        QVERIFY(!copy->childAt(0)->isMarked());
    }

    void setComment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("changed");
        // Rows cover the forms: a text without a comment gets a bracket, a colon text keeps the
        // colon, and a tail after the bracket is lost. An empty comment removes the brackets but
        // leaves "a: " for the colon form. Setting the current comment, compared untrimmed,
        // returns false. An unclosed bracket stays inside the label.
        QTest::newRow("no comment") << "a" << "x" << "a [x]" << true;
        QTest::newRow("colon") << "a: b" << "x" << "a: x" << true;
        QTest::newRow("tail lost") << "a [b] tail" << "x" << "a [x]" << true;
        QTest::newRow("empty label") << "[b]" << "x" << "[x]" << true;
        QTest::newRow("empty comment, bracket") << "a [b]" << "" << "a" << true;
        QTest::newRow("empty comment, colon") << "a: b" << "" << "a: " << true;
        QTest::newRow("same comment") << "a [b]" << "b" << "a [b]" << false;
        QTest::newRow("same untrimmed") << "a [ b ]" << " b " << "a [ b ]" << false;
        QTest::newRow("unclosed") << "a [b" << "x" << "a [b [x]" << true;
        QTest::newRow("multi-line") << "n" << "1\n2" << "n [1\n2]" << true;
    }
    void setComment()
    {
        QFETCH(QString, text);
        QFETCH(QString, comment);
        QFETCH(QString, result);
        QFETCH(bool, changed);
        Node_Markable n(text);
        QCOMPARE(n.setComment(comment), changed);
        QCOMPARE(n.getText(), result);
    }

    void setLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("result");
        // A blank label is ignored. A single-line bracket form turns into the colon form, a
        // multi-line comment keeps its brackets, and the label is trimmed.
        QTest::newRow("blank label ignored") << "a [b]" << "  " << "a [b]";
        QTest::newRow("bracket to colon") << "a [b]" << "x" << "x: b";
        QTest::newRow("label only") << "555-1234" << "Home" << "Home: 555-1234";
        QTest::newRow("multi-line stays bracket") << "Old [line 1\nline 2]" << "Home"
                                                  << "Home [line 1\nline 2]";
        QTest::newRow("trimmed") << "a: b" << "  x\t" << "x: b";
    }
    void setLabel()
    {
        QFETCH(QString, text);
        QFETCH(QString, label);
        QFETCH(QString, result);
        Node_Markable n(text);
        n.setLabel(label);
        QCOMPARE(n.getText(), result);
    }

    void indentedText()
    {
        auto root = node("r");
        Node_Markable *c = root->add(node("a"))->add(node("b"))->add(node("c"));
        // The indent is one space per level beyond the first: c is at level 3 and gets two spaces,
        // and levels 1 and 0 get none, as a negative count gives the empty string.
        QCOMPARE(c->getIndentedTextForLevel(), QStringLiteral("  c"));
        QCOMPARE(root->childAt(0)->getIndentedTextForLevel(), QStringLiteral("a"));
        QCOMPARE(root->getIndentedTextForLevel(), QStringLiteral("r"));
        QCOMPARE(Node_Markable::getIndentString(-3), QString());
        QCOMPARE(Node_Markable::getIndentString(2), QStringLiteral("  "));
    }

    void contentAsSingleLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        // Each CR and each LF becomes one space, so "x\r\ny\nz" gives "x  y z"; a text without
        // content gives "".
        QTest::newRow("crlf") << "a [x\r\ny\nz]" << "x  y z";
        QTest::newRow("no comment") << "label only" << "";
        QTest::newRow("empty comment") << "a: " << "";
        QTest::newRow("colon") << "a: b c" << "b c";
    }
    void contentAsSingleLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        Node_Markable n("x");
        n.setText(text);
        QCOMPARE(n.getContentAsSingleLine(), line);
    }

    void fileAndUri()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("f.txt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        // getFile takes the colon content, or the whole text, when it names an existing path; a
        // missing path or empty content gives nullopt.
        QCOMPARE(Node_Markable("doc: " + file).getFile(), std::optional<QString>(file));
        QCOMPARE(Node_Markable(dir.path()).getFile(), std::optional<QString>(dir.path()));
        QCOMPARE(Node_Markable("doc: " + dir.filePath("none")).getFile(), std::nullopt);
        QCOMPARE(Node_Markable("doc: ").getFile(), std::nullopt);

        // getURI parses the colon content; empty content, a space in the host and an unclosed
        // bracket all give no URI.
        QCOMPARE(Node_Markable("w: https://example.com/a?b=c").getURI(),
                 std::optional<QUrl>(QUrl("https://example.com/a?b=c")));
        Node_Markable empty("w");
        // setText is used because the constructor would trim "w: " to "w:".
        empty.setText("w: ");
        QVERIFY(!empty.getURI().has_value());
        QVERIFY(!Node_Markable("w: http://exa mple.com/").getURI().has_value());
        QVERIFY(!Node_Markable("w: http://[::1").getURI().has_value());
    }

    void compareTo()
    {
        QVERIFY(Node_Markable("a").compareTo(Node_Markable("b")) < 0);
        // Order by UTF-16 code units: 'B' comes before 'a', and code unit 0xE9 is above 'z'.
        QVERIFY(Node_Markable("B").compareTo(Node_Markable("a")) < 0); // code units
        QCOMPARE(Node_Markable("x").compareTo(Node_Markable("x")), 0);
        QVERIFY(Node_Markable("ab").compareTo(Node_Markable("a")) > 0);
        QVERIFY(Node_Markable("z").compareTo(Node_Markable(QString(QChar(0xE9)))) < 0);
    }

    void isEqualTo()
    {
        auto one = sample();
        auto two = sample();
        const auto n1 = one->preorder();
        const auto n2 = two->preorder();
        // Across two identical trees, each node equals only its counterpart at the same preorder
        // position.
        for (size_t i = 0; i < n1.size(); ++i) {
            for (size_t j = 0; j < n2.size(); ++j)
                QCOMPARE(n1[i]->isEqualTo(*n2[j]), i == j);
        }
        // Roots with the same text are equal whatever their children.
        auto bare = node("root");
        QVERIFY(bare->isEqualTo(*one));
        QVERIFY(one->isEqualTo(*bare));
        // Same text, different shape.
        two->childAt(0)->childAt(0)->add(node("extra"));
        // A stays equal when a grandchild is added, but A1 then differs because its own children
        // differ.
        QVERIFY(one->childAt(0)->isEqualTo(*two->childAt(0)));
        QVERIFY(!one->childAt(0)->childAt(0)->isEqualTo(*two->childAt(0)->childAt(0)));
        // Same child count, different leaf count.
        Node_Markable *a21 = two->childAt(0)->childAt(1)->childAt(0);
        a21->add(node("x"));
        a21->add(node("y"));
        // Both A2 nodes have one child, but A21 in the second tree now has two leaves, so the leaf
        // counts differ (1 against 2).
        QVERIFY(!one->childAt(0)->childAt(1)->isEqualTo(*two->childAt(0)->childAt(1)));
        // Parent text differs.
        two->childAt(1)->add(node("A1"));
        // Two nodes called A1 differ when their parents' texts differ (A against B).
        QVERIFY(!one->childAt(0)->childAt(0)->isEqualTo(*two->childAt(1)->childAt(0)));
    }

    void deepChain()
    {
        // Walks, copies and destruction must not recurse over the depth.
        const int depth = 100000;
        auto root = chain(depth);
        Node_Markable *deepest = root.get();
        while (deepest->childCount() > 0)
            deepest = deepest->childAt(0);
        QCOMPARE(deepest->level(), depth);
        QCOMPARE(root->leafCount(), 1);
        QCOMPARE(root->depth(), depth);
        QCOMPARE(int(root->preorder().size()), depth + 1);
        QCOMPARE(int(root->breadthFirst().size()), depth + 1);
        QCOMPARE(deepest->nextPreorder(root.get()), nullptr);
        std::unique_ptr<Node_Markable> copy = root->clone();
        QCOMPARE(copy->nodeCount(), depth + 1);
        QVERIFY(copy->isEqualTo(*root));
        copy.reset();
        // The subtree from level 2 down to level depth holds depth - 1 nodes.
        std::unique_ptr<Node_Markable> half = root->childAt(0)->childAt(0)->removeFromParent();
        QCOMPARE(half->nodeCount(), depth - 1);
        half.reset();
        // A second full chain under the first child means removeAllChildren must free two deep
        // chains at once.
        root->childAt(0)->add(chain(depth));
        root->removeAllChildren();
        root.reset();
    }

    void flatTree()
    {
        const int count = 100000;
        auto root = node("root");
        for (int i = 0; i < count; ++i)
            root->add(node(QString::number(i)));
        QCOMPARE(root->leafCount(), count);
        QCOMPARE(root->childAt(count - 1)->indexInParent(), count - 1);
        // Every child counts all count children as its siblings.
        QCOMPARE(root->childAt(count / 2)->siblingCount(), count);
        root->remove(0);
        // After the first child is removed, the index of the last child drops to count - 2.
        QCOMPARE(root->childAt(count - 2)->indexInParent(), count - 2);
        root.reset();
    }
};

QTEST_GUILESS_MAIN(tst_Node_Markable)
#include "tst_Node_Markable.moc"
