#pragma once

#include <QString>
#include <QStringList>

// Makes synthetic Templates for the benchmarks, the same for every run.
namespace CorpusGenerator {

// A Template as people write them: a few levels of nesting, labels with
// colon and bracket comments, now and then a comment over several lines, an
// empty line before each top-level node. lineCount counts node lines.
QStringList nested(int lineCount);
// Every line one deeper than the one before (one space per level).
QStringList deep(int lineCount);
// Every line a top-level node (with the empty line between them).
QStringList flat(int lineCount);

// A node text of the corpus's mixture for a given index.
QString nodeText(int index);

} // namespace CorpusGenerator
