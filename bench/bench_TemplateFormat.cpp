#include "CorpusGenerator.h"
#include "ListLoaderUTF8.h"
#include "ListSaverUTF8.h"
#include "Normalizer.h"
#include "TreeMaker.h"
#include "TreeNodeMatcher.h"
#include "TreeSearcher_Boolean.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

namespace {

enum Shape { Nested = 0, Flat = 1, Deep = 2 };

const char *shapeName(int shape)
{
    return shape == Nested ? "nested" : shape == Flat ? "flat" : "deep";
}

// Corpora are made once per shape and size.
const QStringList &corpus(int shape, int lines)
{
    static std::map<std::pair<int, int>, QStringList> cache;
    auto it = cache.find({shape, lines});
    if (it == cache.end()) {
        QStringList made = shape == Nested ? CorpusGenerator::nested(lines)
                           : shape == Flat ? CorpusGenerator::flat(lines)
                                           : CorpusGenerator::deep(lines);
        it = cache.emplace(std::make_pair(shape, lines), std::move(made)).first;
    }
    return it->second;
}

void label(benchmark::State &state, int shape, int lines)
{
    state.SetLabel(shapeName(shape));
    state.SetItemsProcessed(state.iterations() * lines);
}

// Building the tree from lines (the tree is freed inside the loop too).
void BM_BuildTree(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const QStringList &input = corpus(shape, lines);
    for (auto _ : state) {
        std::unique_ptr<Node_Markable> root = TreeMaker().makeTreeFromList(QStringLiteral("b.txt"), input);
        benchmark::DoNotOptimize(root.get());
    }
    label(state, shape, lines);
}

// Writing the tree back as lines.
void BM_Normalize(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const std::unique_ptr<Node_Markable> root =
        TreeMaker().makeTreeFromList(QStringLiteral("b.txt"), corpus(shape, lines));
    for (auto _ : state) {
        QStringList out = Normalizer().normalize(root.get());
        benchmark::DoNotOptimize(out.constData());
    }
    label(state, shape, lines);
}

// Reading a Template file and building its tree.
void BM_LoadAndBuild(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("b.txt"));
    if (!dir.isValid() || !ListSaverUTF8().save(file, corpus(shape, lines))) {
        state.SkipWithError("cannot write the corpus file");
        return;
    }
    for (auto _ : state) {
        const std::optional<QStringList> read = ListLoaderUTF8().load(file);
        std::unique_ptr<Node_Markable> root = TreeMaker().makeTreeFromList(QStringLiteral("b.txt"), read);
        benchmark::DoNotOptimize(root.get());
    }
    label(state, shape, lines);
}

// The Boolean search over every node of the tree (no hit: every node tested).
void BM_BooleanSearch(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const std::unique_ptr<Node_Markable> root =
        TreeMaker().makeTreeFromList(QStringLiteral("b.txt"), corpus(shape, lines));
    for (auto _ : state) {
        TreeSearcher_Boolean searcher(root.get(), QStringLiteral("example&&!nowhere&&zzz"), false);
        benchmark::DoNotOptimize(searcher.findAll().size());
    }
    label(state, shape, lines);
}

// Finding the last node again in a copy of the tree.
void BM_MatchNode(benchmark::State &state)
{
    const int shape = int(state.range(0));
    const int lines = int(state.range(1));
    const std::unique_ptr<Node_Markable> root =
        TreeMaker().makeTreeFromList(QStringLiteral("b.txt"), corpus(shape, lines));
    const std::unique_ptr<Node_Markable> copy = root->clone();
    const Node_Markable *target = copy->preorder().back();
    for (auto _ : state) {
        TreeNodeMatcher matcher(root.get());
        benchmark::DoNotOptimize(matcher.findNextMatchingNode(*target));
    }
    label(state, shape, lines);
}

// Sizes: 1k, 10k, 100k lines. The deep shape stops at 10k: its file holds one
// space per level on every line, so 100k lines would be about 5 GB.
void sizes(benchmark::internal::Benchmark *b)
{
    for (int shape : {Nested, Flat})
        for (int lines : {1000, 10000, 100000})
            b->Args({shape, lines});
    for (int lines : {1000, 10000})
        b->Args({Deep, lines});
    b->ArgNames({"shape", "lines"});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_BuildTree)->Apply(sizes);
BENCHMARK(BM_Normalize)->Apply(sizes);
BENCHMARK(BM_LoadAndBuild)->Apply(sizes);
BENCHMARK(BM_BooleanSearch)->Apply(sizes);
BENCHMARK(BM_MatchNode)->Apply(sizes);
