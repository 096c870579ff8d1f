// The first save after opening a Template, each sample in a fresh process
// (brindlow_firstsave, built beside this program), against a QSaveFile of the
// same bytes in a fresh process set up the same way; the two by turns.
#include "CorpusGenerator.h"
#include "TemplateLoad.h"

#include "ListSaverUTF8.h"
#include "Normalizer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

QString firstSaveProgram()
{
    // Takes the running executable's path from the /proc symlink and drops its last component. For
    // example, /build/bench/brindlow_bench becomes /build/bench/brindlow_firstsave.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2)
           + QStringLiteral("/brindlow_firstsave");
}

// The figures a run printed as name=value, empty when it failed.
std::map<QString, double> run(const QStringList &arguments)
{
    QProcess process;
    process.start(firstSaveProgram(), arguments);
    // A run that times out after two minutes, crashes or exits nonzero gives an empty map, which
    // the caller treats as a failed run.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    std::map<QString, double> figures;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Collects each name=value token. For example, "wall_ms=12.500 gui_faults=3" gives wall_ms
    // 12.5 and gui_faults 3. A repeated name keeps its last value.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("(\\w+)=([-0-9.]+)")).globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        figures[match.captured(1)] = match.captured(2).toDouble();
    }
    return figures;
}

// Takes the vector by value, so sorting does not touch the caller's data. An even count averages
// the middle two: {1, 3, 4, 9} gives 3.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QByteArray readBytes(const QString &path)
{
    QFile in(path);
    // An unreadable file reads as empty bytes, which then fail the comparison with the expected
    // save.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // A short write counts as a failure.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// range(0): the shape, range(1): lines, range(2): samples of each.
void BM_FirstSaveCold(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const int samples = int(state.range(2));
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("big.txt"));
    // Handed to --floor, so the floor writes exactly the bytes the work's save produces.
    const QString expectedFile = folder.filePath(QStringLiteral("expected.bin"));
    // The bytes a save of the loaded tree writes.
    const QByteArray expected =
        ListSaverUTF8::encode(Normalizer().normalize(TemplateLoad::readAndBuild(CorpusGenerator::file(shape, lines)).get()));
    if (!writeBytes(expectedFile, expected)) {
        state.SkipWithError("cannot write the expected bytes");
        return;
    }
    // Keyed by figure name, each holding one value per sample across all iterations.
    std::map<QString, std::vector<double>> figures;
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            // Restores the generated Template before each sample, because the previous --work run
            // saved over big.txt.
            if (!writeBytes(big, CorpusGenerator::fileBytes(CorpusGenerator::lines(shape, lines)))) {
                state.SkipWithError("cannot write the Template");
                return;
            }
            const QStringList work{QStringLiteral("--work"), folder.path(), QStringLiteral("big")};
            const QStringList floor{QStringLiteral("--floor"), folder.path(), QStringLiteral("big"), expectedFile};
            // By turns, each first half of the time.
            const std::map<QString, double> first = run(i % 2 ? floor : work);
            const std::map<QString, double> second = run(i % 2 ? work : floor);
            const std::map<QString, double> &w = i % 2 ? second : first;
            const std::map<QString, double> &f = i % 2 ? first : second;
            if (w.empty() || f.empty()) {
                state.SkipWithError("a measuring run failed");
                return;
            }
            // --floor writes floor.txt, so big.txt now holds only the work's save, checked byte
            // for byte.
            if (readBytes(big) != expected) {
                state.SkipWithError("the saved file differs from the expected bytes");
                return;
            }
            for (const auto &[key, value] : w)
                figures[key].push_back(value);
            // Stores the floor's wall_ms under its own name so it does not mix with the work's
            // wall_ms figures.
            figures[QStringLiteral("floor_wall_ms")].push_back(f.at(QStringLiteral("wall_ms")));
            figures[QStringLiteral("ratio_wall")].push_back(w.at(QStringLiteral("wall_ms"))
                                                            / f.at(QStringLiteral("wall_ms")));
        }
    }
    // Each key has at least one value here, so max_element always points to a real value.
    for (const auto &[key, values] : figures) {
        state.counters[key.toStdString()] = median(values);
        state.counters["max_" + key.toStdString()] = *std::max_element(values.begin(), values.end());
    }
    state.SetLabel(CorpusGenerator::shapeName(shape));
}

} // namespace

// Medians (and the largest) of the samples; each iteration is a whole series.
BENCHMARK(BM_FirstSaveCold)
    ->Args({CorpusGenerator::Nested, 100000, 9})
    ->Args({CorpusGenerator::Flat, 100000, 9})
    ->Args({CorpusGenerator::Mixed, 100000, 9})
    ->ArgNames({"shape", "lines", "samples"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
