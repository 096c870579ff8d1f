// Loading and showing a large Template in the Template view: the load on its
// worker (the GUI thread waits), the model reset and the first paint of the
// view, offscreen.
#include "BenchApplication.h"
#include "CorpusGenerator.h"

#include "BenchCompare.h"
#include "ListSaverUTF8.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "ThinScrollPane.h"
#include "TreeMaker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The benchmark main has no application object; widgets need one.
// A Template of generated lines in a temporary Templates Folder, and a view
// over it (not loaded yet).
struct BigTemplate
{
    BigTemplate(int lines, bool nested, bool shown)
    {
        BenchApplication::instance();
        ListSaverUTF8 saver;
        saver.save(folder.filePath(QStringLiteral("big.txt")),
                   nested ? CorpusGenerator::nested(lines) : CorpusGenerator::flat(lines));
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder.path()}});
        view = new Template;
        pane.reset(view->getScrollPane());
        if (shown) {
            pane->resize(600, 800);
            pane->show();
        }
    }
    ~BigTemplate() { TemplateSaveQueue::instance().waitUntilIdle(); }
    BigTemplate(const BigTemplate &) = delete;
    BigTemplate &operator=(const BigTemplate &) = delete;

    bool load() { return view->loadTemplateUsingWorker(QStringLiteral("big")); }

    QTemporaryDir folder;
    Template *view = nullptr;
    std::unique_ptr<ThinScrollPane> pane; // owns the view
};

void loadAndShow(benchmark::State &state, bool nested)
{
    const int lines = static_cast<int>(state.range(0));
    BigTemplate big(lines, nested, true);
    for (auto _ : state) {
        big.view->clearCurrentTemplate();
        big.load();
        benchmark::DoNotOptimize(big.pane->grab()); // the first paint
    }
    state.counters["lines"] = lines;
}

void BM_TemplateViewLoadAndShowNested(benchmark::State &state)
{
    loadAndShow(state, true);
}

void BM_TemplateViewLoadAndShowFlat(benchmark::State &state)
{
    loadAndShow(state, false);
}

// Showing every level of a large nested Template.
void BM_TemplateViewExpandTree(benchmark::State &state)
{
    BigTemplate big(static_cast<int>(state.range(0)), true, true);
    big.load();
    for (auto _ : state) {
        big.view->expandTree();
        benchmark::DoNotOptimize(big.pane->grab());
        big.view->collapseTree();
    }
}

// Saving: the snapshot on the GUI thread and the write on the queue.
void BM_TemplateViewSave(benchmark::State &state)
{
    BigTemplate big(static_cast<int>(state.range(0)), true, false);
    big.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(big.view->saveCurrentTree());
}

// The GUI thread's part of loading and showing a Template, done here step
// by step as Template::loadTreeUsingWorker does once the worker has built
// the tree: the model reset with the new tree, the old tree handed to a
// worker to free, and the first paint. (The whole load cannot be timed on
// the GUI thread alone: QFuture::waitForFinished may run a task that has
// not started yet on the waiting thread.) With replace = 1 a tree of the
// same size is shown before, as when the user goes from one Template to
// another; with 0 the view is empty before.
void BM_TemplateViewGuiPart(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const bool replace = state.range(1) != 0;
    BigTemplate big(1, true, true);
    const QStringList &input = CorpusGenerator::lines(CorpusGenerator::Nested, lines);
    double wall = 0;
    for (auto _ : state) {
        big.view->setRoot(replace ? TreeMaker().makeTreeFromList(QStringLiteral("old.txt"), input)
                                  : TreeMaker::makeRoot(std::nullopt));
        benchmark::DoNotOptimize(big.pane->grab());
        QThreadPool::globalInstance()->waitForDone();
        std::shared_ptr<Node_Markable> root = TreeMaker().makeTreeFromList(QStringLiteral("big.txt"), input);
        const BenchCompare::Times times = BenchCompare::time([&] {
            std::shared_ptr<Node_Markable> oldRoot = big.view->getRootPtr();
            big.view->setRoot(std::move(root));
            QThreadPool::globalInstance()->start([oldRoot = std::move(oldRoot)]() mutable { oldRoot.reset(); });
            benchmark::DoNotOptimize(big.pane->grab());
        });
        state.SetIterationTime(times.cpu);
        wall += times.wall;
    }
    state.counters["lines"] = lines;
    state.counters["wall_ms"] = 1e3 * wall / double(state.iterations());
}

} // namespace

BENCHMARK(BM_TemplateViewGuiPart)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"lines", "replace"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_TemplateViewLoadAndShowNested)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateViewLoadAndShowFlat)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateViewExpandTree)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateViewSave)->Arg(100000)->Unit(benchmark::kMillisecond);
