// Marking the path from a deep node to the root in the shown tree (what a
// click on a node does), on a chain of nodes each the only child of the one
// before: the node at the bottom of a 1k, 10k and 100k level chain is marked
// and unmarked again. The chain is built through the node interface (as a
// file it would be gigabytes of indentation).
#include "BenchApplication.h"
#include "Node_Markable.h"
#include "Prefs.h"
#include "TreeMarker.h"
#include "Tree_Markable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The chain's root and its deepest node.
std::shared_ptr<Node_Markable> chain(int levels, Node_Markable **deepest)
{
    auto root = std::make_shared<Node_Markable>(QStringLiteral("<template = chain.txt>"));
    Node_Markable *node = root.get();
    for (int i = 0; i < levels; ++i)
        node = node->add(std::make_unique<Node_Markable>(QStringLiteral("level %1").arg(i + 1)));
    *deepest = node;
    return root;
}

void BM_MarkPathToRoot(benchmark::State &state)
{
    BenchApplication::instance();
    Prefs::setMap(Prefs::Map{});
    Node_Markable *deepest = nullptr;
    Tree_Markable tree;
    tree.setRoot(chain(static_cast<int>(state.range(0)), &deepest));
    tree.resize(600, 400);
    tree.show();
    // The rows down to the deepest level the tree shows are expanded.
    tree.expandNode(deepest);
    for (auto _ : state) {
        TreeMarker marker(&tree);
        marker.markNodesToRoot(deepest);
        marker.unmarkNodesToRoot(deepest);
    }
    state.counters["levels"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(BM_MarkPathToRoot)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
