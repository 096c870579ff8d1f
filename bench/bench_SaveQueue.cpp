// Saves back to back through the save queue, as a user's edits of a large
// Template start them: each save with its looks at the file (the stamp,
// and the bytes where the stamp alone can't tell), timed in wall time on
// the calling thread (the write runs on the queue's thread), against a
// QSaveFile of the same bytes in the same iteration. With a second hard
// link ("linked" 1) the file is written in place, keeping the version it
// replaces until the new one is synced.
#include "BenchCompare.h"
#include "CorpusGenerator.h"

#include "IndentedLines.h"
#include "ListSaverUTF8.h"
#include "Normalizer.h"
#include "TemplateLoad.h"
#include "TemplateSaveQueue.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

namespace {

void BM_SaveBackToBack(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const bool linked = state.range(2) != 0;
    const std::shared_ptr<Node_Markable> root = TemplateLoad::readAndBuild(CorpusGenerator::file(shape, lines));
    const QByteArray bytes = ListSaverUTF8::encode(Normalizer().normalize(root.get()));
    QTemporaryDir dir;
    const QString floorFile = dir.filePath(QStringLiteral("floor.txt"));
    const QString workFile = dir.filePath(QStringLiteral("work.txt"));
    TemplateSaveQueue &queue = TemplateSaveQueue::instance();
    // The first save: the queue knows the file from then on, as after a load.
    queue.enqueue(workFile, Normalizer().indentedLines(root.get()));
    queue.waitUntilIdle();
    const QByteArray second = QFile::encodeName(dir.filePath(QStringLiteral("second.txt")));
    if (linked && ::link(QFile::encodeName(workFile).constData(), second.constData()) != 0) {
        state.SkipWithError("no second hard link");
        return;
    }
    BenchCompare::Times floor;
    BenchCompare::Times work;
    for (auto _ : state) {
        floor += BenchCompare::time([&] { BenchCompare::saveWithQSaveFile(floorFile, bytes); });
        const BenchCompare::Times times = BenchCompare::time([&] {
            queue.enqueue(workFile, Normalizer().indentedLines(root.get()));
            queue.waitUntilIdle();
        });
        work += times;
        state.SetIterationTime(times.wall);
    }
    QFile in(workFile);
    if (!in.open(QIODevice::ReadOnly) || in.readAll() != bytes)
        state.SkipWithError("the saved file differs from the expected bytes");
    BenchCompare::report(state, floor, work);
    state.counters["file_mb"] = double(bytes.size()) / 1e6;
    state.SetLabel(CorpusGenerator::shapeName(shape));
}

} // namespace

BENCHMARK(BM_SaveBackToBack)
    ->Args({CorpusGenerator::Nested, 830000, 0})
    ->Args({CorpusGenerator::Nested, 830000, 1})
    ->ArgNames({"shape", "lines", "linked"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);
