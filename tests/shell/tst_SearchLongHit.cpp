// A Search All hit whose node is long: its row shows a bounded text, and
// selecting it (or copying it from the row) shows and copies the whole node,
// in the Template shown and in another one, without writing either.

#include "BrindlowFixture.h"

#include "Node_Markable.h"
#include "SearchResultsModel.h"
#include "SearchWindow.h"
#include "Table_SearchResults.h"
#include "Template.h"
#include "TemplateSaveQueue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr int LINES = 5000;

// "Big [line 000000", "line 000001", ..., "line 004999]": one node.
QStringList bigNodeLines()
{
    QStringList lines;
    for (int i = 0; i < LINES; ++i)
        lines << QStringLiteral("line %1").arg(i, 6, 10, QLatin1Char('0'));
    lines.first().prepend(QStringLiteral("Big ["));
    lines.last().append(QLatin1Char(']'));
    return lines;
}

// The comment of that node, as the content pane and the clipboard get it.
QString bigComment()
{
    QStringList lines = bigNodeLines();
    lines.first().remove(0, 5);
    lines.last().chop(1);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_SearchLongHit : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<BrindlowFixture>(); }
    void cleanup()
    {
        TemplateSaveQueue::instance().waitUntilIdle();
        m_fixture.reset();
    }

    void longHitShowsBoundedAndCopiesWhole_data();
    void longHitShowsBoundedAndCopiesWhole();

private:
    std::unique_ptr<BrindlowFixture> m_fixture;
};

void tst_SearchLongHit::longHitShowsBoundedAndCopiesWhole_data()
{
    QTest::addColumn<QString>("shown");
    QTest::newRow("in the Template shown") << "big";
    QTest::newRow("in another Template") << "small";
}

void tst_SearchLongHit::longHitShowsBoundedAndCopiesWhole()
{
    QFETCH(QString, shown);
    BrindlowFixture &f = *m_fixture;
    f.writeTemplate(QStringLiteral("big"), QStringList{QStringLiteral("first")} + bigNodeLines());
    f.writeTemplate(QStringLiteral("small"), {QStringLiteral("nothing")});
    const QByteArray bigBytes = f.templateBytes(QStringLiteral("big"));
    std::unique_ptr<Brindlow> w = f.startOn(shown, {{QStringLiteral("singleclick"), QStringLiteral("false")}});
    QVERIFY(w);

    w->textFieldSearch()->setText(QStringLiteral("line 0000"));
    QTest::mouseClick(w->findChild<QToolButton *>(QStringLiteral("button_SearchAll")), Qt::LeftButton);
    SearchWindow *window = w->searchFrame();
    QVERIFY(window);
    QTRY_VERIFY(!window->isSearching());
    Table_SearchResults *table = window->table_SearchResults();
    QCOMPARE(table->model()->rowCount(), 1);

    // The row shows the start of the comment on one line, cut with "…".
    const QString content = table->model()->index(0, SearchResultsModel::ContentColumn).data().toString();
    QCOMPARE(table->model()->index(0, SearchResultsModel::LabelColumn).data().toString(), QStringLiteral("Big"));
    QCOMPARE(content.size(), SearchResultsModel::MAX_CELL_CHARS + 1);
    QVERIFY(content.startsWith(QStringLiteral("line 000000 line 000001 line 000002")));
    QVERIFY(content.endsWith(QChar(0x2026)));
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QModelIndex index = table->model()->index(0, column);
        QVERIFY(index.data(Qt::DisplayRole).toString().size() <= SearchResultsModel::MAX_CELL_CHARS + 1);
        QVERIFY(index.data(Qt::ToolTipRole).toString().size() <= SearchResultsModel::MAX_CELL_CHARS + 1);
    }

    // A click on the row selects the whole node and copies all of it.
    QGuiApplication::clipboard()->clear();
    const QPoint center = table->visualRect(table->model()->index(0, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, center);
    QTRY_VERIFY(w->templateView()->getSelectedNode());
    const Node_Markable *node = w->templateView()->getSelectedNode();
    QCOMPARE(node->getText(), QStringLiteral("Big [") + bigComment() + QLatin1Char(']'));
    QCOMPARE(QGuiApplication::clipboard()->text(), bigComment());

    // Every copy from the row gives the whole node's content too, not the
    // cell's start; nothing else changes. There is no drag out of the table.
    for (const QKeySequence &copy : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("other"));
        table->setFocus();
        QTest::keySequence(table, copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), bigComment());
        QCOMPARE(w->templateView()->getSelectedNode(), node);
    }
    QVERIFY(!table->dragEnabled());
    TemplateSaveQueue::instance().waitUntilIdle();
    QCOMPARE(f.templateBytes(QStringLiteral("big")), bigBytes);
}

QTEST_MAIN(tst_SearchLongHit)
#include "tst_SearchLongHit.moc"
