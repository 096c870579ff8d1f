#include "Colors.h"
#include "Prefs.h"
#include "TestTrees.h"
#include "Tree_Markable.h"

#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

// The selected row: only its label cell is light green. Left of it, in the
// indent, the tree's own background shows: white while another control has
// the focus, light green (like the whole tree) while the tree has it.
class tst_TreeSelectionLooks : public QObject
{
    Q_OBJECT

private slots:
    void init() { Prefs::setMap(Prefs::Map{}); }
    void cleanup() { Prefs::setMap(std::nullopt); }

    void indentOfTheSelectedRow();
};

void tst_TreeSelectionLooks::indentOfTheSelectedRow()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tree = new Tree_Markable;
    auto *other = new QLineEdit;
    layout->addWidget(tree);
    layout->addWidget(other);
    tree->setRoot(TestTrees::build({"a", " a1", "  a11", "b"}));
    tree->expandTree();
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    Node_Markable *deep = TestTrees::find(tree->getRoot(), QStringLiteral("a11"));
    tree->setSelectedNode(deep);
    const QRect label = tree->visualRect(tree->getPathForNode(deep));
    QVERIFY(label.left() > 2 * tree->indentation() - 1);
    const QPoint indent(label.left() - tree->indentation() / 2, label.center().y());
    const QPoint insideLabel(label.left() + 1, label.center().y());
    const QColor white(Qt::white);
    const QColor green = Colors::getFocusColor();

    QImage shot = tree->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(insideLabel)), green);
    QCOMPARE(QColor(shot.pixel(indent)), white);
    QCOMPARE(QColor(shot.pixel(QPoint(2, label.center().y()))), white);

    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    shot = tree->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(insideLabel)), green);
    QCOMPARE(QColor(shot.pixel(indent)), green);
}

QTEST_MAIN(tst_TreeSelectionLooks)
#include "tst_TreeSelectionLooks.moc"
