// Saving a Template as the save queue does (the snapshot, then the write),
// measured against a QSaveFile of the same bytes in the same run.
#include "BenchCompare.h"
#include "CorpusGenerator.h"

#include "IndentedLines.h"
#include "ListSaverUTF8.h"
#include "Normalizer.h"
#include "TemplateLoad.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void BM_Save(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    // The tree as a load gives it: its node texts lie in read order.
    const std::shared_ptr<Node_Markable> root = TemplateLoad::readAndBuild(CorpusGenerator::file(shape, lines));
    const QByteArray bytes = ListSaverUTF8::encode(Normalizer().normalize(root.get()));
    QTemporaryDir dir;
    const QString floorFile = dir.filePath(QStringLiteral("floor.txt"));
    const QString workFile = dir.filePath(QStringLiteral("work.txt"));
    BenchCompare::Times floor;
    BenchCompare::Times work;
    BenchCompare::Times snapshot;
    qsizetype snapshotLines = 0;
    for (auto _ : state) {
        floor += BenchCompare::time([&] { BenchCompare::saveWithQSaveFile(floorFile, bytes); });
        const BenchCompare::Times times = BenchCompare::time([&] {
            IndentedLines lines;
            snapshot += BenchCompare::time([&] { lines = Normalizer().indentedLines(root.get()); });
            snapshotLines = lines.size();
            ListSaverUTF8().save(workFile, lines);
        });
        work += times;
        state.SetIterationTime(times.cpu);
    }
    if (readBytes(workFile) != bytes)
        state.SkipWithError("the saved file differs from the expected bytes");
    BenchCompare::report(state, floor, work);
    state.counters["snapshot_cpu_ms"] = 1e3 * snapshot.cpu / double(state.iterations());
    // What the snapshot holds beside the shared texts, against the file.
    state.counters["snapshot_per_file_byte"] =
        double(snapshotLines * qsizetype(sizeof(IndentedLines::Line))) / double(bytes.size());
    state.SetLabel(CorpusGenerator::shapeName(shape));
}

} // namespace

BENCHMARK(BM_Save)
    ->Args({CorpusGenerator::Nested, 100000})
    ->Args({CorpusGenerator::Flat, 100000})
    ->Args({CorpusGenerator::Mixed, 100000})
    ->ArgNames({"shape", "lines"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
