// What the search results table shows of a hit: every cell bounded however
// long the node, while the row still holds the whole node.
#include "SearchResultsModel.h"
#include "SearchWorker.h"
#include "Table_SearchResults.h"

#include "Node_Markable.h"

#include <QtTest>

#include <memory>

namespace {

// Cut cells are expected to hold MAX characters plus one ellipsis, so MAX + 1 is the longest text
// any cell or role may return.
constexpr int MAX = SearchResultsModel::MAX_CELL_CHARS;

// "Big [line 000000", "line 000001", ... joined by line breaks, "]".
QString bigBracketNode(int lines)
{
    QStringList parts;
    for (int i = 0; i < lines; ++i)
        parts << QStringLiteral("line %1").arg(i, 6, 10, QLatin1Char('0'));
    return QStringLiteral("Big [") + parts.join(QLatin1Char('\n')) + QLatin1Char(']');
}

} // namespace

class tst_SearchCells : public QObject
{
    Q_OBJECT

private slots:
    void cellsOfALongHit_data();
    void cellsOfALongHit();
    void cutNeverSplitsACharacter();
    void tableMeasuresTheShownText();
};

// Each row gives a node's text and the label and content cells that createRow must produce from
// it.
void tst_SearchCells::cellsOfALongHit_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("content");

    const QString longLine(200000, QLatin1Char('x'));
    // Each line-break character becomes one space, so "\r\n" gives the two spaces in "two  three".
    QTest::newRow("short, comment on one line") << "Child [one\ntwo\r\nthree]" << "Child"
                                                << "one two  three";
    // Without a colon or bracket the whole text is the label, so the label is cut and the content
    // stays empty.
    QTest::newRow("a label of 200k") << longLine << longLine.left(MAX) + QChar(0x2026) << "";
    QTest::newRow("a comment of 200k") << "L: " + longLine << "L" << longLine.left(MAX) + QChar(0x2026);
    // The expected comment is built from a 100-line node: mid(5) drops "Big [", and because all
    // lines share one shape, its first MAX characters match those of the 50000-line node.
    QString shown = bigBracketNode(100).mid(5).left(MAX);
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTest::newRow("a bracket comment over 50k lines") << bigBracketNode(50000) << "Big"
                                                      << shown + QChar(0x2026);
    // Text of exactly MAX characters is left whole, with no ellipsis; only longer text is cut.
    QTest::newRow("exactly the bound") << "L: " + longLine.left(MAX) << "L" << longLine.left(MAX);
}

void tst_SearchCells::cellsOfALongHit()
{
    QFETCH(QString, node);
    QFETCH(QString, label);
    QFETCH(QString, content);

    // The row's NodeRef shares ownership of root, so the hit child stays reachable through the row
    // after this scope's other references are gone.
    auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = t.txt>"));
    Node_Markable *hit = root->add(std::make_unique<Node_Markable>(node));
    const SearchHit row = SearchWorker::createRow(Template::NodeRef{root, hit}, QStringLiteral("t"));
    QCOMPARE(row.label, label);
    QCOMPARE(row.content, content);
    // The row still leads to the whole node.
    QCOMPARE(row.node.node->getText(), node);

    SearchResultsModel model;
    model.appendRows({row});
    // Every column is checked in several roles, so no role such as the tooltip or accessible text
    // can return the whole node.
    for (int column = 0; column < model.columnCount(); ++column) {
        const QModelIndex index = model.index(0, column);
        for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::SizeHintRole),
                         int(Qt::StatusTipRole), int(Qt::WhatsThisRole), int(Qt::AccessibleTextRole)})
            QVERIFY2(index.data(role).toString().size() <= MAX + 1, qPrintable(QString::number(column)));
    }
    QCOMPARE(model.index(0, SearchResultsModel::LabelColumn).data().toString(), label);
    QCOMPARE(model.index(0, SearchResultsModel::ContentColumn).data().toString(), content);
    // The model keeps a pointer to the very node that was added, not a copy of it.
    QCOMPARE(model.hitAt(0)->node.node, hit);
}

// The emoji is a surrogate pair at indices MAX - 1 and MAX, so a plain cut at MAX would keep a
// lone high surrogate; the expected cell drops the whole character and is one shorter than a
// normal cut.
void tst_SearchCells::cutNeverSplitsACharacter()
{
    // A character outside the basic plane straddles the bound.
    const QString text = QString(MAX - 1, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    const QString cell = SearchResultsModel::cellText(text);
    QCOMPARE(cell, QString(MAX - 1, QLatin1Char('a')) + QChar(0x2026));
    QCOMPARE(SearchResultsModel::cellText(QStringLiteral("short")), QStringLiteral("short"));
}

// boundHit's comment is MAX 'w' plus an ellipsis, MAX + 1 characters, so it is cut to MAX 'w' plus
// an ellipsis, which is the same text the 300000-character node shows; equal size hints mean the
// width comes from the shown text.
void tst_SearchCells::tableMeasuresTheShownText()
{
    // The table fits a column to what its cells show, not to the node.
    auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = t.txt>"));
    Node_Markable *longHit = root->add(std::make_unique<Node_Markable>(
        QStringLiteral("L: ") + QString(300000, QLatin1Char('w'))));
    Node_Markable *boundHit = root->add(std::make_unique<Node_Markable>(
        QStringLiteral("L: ") + QString(MAX, QLatin1Char('w')) + QChar(0x2026)));
    SearchResultsModel longModel;
    longModel.appendRows({SearchWorker::createRow(Template::NodeRef{root, longHit}, QStringLiteral("t"))});
    SearchResultsModel boundModel;
    boundModel.appendRows({SearchWorker::createRow(Template::NodeRef{root, boundHit}, QStringLiteral("t"))});
    Table_SearchResults longTable(&longModel);
    Table_SearchResults boundTable(&boundModel);
    const auto hint = [](Table_SearchResults &table) {
        return table.sizeHintForIndex(table.model()->index(0, SearchResultsModel::ContentColumn));
    };
    QCOMPARE(hint(longTable), hint(boundTable));
}

QTEST_MAIN(tst_SearchCells)
#include "tst_SearchCells.moc"
