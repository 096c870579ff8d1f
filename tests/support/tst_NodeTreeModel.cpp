/*
 * Tests the tree model over Node_Markable trees built by TestTrees::build, where the leading
 * spaces of each string set its depth. Most cases build a TreeModel_Empty and attach a
 * QAbstractItemModelTester in QtTest mode, so any inconsistent index or signal fails the case. The
 * cases cover index mapping, structural edits, root replacement, display text, drag support and a
 * very deep chain. init clears the preference map before every case and every data row, so the
 * excludeparens value written by one row never reaches the next.
 */
#include "NodeTreeModel.h"
#include "Prefs.h"
#include "TestTrees.h"
#include "TreeModel_Empty.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Collects the text of each direct child in order, so a node's children can be compared as one
// list; grandchildren are left out.
QStringList childTexts(const Node_Markable *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->childAt(i)->getText();
    return texts;
}

} // namespace

class tst_NodeTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { Prefs::setMap(Prefs::Map{}); }

    void emptyRootHasNoRows()
    {
        TreeModel_Empty model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The default root holds placeholder template text and no children, so the invalid root
        // index has zero rows and no children.
        QCOMPARE(model.root()->getText(), QStringLiteral("<template = empty>"));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.hasChildren());
    }

    void indexesMapToNodes()
    {
        // A holds B, which holds C, and D sits beside A at the top, so the root reports 2 rows.
        TreeModel_Empty model(TestTrees::build({"A", " B", "  C", "D"}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex a = model.index(0, 0);
        const QModelIndex b = model.index(0, 0, a);
        const QModelIndex c = model.index(0, 0, b);
        QCOMPARE(model.nodeForIndex(c)->getText(), QStringLiteral("C"));
        QCOMPARE(model.parent(c), b);
        QCOMPARE(model.parent(a), QModelIndex());
        // Round trip: C's node maps back to C's index, and the root maps to and from the invalid
        // index because the root itself is never a row.
        QCOMPARE(model.indexForNode(model.nodeForIndex(c)), c);
        QCOMPARE(model.indexForNode(model.root()), QModelIndex());
        QCOMPARE(model.nodeForIndex(QModelIndex()), model.root());
        auto other = TestTrees::build({"A"});
        // A node from another tree has no index here, even though row 0 under the root exists in
        // this model.
        QVERIFY(!model.indexForNode(other->childAt(0)).isValid());
        // Row 5 is past the two top rows and column 1 is past the only column, so both indexes are
        // invalid.
        QVERIFY(!model.index(5, 0).isValid());
        QVERIFY(!model.index(0, 1).isValid());
    }

    void structuralChangesKeepTheModelConsistent()
    {
        TreeModel_Empty model(TestTrees::build({"A", " A1", " A2", "B", "C"}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Node_Markable *root = model.root();
        Node_Markable *a = root->childAt(0);

        Node_Markable *added = model.insertNode(a, std::make_unique<Node_Markable>(QStringLiteral(" new ")), 1);
        // insertNode trims the text, so " new " is stored as "new", at position 1 between A1 and
        // A2.
        QCOMPARE(added->getText(), QStringLiteral("new"));
        QCOMPARE(childTexts(a), QStringList({"A1", "new", "A2"}));

        QVERIFY(model.moveNode(root->childAt(2), root, 0)); // C to the front
        QCOMPARE(childTexts(root), QStringList({"C", "A", "B"}));
        // The target index counts positions after the node is taken out: removing C leaves A, B,
        // so inserting at 2 puts C last.
        QVERIFY(model.moveNode(root->childAt(0), root, 2)); // and back to the end
        QCOMPARE(childTexts(root), QStringList({"A", "B", "C"}));
        QVERIFY(model.moveNode(root->childAt(1), a, a->childCount())); // B under A
        QCOMPARE(childTexts(a), QStringList({"A1", "new", "A2", "B"}));
        QVERIFY(!model.moveNode(a, a->childAt(0), 0)); // into its own subtree
        // The root has no parent to leave, so it cannot be moved.
        QVERIFY(!model.moveNode(root, a, 0));
        // Index 99 lies beyond the root's two children, so the move is refused rather than
        // clamped.
        QVERIFY(!model.moveNode(a->childAt(0), root, 99));

        // removeNode hands back ownership of A with its whole subtree, leaving only C under the
        // root.
        std::unique_ptr<Node_Markable> removed = model.removeNode(a);
        QVERIFY(removed);
        QCOMPARE(childTexts(root), QStringList({"C"}));
        // The root cannot be removed and yields a null pointer.
        QVERIFY(!model.removeNode(root));
        // Appending puts the detached subtree back as the last child.
        model.appendNode(root, std::move(removed));
        QCOMPARE(childTexts(root), QStringList({"C", "A"}));
    }

    void setRootResets()
    {
        TreeModel_Empty model(TestTrees::build({"A", "B"}));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // The weak pointer shows whether the replaced tree is still kept alive after setRoot.
        std::weak_ptr<Node_Markable> old = model.rootPtr();
        model.setRoot(TestTrees::build({"X"}));
        // Replacing the root emits exactly one modelReset.
        QCOMPARE(reset.count(), 1);
        QVERIFY(old.expired());
        QCOMPARE(model.rowCount(), 1);
        model.setRoot(nullptr); // ignored
        // The null root left the current one-row tree in place.
        QCOMPARE(model.rowCount(), 1);
    }

    void displayFollowsExcludeParens_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // With excludeparens on, the parenthesised part drops out of the display. A colon part is
        // cut in either setting. With the setting on, "Bank (old) [x]" loses both the parentheses
        // and the bracketed part.
        QTest::newRow("on") << "true" << "Call (home) now" << "Call now";
        QTest::newRow("off") << "false" << "Call (home) now" << "Call (home) now";
        QTest::newRow("comment never shown") << "false" << "Bank: 1234" << "Bank";
        QTest::newRow("on with comment") << "true" << "Bank (old) [x]" << "Bank";
    }

    void displayFollowsExcludeParens()
    {
        QFETCH(QString, setting);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The preference is written before the model is built and queried.
        Prefs::put(QStringLiteral("excludeparens"), setting);
        TreeModel_Empty model(TestTrees::build({text}));
        QCOMPARE(model.data(model.index(0, 0)).toString(), shown);
        // In every row EditRole gives the stored text unchanged, so an edit starts from the full
        // line.
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), text);
    }

    void inPlaceEditChangesTheTextOnly()
    {
        TreeModel_Empty model(TestTrees::build({"A: 1"}));
        // setData replaces the whole stored text, including the colon part that the display hides.
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("B: 2")));
        QCOMPARE(model.root()->childAt(0)->getText(), QStringLiteral("B: 2"));
    }

    void nothingIsDraggedOut()
    {
        TreeModel_Empty model(TestTrees::build({"A"}));
        // The model offers no MIME types and builds no QMimeData, so rows cannot be dragged out of
        // it.
        QVERIFY(model.mimeData({model.index(0, 0)}) == nullptr);
        QVERIFY(model.mimeTypes().isEmpty());
    }

    void deepTreeParentWalkIsIterative()
    {
        auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = deep.txt>"));
        Node_Markable *tip = root.get();
        // add returns the child it added, so tip moves one level down each pass, giving a chain
        // 100000 levels deep.
        for (int i = 0; i < 100000; ++i)
            tip = tip->add(std::make_unique<Node_Markable>(QStringLiteral("n")));
        TreeModel_Empty model(root);
        QModelIndex index;
        // Descends from the invalid root index one row per level, down to the deepest node.
        for (int i = 0; i < 100000; ++i)
            index = model.index(0, 0, index);
        QVERIFY(index.isValid());
        // level() of the tip equals the number of levels below the root.
        QCOMPARE(model.nodeForIndex(index)->level(), 100000);
        // parent() of the deepest index must finish at this depth and match the index of the
        // node's parent.
        QCOMPARE(model.parent(index), model.indexForNode(model.nodeForIndex(index)->parent()));
    }
};

// Runs on a core application only, since no widget is created.
QTEST_GUILESS_MAIN(tst_NodeTreeModel)
#include "tst_NodeTreeModel.moc"

