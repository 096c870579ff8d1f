/*
 * Tests how tree rows show nodes with very long single-line texts. The shown text is the node's
 * label, cut to NodeTreeModel::MAX_SHOWN_CHARS characters with an ellipsis added. The tree's
 * display role gives that shown text, while the edit role keeps the whole text. Each test runs
 * with an empty preferences map set in init and removed in cleanup.
 */
#include "NodeTreeModel.h"
#include "Prefs.h"
#include "TestTexts.h"
#include "TestTrees.h"
#include "Tree_Markable.h"

#include <QFontMetrics>
#include <QtTest>

// A node of one unbroken line of megabytes: its row measures and paints
// only what a row can show.
class tst_LongLines : public QObject
{
    Q_OBJECT

private slots:
    // An empty map means no saved setting changes how labels are shown.
    void init() { Prefs::setMap(Prefs::Map{}); }
    void cleanup() { Prefs::setMap(std::nullopt); }

    void rowOfAMegabyte_data();
    void rowOfAMegabyte();
    void shownTextFollowsTextAndSetting();
};

void tst_LongLines::rowOfAMegabyte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    const QString mega = TestTexts::letters(1000 * 1000);
    QTest::newRow("label only") << mega << mega;
    // The part after ": " is not part of the label, so "short: " followed by a megabyte of letters
    // shows as "short".
    QTest::newRow("long comment") << QStringLiteral("short: ") + mega << QStringLiteral("short");
    QTest::newRow("long label, comment") << mega + QStringLiteral(" [x]") << mega;
}

void tst_LongLines::rowOfAMegabyte()
{
    QFETCH(QString, text);
    QFETCH(QString, label);

    Tree_Markable tree;
    tree.setRoot(TestTrees::build({"before", "long line", "after"}));
    Node_Markable *node = TestTrees::find(tree.getRoot(), QStringLiteral("long line"));
    node->setText(text);
    tree.resize(400, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));

    const QString shown = NodeTreeModel::shownText(*node);
    if (label.size() > NodeTreeModel::MAX_SHOWN_CHARS) {
        // A label longer than the limit is cut to the limit and followed by the ellipsis
        // character.
        QCOMPARE(shown, label.left(NodeTreeModel::MAX_SHOWN_CHARS) + QChar(0x2026));
    } else {
        QCOMPARE(shown, label);
    }
    const QModelIndex row = tree.getPathForNode(node);
    QCOMPARE(row.data(Qt::DisplayRole).toString(), shown);
    QCOMPARE(row.data(Qt::EditRole).toString(), text); // the node keeps all of it

    // The row is as wide as the shown text, not as the whole label.
    const QFontMetrics metrics(tree.font());
    // One more 'W' than the limit gives an upper bound for the shown text's width; 40 pixels are
    // allowed on top for the row's extra space.
    const int widest = metrics.horizontalAdvance(QString(NodeTreeModel::MAX_SHOWN_CHARS + 1, u'W'));
    QVERIFY(tree.sizeHintForIndex(row).width() <= widest + 40);
    // Column widths are set after layout, so the check waits until the column has a width.
    QTRY_VERIFY(tree.columnWidth(0) > 0);
    QVERIFY(tree.columnWidth(0) <= widest + 40 + tree.indentation());

    tree.setSelectedNode(node);
    QCOMPARE(tree.getSelectedNode(), node);
    // A grab paints the tree, so the long row is drawn as well as measured.
    QVERIFY(!tree.grab().isNull());
}

void tst_LongLines::shownTextFollowsTextAndSetting()
{
    const QString tail = TestTexts::letters(30000);
    Node_Markable node(QStringLiteral("(home) ") + tail);
    QCOMPARE(NodeTreeModel::shownText(node).left(7), QStringLiteral("(home) "));
    // With this setting the parenthesised part is left out of the label, so the shown text is the
    // shortened display text without "(home)".
    Prefs::put(QStringLiteral("excludeparens"), QStringLiteral("true"));
    const QString label = NodeTreeModel::displayText(node);
    QCOMPARE(NodeTreeModel::shownText(node), label.left(NodeTreeModel::MAX_SHOWN_CHARS) + QChar(0x2026));
    QVERIFY(!NodeTreeModel::shownText(node).contains(QLatin1String("(home)")));
    Prefs::put(QStringLiteral("excludeparens"), QStringLiteral("false"));

    // The shown text follows each new node text; it is not kept from before.
    node.setText(QStringLiteral("other ") + tail);
    QCOMPARE(NodeTreeModel::shownText(node).left(6), QStringLiteral("other "));
    node.setText(QStringLiteral("two\nlines [") + tail + QStringLiteral("]"));
    // The line break becomes a space and the bracketed part is dropped, so only "two lines" is
    // left.
    QCOMPARE(NodeTreeModel::shownText(node), QStringLiteral("two lines"));
}

QTEST_MAIN(tst_LongLines)
#include "tst_LongLines.moc"
