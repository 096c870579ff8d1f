// Selecting a node whose text is one unbroken line of 300k, 1M and 10M
// characters, the way the main window handles a selection: the tree row is
// repainted, the content pane shows the content and the clipboard gets all
// of it; then the window is painted (offscreen). Also the size hint of such
// a row, which the tree asks for whenever it lays out its column.
#include "BenchApplication.h"
#include "Comment.h"
#include "Node_Markable.h"
#include "NodeTreeModel.h"
#include "Prefs.h"
#include "ThinScrollPane.h"
#include "Tree_Markable.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString unbrokenLine(qsizetype length)
{
    QString line;
    line.reserve(length);
    for (qsizetype i = 0; i < length; ++i)
        line.append(QChar(char16_t(u'a' + i % 26)));
    return line;
}

// A main window in small: the tree above the content pane, a selection
// shows the node in the pane and copies it.
struct Window
{
    explicit Window(qsizetype length)
    {
        Prefs::setMap(Prefs::Map{});
        auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = long.txt>"));
        shortNode = root->add(std::make_unique<Node_Markable>(QStringLiteral("short: text")));
        longNode = root->add(std::make_unique<Node_Markable>(unbrokenLine(length)));
        tree = new Tree_Markable;
        comment = new Comment;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new ThinScrollPane(tree));
        layout->addWidget(new ThinScrollPane(comment));
        tree->setRoot(root);
        comment->addClipboardListener();
        QObject::connect(tree, &Tree_Displayable::nodeSelected, tree, [this](Node_Markable *node) {
            comment->setNode(node);
            comment->sendTextToClipboard();
        });
        window.resize(600, 500);
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }

    QApplication &app = BenchApplication::instance(); // before any widget
    QWidget window;
    Tree_Markable *tree = nullptr;
    Comment *comment = nullptr;
    Node_Markable *shortNode = nullptr;
    Node_Markable *longNode = nullptr;
};

void BM_SelectLongLineNode(benchmark::State &state)
{
    Window w(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        w.tree->setSelectedNode(w.shortNode);
        benchmark::DoNotOptimize(w.window.grab());
        state.ResumeTiming();
        w.tree->setSelectedNode(w.longNode);
        benchmark::DoNotOptimize(w.window.grab());
    }
    if (QGuiApplication::clipboard()->text().size() != state.range(0))
        state.SkipWithError("the clipboard does not hold the whole content");
    state.counters["chars"] = static_cast<double>(state.range(0));
}

void BM_LongRowSizeHint(benchmark::State &state)
{
    Window w(state.range(0));
    const QModelIndex row = w.tree->getPathForNode(w.longNode);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.tree->sizeHintForIndex(row));
    state.counters["chars"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(BM_SelectLongLineNode)->Arg(300000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRowSizeHint)->Arg(300000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
