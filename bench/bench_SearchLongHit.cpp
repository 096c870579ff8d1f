// A search hit whose node holds megabytes ("Big [line 000000 ... ]", one
// bracket comment over many lines, as a 6 MB Template node reads): the row
// arriving in the search window's table and the table painted (offscreen);
// the size hints the table asks for when it lays out its columns and rows;
// and, to compare, a click on the same node in the Template tree (the row
// repainted, the content pane filled, the clipboard given all of it).
#include "BenchApplication.h"
#include "Comment.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "SearchResultsModel.h"
#include "SearchWorker.h"
#include "Table_SearchResults.h"
#include "ThinScrollPane.h"
#include "Tree_Markable.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A bracket node of about `bytes` characters: "Big [line 000000", further
// lines "line 000001"... joined by line breaks, then "]".
QString bigNodeText(qsizetype bytes)
{
    QString text = QStringLiteral("Big [");
    text.reserve(bytes + 16);
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += QStringLiteral("line %1").arg(i, 6, 10, QLatin1Char('0'));
    }
    text += QLatin1Char(']');
    return text;
}

struct BigTree
{
    explicit BigTree(qsizetype bytes)
    {
        Prefs::setMap(Prefs::Map{});
        root = std::make_shared<Node_Markable>(QStringLiteral("<template = big.txt>"));
        smallNode = root->add(std::make_unique<Node_Markable>(QStringLiteral("small: text")));
        bigNode = root->add(std::make_unique<Node_Markable>(bigNodeText(bytes)));
    }
    std::shared_ptr<Node_Markable> root;
    Node_Markable *smallNode = nullptr;
    Node_Markable *bigNode = nullptr;
};

// The search window's table in small: the results model in its table, in a
// window of the default search window size.
struct ResultsWindow
{
    explicit ResultsWindow(qsizetype bytes) : tree(bytes)
    {
        model = new SearchResultsModel(&window);
        table = Table_SearchResults::create(model);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new ThinScrollPane(table));
        window.resize(600, 400);
        window.show();
        benchmark::DoNotOptimize(window.grab());
        row = SearchWorker::createRow(Template::NodeRef{tree.root, tree.bigNode}, QStringLiteral("big"));
    }

    QApplication &app = BenchApplication::instance(); // before any widget
    BigTree tree;
    QWidget window;
    SearchResultsModel *model = nullptr;
    Table_SearchResults *table = nullptr;
    SearchHit row;
};

// The row handed to the table as a search batch is, then the window painted.
void BM_LongHitRowShown(benchmark::State &state)
{
    ResultsWindow w(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        w.model->clear();
        benchmark::DoNotOptimize(w.window.grab());
        state.ResumeTiming();
        w.model->appendRows({w.row});
        benchmark::DoNotOptimize(w.window.grab());
    }
    state.counters["chars"] = static_cast<double>(w.tree.bigNode->getText().size());
    state.counters["content_cell_chars"] = static_cast<double>(
        w.model->index(0, SearchResultsModel::ContentColumn).data().toString().size());
}

// What the table measures when it fits a column or a row to its contents.
void BM_LongHitSizeHints(benchmark::State &state)
{
    ResultsWindow w(state.range(0));
    w.model->appendRows({w.row});
    for (auto _ : state) {
        for (int column = 0; column < SearchResultsModel::NodeColumn; ++column)
            benchmark::DoNotOptimize(w.table->sizeHintForIndex(w.table->model()->index(0, column)));
    }
    state.counters["chars"] = static_cast<double>(w.tree.bigNode->getText().size());
}

// The same node clicked in the Template tree, the way the main window
// handles a selection.
void BM_LongHitNodeClickedInTree(benchmark::State &state)
{
    QApplication &app = BenchApplication::instance();
    Q_UNUSED(app);
    BigTree tree(state.range(0));
    QWidget window;
    auto *treeView = new Tree_Markable;
    auto *comment = new Comment;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new ThinScrollPane(treeView));
    layout->addWidget(new ThinScrollPane(comment));
    treeView->setRoot(tree.root);
    comment->addClipboardListener();
    QObject::connect(treeView, &Tree_Displayable::nodeSelected, treeView, [comment](Node_Markable *node) {
        comment->setNode(node);
        comment->sendTextToClipboard();
    });
    window.resize(600, 500);
    window.show();
    benchmark::DoNotOptimize(window.grab());
    for (auto _ : state) {
        state.PauseTiming();
        treeView->setSelectedNode(tree.smallNode);
        benchmark::DoNotOptimize(window.grab());
        state.ResumeTiming();
        treeView->setSelectedNode(tree.bigNode);
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["chars"] = static_cast<double>(tree.bigNode->getText().size());
}

} // namespace

BENCHMARK(BM_LongHitRowShown)->Arg(1000000)->Arg(6300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongHitSizeHints)->Arg(1000000)->Arg(6300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongHitNodeClickedInTree)->Arg(1000000)->Arg(6300000)->Unit(benchmark::kMillisecond);
