// Loading and showing a large Template in the Template view: the load on its
// worker (the GUI thread waits), the model reset and the first paint of the
// view, offscreen.
#include "CorpusGenerator.h"

#include "ListSaverUTF8.h"
#include "Prefs.h"
#include "Template.h"
#include "TemplateSaveQueue.h"
#include "ThinScrollPane.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The benchmark main has no application object; widgets need one.
QApplication &application()
{
    // Another benchmark may have made it already.
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "brindlow_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A Template of generated lines in a temporary Templates Folder, and a view
// over it (not loaded yet).
struct BigTemplate
{
    BigTemplate(int lines, bool nested, bool shown)
    {
        application();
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

} // namespace

BENCHMARK(BM_TemplateViewLoadAndShowNested)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateViewLoadAndShowFlat)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateViewExpandTree)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateViewSave)->Arg(100000)->Unit(benchmark::kMillisecond);
