// Search All over a generated folder of 1,000 Templates x 1,000 lines:
// a query that matches nothing against `grep -c` over the same folder in
// the same run; how soon the first hits of a query that matches every node
// are on screen; how long the GUI thread is ever blocked (a 10 ms timer
// probe) while a million rows arrive; how soon Stop ends the search; and
// the memory a row costs.
#include "BenchApplication.h"
#include "CorpusGenerator.h"

#include "ListSaverUTF8.h"
#include "Prefs.h"
#include "SearchResultsModel.h"
#include "SearchWindow.h"
#include "Table_SearchResults.h"
#include "TextField_Limited.h"
#include "TreeMaker.h"
#include "Worker_MultiFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <sys/resource.h>
#include <memory>
#include <vector>

namespace {

constexpr int TEMPLATES = 1000;
constexpr int LINES = 1000;
const QString NO_MATCH = QStringLiteral("zqxjv");
const QString EVERY_NODE = QStringLiteral("e"); // every node text of the corpus has an "e"
const QString NO_MATCH_PARSED = QStringLiteral("!e");

// The folder, written once per run.
struct Corpus
{
    Corpus()
    {
        folder = dir.filePath(QStringLiteral("Templates"));
        QDir().mkpath(folder);
        const QStringList lines = CorpusGenerator::nested(LINES);
        // A comment over three lines is one node.
        nodes = TreeMaker().makeTreeFromList(QStringLiteral("t.txt"), lines)->nodeCount() - 1;
        ListSaverUTF8 saver;
        for (int i = 0; i < TEMPLATES; ++i) {
            const QString file = QStringLiteral("%1/t%2.txt").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
            saver.save(file, lines);
            bytes += QFileInfo(file).size();
        }
        Prefs::setMap(Prefs::Map{{QStringLiteral("folder.templates"), folder},
                                 {QStringLiteral("exactmatch"), QStringLiteral("false")}});
    }
    QTemporaryDir dir;
    QString folder;
    int nodes = 0; // per Template
    qint64 bytes = 0;
};

Corpus &corpus()
{
    static Corpus c;
    return c;
}

// Processor time (user and system) of this process, or of its waited-for
// children, in ms: on a machine busy with other work, wall times stretch,
// processor times much less.
double processCpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double grepSeconds(const QString &pattern)
{
    QProcess grep;
    grep.setProgram(QStringLiteral("grep"));
    grep.setArguments({QStringLiteral("-r"), QStringLiteral("-c"), QStringLiteral("-F"), pattern,
                       corpus().folder});
    grep.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    grep.start();
    grep.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

struct WorkerRun
{
    double seconds = 0;
    qint64 rows = 0;
};

WorkerRun runWorker(const QString &query, int threads)
{
    Worker_MultiFile worker(corpus().folder, query, false, 1);
    SearchWorker::Limits limits;
    limits.threads = threads;
    worker.setLimits(limits);
    WorkerRun run;
    QEventLoop loop;
    QObject::connect(&worker, &SearchWorker::published, &loop,
                     [&run](const SearchBatch &batch) { run.rows += batch.rowCount; });
    QObject::connect(&worker, &SearchWorker::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    worker.start();
    loop.exec();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    return run;
}

// Processor time of the calling thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

// The search window, shown offscreen, with nothing but the folder.
struct ShownWindow
{
    ShownWindow()
    {
        BenchApplication::instance();
        corpus();
        window = std::make_unique<SearchWindow>(nullptr, nullptr, nullptr, nullptr);
        window->resize(700, 500);
        window->show();
        QCoreApplication::processEvents();
    }
    ~ShownWindow()
    {
        window->doStopEitherSearch();
        if (Worker_MultiFile *worker = window->worker_MultiFile())
            worker->waitForThreads();
        window->clearModel();
    }
    ShownWindow(const ShownWindow &) = delete;
    ShownWindow &operator=(const ShownWindow &) = delete;

    void start(const QString &query)
    {
        window->textField_Search()->setText(query);
        window->doSearchAllAction();
    }
    int rows() const { return window->tableModel()->rowCount(); }
    void runUntil(const std::function<bool()> &done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    std::unique_ptr<SearchWindow> window;
};

// ---------------------------------------------------------------------------

// Arguments: threads (0: the default), and which query: 0 "zqxjv", which no
// line holds, so no tree is built; 1 "!e", which every node fails, so every
// file is read, split, built and searched.
void BM_SearchAllNoMatchVsGrep(benchmark::State &state)
{
    BenchApplication::instance();
    corpus();
    const int threads = static_cast<int>(state.range(0));
    const QString query = state.range(1) == 0 ? NO_MATCH : NO_MATCH_PARSED;
    runWorker(query, threads); // warm the page cache
    grepSeconds(NO_MATCH);
    double grepTotal = 0;
    double searchTotal = 0;
    double grepCpu = 0;
    double searchCpu = 0;
    for (auto _ : state) {
        const double childrenBefore = processCpuMs(RUSAGE_CHILDREN);
        const double grep = grepSeconds(NO_MATCH);
        grepCpu += processCpuMs(RUSAGE_CHILDREN) - childrenBefore;
        const double selfBefore = processCpuMs(RUSAGE_SELF);
        const WorkerRun run = runWorker(query, threads);
        searchCpu += processCpuMs(RUSAGE_SELF) - selfBefore;
        if (run.rows != 0)
            state.SkipWithError("the query matched");
        grepTotal += grep;
        searchTotal += run.seconds;
        state.SetIterationTime(run.seconds);
    }
    const double n = double(state.iterations());
    state.counters["grep_ms"] = grepTotal / n * 1000;
    state.counters["search_ms"] = searchTotal / n * 1000;
    state.counters["x_grep"] = searchTotal / grepTotal;
    state.counters["corpus_MB"] = double(corpus().bytes) / 1e6;
    state.counters["grep_cpu_ms"] = grepCpu / n;
    state.counters["search_cpu_ms"] = searchCpu / n;
    state.counters["x_grep_cpu"] = searchCpu / grepCpu;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A rare term (no line holds it), a common one (every node: 980,000 hits)
// and a Boolean query ("a&&!b": about 600,000 hits) against `grep -c` of
// the query's term over the same folder, by turns in every iteration.
// where 0: the worker alone until its finished() (rows made and handed to
// the GUI thread, which counts them); 1: the shown window until the search
// ends, every row in its table.
void BM_SearchAllVsGrep(benchmark::State &state)
{
    struct Query
    {
        QString query;
        QString grepTerm;
    };
    static const Query queries[] = {{NO_MATCH, NO_MATCH},
                                    {EVERY_NODE, EVERY_NODE},
                                    {QStringLiteral("a&&!b"), QStringLiteral("a")}};
    const Query &q = queries[state.range(0)];
    const bool inWindow = state.range(1) == 1;
    std::unique_ptr<ShownWindow> shown;
    if (inWindow)
        shown = std::make_unique<ShownWindow>();
    BenchApplication::instance();
    corpus();
    runWorker(q.query, 0); // warm the page cache
    grepSeconds(q.grepTerm);
    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    std::vector<double> searchMs;
    std::vector<double> grepMs;
    std::vector<double> firstMs;
    qint64 rows = 0;
    for (auto _ : state) {
        const double childrenBefore = processCpuMs(RUSAGE_CHILDREN);
        const double grep = grepSeconds(q.grepTerm);
        const double grepCpu = processCpuMs(RUSAGE_CHILDREN) - childrenBefore;
        const double selfBefore = processCpuMs(RUSAGE_SELF);
        double seconds = 0;
        double first = -1;
        double searchCpu = 0;
        if (inWindow) {
            shown->window->clearModel();
            QElapsedTimer timer;
            timer.start();
            shown->start(q.query);
            shown->runUntil([&] {
                if (first < 0 && shown->rows() > 0)
                    first = double(timer.nsecsElapsed()) / 1e6;
                return !shown->window->isSearching();
            });
            seconds = double(timer.nsecsElapsed()) / 1e9;
            rows = shown->rows();
        } else {
            Worker_MultiFile worker(corpus().folder, q.query, false, 1);
            QEventLoop loop;
            QElapsedTimer timer;
            rows = 0;
            // Kept, as the table keeps them, and freed after the timing.
            std::vector<SearchBatch> kept;
            QObject::connect(&worker, &SearchWorker::published, &loop, [&](const SearchBatch &batch) {
                if (rows == 0)
                    first = double(timer.nsecsElapsed()) / 1e6;
                rows += batch.rowCount;
                kept.push_back(batch);
            });
            QObject::connect(&worker, &SearchWorker::finished, &loop, &QEventLoop::quit);
            timer.start();
            worker.start();
            loop.exec();
            seconds = double(timer.nsecsElapsed()) / 1e9;
            searchCpu = processCpuMs(RUSAGE_SELF) - selfBefore;
        }
        if (inWindow)
            searchCpu = processCpuMs(RUSAGE_SELF) - selfBefore;
        ratios.push_back(seconds / grep);
        cpuRatios.push_back(searchCpu / grepCpu);
        searchMs.push_back(seconds * 1e3);
        grepMs.push_back(grep * 1e3);
        if (first >= 0)
            firstMs.push_back(first);
        state.SetIterationTime(seconds);
    }
    if (inWindow)
        shown->window->clearModel();
    state.counters["rows"] = double(rows);
    state.counters["search_ms"] = median(searchMs);
    state.counters["grep_ms"] = median(grepMs);
    state.counters["x_grep"] = median(ratios);
    state.counters["x_grep_cpu"] = median(cpuRatios);
    state.counters["first_rows_ms"] = median(firstMs);
}

void BM_SearchAllFirstHitsOnScreen(benchmark::State &state)
{
    ShownWindow shown;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        shown.start(EVERY_NODE);
        shown.runUntil([&] { return shown.rows() > 0; });
        shown.window->table_SearchResults()->viewport()->repaint();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        shown.window->doStopEitherSearch();
        shown.window->worker_MultiFile()->waitForThreads();
    }
    state.counters["worst_ms"] = worst * 1000;
}

void BM_SearchAllMillionRows(benchmark::State &state)
{
    ShownWindow shown;
    double worstGap = 0;
    double worstClear = 0;
    double bytesPerRow = 0;
    double worstInsert = 0;
    double worstCpuGap = 0;
    double worstInsertCpu = 0;
    int batches = 0;
    for (auto _ : state) {
        shown.window->clearModel();
        const qint64 before = residentBytes();
        // The probe: a 10 ms timer; any gap beyond its period is time the
        // GUI thread could not run it.
        // The GUI thread's own processor time between two ticks tells work
        // that blocked it from waiting for a processor on a busy machine.
        QElapsedTimer sinceTick;
        double gap = 0;
        double cpuAtTick = threadCpuMs();
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const double cpu = threadCpuMs();
            gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6);
            worstCpuGap = std::max(worstCpuGap, cpu - cpuAtTick);
            cpuAtTick = cpu;
            sinceTick.restart();
        });
        // One insertion, with what the sorting proxy and the view do on it.
        QElapsedTimer insertion;
        double insertionCpu = 0;
        QObject::connect(shown.window->tableModel(), &QAbstractItemModel::rowsAboutToBeInserted, &probe,
                         [&] {
                             insertion.start();
                             insertionCpu = threadCpuMs();
                         });
        QObject::connect(shown.window->tableModel(), &QAbstractItemModel::rowsInserted, &probe, [&] {
            worstInsert = std::max(worstInsert, double(insertion.nsecsElapsed()) / 1e6);
            worstInsertCpu = std::max(worstInsertCpu, threadCpuMs() - insertionCpu);
            ++batches;
        });
        QElapsedTimer timer;
        timer.start();
        probe.start(10);
        sinceTick.start();
        cpuAtTick = threadCpuMs();
        shown.start(EVERY_NODE);
        shown.runUntil([&] { return !shown.window->isSearching(); });
        probe.stop();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        worstGap = std::max(worstGap, gap);
        if (shown.rows() != corpus().nodes * TEMPLATES)
            state.SkipWithError("not every row arrived");
        // The first run's growth: later runs reuse the memory freed before.
        if (bytesPerRow == 0)
            bytesPerRow = double(residentBytes() - before) / shown.rows();
        QElapsedTimer clear;
        clear.start();
        shown.window->clearModel();
        worstClear = std::max(worstClear, double(clear.nsecsElapsed()) / 1e6);
    }
    state.counters["rows"] = corpus().nodes * TEMPLATES;
    state.counters["max_tick_gap_ms"] = worstGap;
    state.counters["clear_ms"] = worstClear;
    state.counters["max_insert_ms"] = worstInsert;
    state.counters["max_insert_gui_cpu_ms"] = worstInsertCpu;
    state.counters["max_tick_gap_gui_cpu_ms"] = worstCpuGap;
    state.counters["batches"] = double(batches) / double(state.iterations());
    state.counters["bytes_per_row"] = bytesPerRow;
}

void BM_SearchAllStop(benchmark::State &state)
{
    ShownWindow shown;
    double worstThreads = 0;
    double worstCall = 0;
    qint64 lateRows = 0;
    for (auto _ : state) {
        shown.start(EVERY_NODE);
        shown.runUntil([&] { return shown.rows() >= 100000; });
        QElapsedTimer timer;
        timer.start();
        shown.window->doStopEitherSearch();
        const double call = double(timer.nsecsElapsed()) / 1e6;
        const int rowsAtStop = shown.rows();
        shown.window->worker_MultiFile()->waitForThreads();
        const double threads = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(threads / 1000);
        // Whatever was still on its way must not show.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        lateRows += shown.rows() - rowsAtStop;
        worstCall = std::max(worstCall, call);
        worstThreads = std::max(worstThreads, threads);
        shown.window->clearModel();
    }
    state.counters["stop_call_ms"] = worstCall;
    state.counters["threads_end_ms"] = worstThreads;
    state.counters["rows_after_stop"] = double(lateRows);
}

} // namespace

BENCHMARK(BM_SearchAllNoMatchVsGrep)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchAllVsGrep)->Args({0, 0})->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_SearchAllFirstHitsOnScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchAllMillionRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchAllStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
