/*
 * Checks which rows a Tree_Markable reports through nodeSelected when one key is pressed with a
 * row already selected, on a tree of three rows a, b and c. Each row of data selects its start
 * row, records every reported node's text, sends the key and compares the records with the
 * expected list. A key that cannot move at the first or last row reports the same row again, a
 * move reports only the row reached, and Left on a top-level row or Ctrl+Up reports nothing.
 * Preferences are set to an empty map before every row and cleared after it.
 */
#include "Prefs.h"
#include "TestTrees.h"
#include "Tree_Markable.h"

#include <QSignalSpy>
#include <QTest>

// The tree's own keyboard handling reports a selection of the row that is
// already selected again, as a click on it does.
class tst_TreeKeyReselect : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around each data row, so every row starts from the same empty
    // preferences rather than from any an earlier row left.
    void init() { Prefs::setMap(Prefs::Map{}); }
    void cleanup() { Prefs::setMap(std::nullopt); }

    void moveKeys_data();
    void moveKeys();
};

void tst_TreeKeyReselect::moveKeys_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("reported");

    // Key and modifiers are stored as ints and turned back into Qt types in moveKeys; an empty
    // expected list means no nodeSelected at all.
    const int none = Qt::NoModifier;
    QTest::newRow("Up on the first row") << "a" << int(Qt::Key_Up) << none << QStringList{"a"};
    QTest::newRow("Home on the first row") << "a" << int(Qt::Key_Home) << none << QStringList{"a"};
    QTest::newRow("PageUp on the first row") << "a" << int(Qt::Key_PageUp) << none << QStringList{"a"};
    QTest::newRow("Down on the last row") << "c" << int(Qt::Key_Down) << none << QStringList{"c"};
    QTest::newRow("End on the last row") << "c" << int(Qt::Key_End) << none << QStringList{"c"};
    QTest::newRow("Down moves once") << "a" << int(Qt::Key_Down) << none << QStringList{"b"};
    QTest::newRow("Home from below") << "c" << int(Qt::Key_Home) << none << QStringList{"a"};
    QTest::newRow("Left on a top-level row") << "a" << int(Qt::Key_Left) << none << QStringList{};
    QTest::newRow("Ctrl+Up moves no selection") << "a" << int(Qt::Key_Up) << int(Qt::ControlModifier)
                                                << QStringList{};
}

void tst_TreeKeyReselect::moveKeys()
{
    QFETCH(QString, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, reported);

    Tree_Markable tree;
    tree.setRoot(TestTrees::build({"a", "b", "c"}));
    tree.resize(300, 200);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // The start row is selected before the connection is made, so this selection is not among the
    // recorded reports.
    tree.setSelectedNode(TestTrees::find(tree.getRoot(), selected));

    QStringList seen;
    // Every report appends the node's text, so a key that reported twice would show up as two
    // entries.
    connect(&tree, &Tree_Displayable::nodeSelected, this,
            [&seen](Node_Markable *node) { seen << node->getText(); });
    QTest::keyClick(&tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(seen, reported);
}

QTEST_MAIN(tst_TreeKeyReselect)
#include "tst_TreeKeyReselect.moc"
