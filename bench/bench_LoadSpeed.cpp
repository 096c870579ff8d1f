// Loading a Template file as the Template view does, measured against the
// floor of reading, decoding and splitting the same file in the same run.
#include "BenchCompare.h"
#include "CorpusGenerator.h"

#include "TemplateLoad.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The floor: the file's bytes read, decoded as UTF-8 and cut into one string
// per line at CR, LF and CR LF; the least any reader of lines does.
QStringList readDecodeSplit(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(in.readAll());
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == QLatin1Char('\n') || data[i] == QLatin1Char('\r')) {
            lines.append(QString(data + start, i - start));
            if (data[i] == QLatin1Char('\r') && i + 1 < size && data[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.append(QString(data + start, size - start));
    return lines;
}

using TemplateLoad::readAndBuild;

// One thread of its own that runs the jobs handed to it, one at a time, as
// the view's load worker does (its memory comes from that thread's arena).
class OneThread
{
public:
    OneThread() : m_thread([this] { loop(); }) {}
    ~OneThread()
    {
        run({});
        m_thread.join();
    }
    OneThread(const OneThread &) = delete;
    OneThread &operator=(const OneThread &) = delete;

    // Runs the job there and waits for it; an empty job ends the thread.
    void run(std::function<void()> job)
    {
        std::unique_lock lock(m_mutex);
        m_job = std::move(job);
        m_pending = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_pending; });
    }

private:
    void loop()
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_pending; });
            std::function<void()> job = std::move(m_job);
            if (job)
                job();
            m_pending = false;
            m_changed.notify_all();
            if (!job)
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    bool m_pending = false;
    std::thread m_thread;
};

void label(benchmark::State &state, int shape)
{
    state.SetLabel(CorpusGenerator::shapeName(shape));
}

// Read and build against read, decode and split. The tree and the lines are
// freed outside the timing (BM_FreeTree times the freeing).
void BM_ReadAndBuild(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const bool onWorker = state.range(2) != 0;
    const QString path = CorpusGenerator::file(shape, lines);
    BenchCompare::Times floor;
    BenchCompare::Times work;
    std::unique_ptr<OneThread> worker(onWorker ? new OneThread : nullptr);
    const auto timed = [&worker](const std::function<void()> &job) {
        BenchCompare::Times times;
        if (worker)
            worker->run([&] { times = BenchCompare::time(job); });
        else
            times = BenchCompare::time(job);
        return times;
    };
    for (auto _ : state) {
        QStringList split;
        floor += timed([&] { split = readDecodeSplit(path); });
        benchmark::DoNotOptimize(split.size());
        split = QStringList();
        std::shared_ptr<Node_Markable> root;
        const BenchCompare::Times times = timed([&] { root = readAndBuild(path); });
        work += times;
        state.SetIterationTime(times.cpu);
        benchmark::DoNotOptimize(root.get());
        // Freed here, off the loading thread, as the view frees a replaced tree.
    }
    BenchCompare::report(state, floor, work);
    state.counters["cpu_ns_per_line"] = 1e9 * work.cpu / double(state.iterations()) / lines;
    label(state, shape);
}

// Freeing a loaded tree, and its share of a load-and-free loop.
void BM_FreeTree(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const QString path = CorpusGenerator::file(shape, lines);
    BenchCompare::Times load;
    BenchCompare::Times free;
    for (auto _ : state) {
        std::shared_ptr<Node_Markable> root;
        load += BenchCompare::time([&] { root = readAndBuild(path); });
        const BenchCompare::Times times = BenchCompare::time([&] { root.reset(); });
        free += times;
        state.SetIterationTime(times.cpu);
    }
    state.counters["load_cpu_ms"] = 1e3 * load.cpu / double(state.iterations());
    state.counters["share_cpu"] = free.cpu / (load.cpu + free.cpu);
    state.counters["share_wall"] = free.wall / (load.wall + free.wall);
    label(state, shape);
}

void shapes(benchmark::internal::Benchmark *b, std::initializer_list<int> sizes, bool threads = false)
{
    for (int shape : {CorpusGenerator::Nested, CorpusGenerator::Flat, CorpusGenerator::Mixed})
        for (int lines : sizes)
            for (int worker : {0, 1}) {
                if (threads)
                    b->Args({shape, lines, worker});
                else if (worker == 0)
                    b->Args({shape, lines});
            }
    if (threads)
        b->ArgNames({"shape", "lines", "worker"});
    else
        b->ArgNames({"shape", "lines"});
    b->Unit(benchmark::kMillisecond);
    b->UseManualTime();
    b->MinTime(2.0);
}

} // namespace

// worker:1 runs both on a thread of their own, as the view's load does.
BENCHMARK(BM_ReadAndBuild)->Apply([](benchmark::internal::Benchmark *b) { shapes(b, {100000, 1000000}, true); });
BENCHMARK(BM_FreeTree)->Apply([](benchmark::internal::Benchmark *b) { shapes(b, {100000}); });
