// Node operations of the Template view on large Templates, offscreen: adding,
// deleting and moving a node, each with the work of the view (model change,
// selection, the view's relayout in the next event) and, in the full forms,
// the save that every edit starts; and a paste of many lines.
#include "BenchApplication.h"
#include "CorpusGenerator.h"

#include "ListSaverUTF8.h"
#include "Prefs.h"
#include "Template.h"
#include "TreeMaker.h"
#include "TreeModel_Empty.h"
#include "TemplateSaveQueue.h"
#include "ThinScrollPane.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A shown view over a generated Template; the node worked on is a top-level
// node in the middle (flat: among all the lines; nested: among the
// Template's top-level nodes).
struct Edited
{
    // Writes the generated lines to big.txt in a temporary folder, points the preference map at
    // that folder, and only then creates the view and loads "big", so the load reads the file just
    // written; the map also holds wantssort set to false.
    Edited(int lines, bool nested)
    {
        // The application object has to exist before the first widget is made.
        BenchApplication::instance();
        ListSaverUTF8 saver;
        saver.save(folder.filePath(QStringLiteral("big.txt")),
                   nested ? CorpusGenerator::nested(lines) : CorpusGenerator::flat(lines));
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder.path()},
                                 {QStringLiteral("wantssort"), QStringLiteral("false")}});
        view = new Template;
        pane.reset(view->getScrollPane());
        pane->resize(600, 800);
        pane->show();
        view->loadTemplateUsingWorker(QStringLiteral("big"));
        Node_Markable *root = view->getRoot();
        // Picks the middle top-level node, e.g. index 5 of 10 children or index 4 of 9.
        node = root->childAt(root->childCount() / 2);
        view->setSelectedNode(node);
        // Runs the pending events once, so the selection and the view's relayout after the load
        // are done before any timing starts.
        QCoreApplication::processEvents();
    }
    // Waits for the saves the edits started, so they are finished before the members, and with
    // them the temporary folder, are destroyed.
    ~Edited() { TemplateSaveQueue::instance().waitUntilIdle(); }
    Edited(const Edited &) = delete;
    Edited &operator=(const Edited &) = delete;

    // The view's own relayout after a change runs in the next event.
    static void settle() { QCoreApplication::processEvents(); }

    // Declared first, so it is destroyed last, after the pane and the view that may still refer to
    // files in it.
    QTemporaryDir folder;
    Template *view = nullptr;
    Node_Markable *node = nullptr;
    std::unique_ptr<ThinScrollPane> pane; // owns the view
};

// Timed: selecting the middle node, adding a child and the relayout. Untimed: removing that node's
// last child, the one just added, so every iteration starts with the same children.
void addChild(benchmark::State &state, bool nested)
{
    Edited e(static_cast<int>(state.range(0)), nested);
    for (auto _ : state) {
        e.view->setSelectedNode(e.node);
        e.view->handleAddChild(QStringLiteral("added"));
        Edited::settle();
        state.PauseTiming();
        e.view->treeModel()->removeNode(e.node->lastChild());
        Edited::settle();
        state.ResumeTiming();
    }
}

// Untimed: a node is inserted at the middle node's index, pushing the middle node one place down.
// Timed: only its deletion and the relayout, which bring the middle node back to its index.
void deleteNode(benchmark::State &state, bool nested)
{
    Edited e(static_cast<int>(state.range(0)), nested);
    Node_Markable *parent = e.node->parent();
    const int index = e.node->indexInParent();
    for (auto _ : state) {
        state.PauseTiming();
        Node_Markable *victim =
            e.view->treeModel()->insertNode(parent, std::make_unique<Node_Markable>(QStringLiteral("victim")), index);
        Edited::settle();
        state.ResumeTiming();
        e.view->handleDeleteNode(victim);
        Edited::settle();
    }
}

void moveNode(benchmark::State &state, bool nested)
{
    Edited e(static_cast<int>(state.range(0)), nested);
    // Alternating up and down brings the node back to its place every two iterations; after an odd
    // number of iterations it ends one place higher.
    bool up = true;
    for (auto _ : state) {
        e.view->setSelectedNode(e.node);
        if (up)
            e.view->requestMoveUp();
        else
            e.view->requestMoveDown();
        Edited::settle();
        up = !up;
    }
}

// The same operations without the save: what the edit itself costs.
void modelOnly(benchmark::State &state, bool nested)
{
    // Adds a child, selects it, moves the middle node up and down and removes the child again, so
    // each iteration leaves the tree as it found it.
    Edited e(static_cast<int>(state.range(0)), nested);
    Node_Markable *parent = e.node->parent();
    for (auto _ : state) {
        Node_Markable *added = e.view->treeModel()->appendNode(e.node, std::make_unique<Node_Markable>(QStringLiteral("x")));
        e.view->selectAndScrollToNode(added);
        e.view->handleMoveUp(e.node);
        e.view->handleMoveDown(e.node);
        e.view->treeModel()->removeNode(added);
        e.view->setSelectedNode(e.node);
        Edited::settle();
    }
    benchmark::DoNotOptimize(parent);
}

// The tree and its model alone, no view: an insert, two moves and a removal
// of a node among the middle node's siblings.
void modelAlone(benchmark::State &state, bool nested)
{
    // Builds the tree straight from the generated lines, with no file, view or save queue.
    const int lines = static_cast<int>(state.range(0));
    TreeMaker maker;
    TreeModel_Empty model(maker.makeTreeFromList(QStringLiteral("big.txt"),
                                                 nested ? CorpusGenerator::nested(lines) : CorpusGenerator::flat(lines)));
    Node_Markable *root = model.root();
    Node_Markable *node = root->childAt(root->childCount() / 2);
    for (auto _ : state) {
        // The new node goes right after the middle node among the root's children.
        Node_Markable *added = model.insertNode(root, std::make_unique<Node_Markable>(QStringLiteral("x")),
                                                node->indexInParent() + 1);
        // Each index is read again before its move: a node at index 500 is moved to 499, then to
        // 500 again.
        model.moveNode(node, root, node->indexInParent() - 1);
        model.moveNode(node, root, node->indexInParent() + 1);
        // Keeps the removal's result alive, so the call is not dropped.
        benchmark::DoNotOptimize(model.removeNode(added));
    }
}

void pasteLines(benchmark::State &state, bool nested)
{
    Edited e(static_cast<int>(state.range(0)), nested);
    // Ten thousand node texts, joined by newlines into one paste of that many lines.
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << CorpusGenerator::nodeText(i);
    const QString text = lines.join(QLatin1Char('\n'));
    for (auto _ : state) {
        e.view->setSelectedNode(e.node);
        // Pastes the lines as children of the middle node.
        e.view->insertTransferredChildNode(text);
        Edited::settle();
        state.PauseTiming();
        // Waits for the save the paste started, so it does not run into the next timed iteration.
        TemplateSaveQueue::instance().waitUntilIdle();
        // Removes from the last child to the first, so the indices of the children still to be
        // removed stay the same.
        for (int i = e.node->childCount() - 1; i >= 0; --i)
            e.view->treeModel()->removeNode(e.node->childAt(i));
        Edited::settle();
        state.ResumeTiming();
    }
}

// Each registered function fixes the nested flag; the paste runs only on the nested Template.
void BM_NodeOpsAddChildNested(benchmark::State &state) { addChild(state, true); }
void BM_NodeOpsAddChildFlat(benchmark::State &state) { addChild(state, false); }
void BM_NodeOpsDeleteNested(benchmark::State &state) { deleteNode(state, true); }
void BM_NodeOpsDeleteFlat(benchmark::State &state) { deleteNode(state, false); }
void BM_NodeOpsMoveNested(benchmark::State &state) { moveNode(state, true); }
void BM_NodeOpsMoveFlat(benchmark::State &state) { moveNode(state, false); }
void BM_NodeOpsWithoutSaveNested(benchmark::State &state) { modelOnly(state, true); }
void BM_NodeOpsWithoutSaveFlat(benchmark::State &state) { modelOnly(state, false); }
void BM_NodeOpsPaste10kLines(benchmark::State &state) { pasteLines(state, true); }
void BM_NodeOpsModelAloneNested(benchmark::State &state) { modelAlone(state, true); }
void BM_NodeOpsModelAloneFlat(benchmark::State &state) { modelAlone(state, false); }

} // namespace

// Each Arg is the number of generated lines handed to Edited or modelAlone.
BENCHMARK(BM_NodeOpsAddChildNested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsAddChildFlat)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsDeleteNested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsDeleteFlat)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsMoveNested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsMoveFlat)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsWithoutSaveNested)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeOpsWithoutSaveFlat)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The model-alone forms report in microseconds, the others in milliseconds.
BENCHMARK(BM_NodeOpsModelAloneNested)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeOpsModelAloneFlat)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NodeOpsPaste10kLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
