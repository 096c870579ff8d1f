#pragma once

#include <QByteArray>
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
// The nested shape with many bracket comments: every fourth node a bracket
// comment over two to four lines, some of them with blank lines inside.
QStringList mixed(int lineCount);

// A node text of the corpus's mixture for a given index.
QString nodeText(int index);

enum Shape { Nested = 0, Flat = 1, Deep = 2, Mixed = 3 };
const char *shapeName(int shape);
// The lines of a shape, made once per run for each shape and size.
const QStringList &lines(int shape, int lineCount);
// The bytes of a Template file holding the lines: UTF-8, "\n" after each.
QByteArray fileBytes(const QStringList &lines);
// The path of a Template file of a shape and size, written once per run into
// a temporary folder that goes when the program ends.
QString file(int shape, int lineCount);

} // namespace CorpusGenerator
