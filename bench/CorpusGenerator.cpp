/*
 * Generates deterministic Template text in four shapes and caches it per shape and size, as line
 * lists and as files. Fixed seeds keep the random nesting the same on every run. nested and mixed
 * share nextIndent for depth and blank lines, and nodeText for labels. lines() builds each shape
 * and size once and keeps it in a static map. file() writes those lines once into a static
 * temporary folder, so later benchmarks reuse both the text and the path.
 */
#include "CorpusGenerator.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>
#include <utility>

namespace CorpusGenerator {

QString nodeText(int index)
{
    const QString n = QString::number(index);
    // Cycles through five label forms by index, so any run of five consecutive nodes contains each
    // form once.
    switch (index % 5) {
    case 0:
        return QStringLiteral("Account ") + n + QStringLiteral(": user") + n + QStringLiteral("@example.com");
    case 1:
        return QStringLiteral("Address ") + n + QStringLiteral(" [12 High Street, Flat ") + n
               + QStringLiteral("]");
    case 2:
        return QStringLiteral("Link (web) ") + n + QStringLiteral(": https://example.com/page/") + n;
    case 3:
        return QStringLiteral("Heading ") + n;
    default:
        return QStringLiteral("Phone ") + n + QStringLiteral(": 555-") + n;
    }
}

namespace {

// Goes up or down by a step, at most five levels deep, with an empty line
// before every top-level node but the first; the indentation of the level.
QString nextIndent(QRandomGenerator &random, int &level, bool first, QStringList &lines)
{
    // The step is -1, 0 or +1, chosen at random.
    const int step = int(random.bounded(3)) - 1;
    // The upper bound caps the level at 4, giving levels 0 to 4. For example, level 4 plus 1 stays
    // 4, and level 0 minus 1 stays 0.
    level = qBound(0, level + step, qMin(4, level + 1));
    // A blank line is appended directly to the list and is not counted by callers, so a result can
    // hold more lines than lineCount.
    if (level == 0 && !first)
        lines.append(QString());
    return QString(level, QLatin1Char(' '));
}

} // namespace

QStringList nested(int lineCount)
{
    QRandomGenerator random(20260101);
    QStringList lines;
    // The extra quarter makes room for the uncounted blank lines.
    lines.reserve(lineCount + lineCount / 4);
    int level = 0;
    int written = 0;
    while (written < lineCount) {
        const QString indent = nextIndent(random, level, written == 0, lines);
        // The three-line note is written only when it fits. Its second and third lines have no
        // indent, since they continue the bracket. Notes start at written 50, 147, 244 and so on.
        if (written % 97 == 50 && written + 3 <= lineCount) {
            lines.append(indent + QStringLiteral("Note ") + QString::number(written)
                         + QStringLiteral(" [first line"));
            lines.append(QStringLiteral("second line"));
            lines.append(QStringLiteral("last line]"));
            // The note counts all three lines toward lineCount.
            written += 3;
        } else {
            lines.append(indent + nodeText(written));
            ++written;
        }
    }
    return lines;
}

QStringList mixed(int lineCount)
{
    QRandomGenerator random(20260202);
    QStringList lines;
    lines.reserve(lineCount + lineCount / 4);
    int level = 0;
    int written = 0;
    int node = 0;
    while (written < lineCount) {
        const QString indent = nextIndent(random, level, written == 0, lines);
        // Drawn on every pass, whether or not this node becomes a note.
        const int extra = int(random.bounded(3)) + 1; // continuation lines
        // Only when the whole note fits; otherwise this node is a plain line, and node still
        // advances.
        if (node % 4 == 3 && written + 1 + extra <= lineCount) {
            lines.append(indent + QStringLiteral("Note ") + QString::number(node) + QStringLiteral(" [first line of ")
                         + QString::number(written));
            for (int i = 1; i < extra; ++i)
                lines.append(i == 2 ? QString() : QStringLiteral("  more text, line ") + QString::number(i));
            lines.append(QStringLiteral("last line]"));
            written += 1 + extra;
        } else {
            lines.append(indent + nodeText(node));
            ++written;
        }
        ++node;
    }
    return lines;
}

QStringList deep(int lineCount)
{
    QStringList lines;
    lines.reserve(lineCount);
    for (int i = 0; i < lineCount; ++i)
        lines.append(QString(i, QLatin1Char(' ')) + nodeText(i));
    return lines;
}

QStringList flat(int lineCount)
{
    QStringList lines;
    // Sized for n nodes plus n-1 separating empty lines.
    lines.reserve(2 * lineCount);
    for (int i = 0; i < lineCount; ++i) {
        if (i > 0)
            lines.append(QString());
        lines.append(nodeText(i));
    }
    return lines;
}

const char *shapeName(int shape)
{
    switch (shape) {
    case Nested:
        return "nested";
    case Flat:
        return "flat";
    case Deep:
        return "deep";
    default:
        // Any value other than the three listed is named "mixed", matching the fallback in
        // lines().
        return "mixed";
    }
}

const QStringList &lines(int shape, int lineCount)
{
    // std::map nodes do not move, so the returned references stay valid as more entries are added.
    static std::map<std::pair<int, int>, QStringList> made;
    auto it = made.find({shape, lineCount});
    if (it == made.end()) {
        // Shapes other than Nested, Flat and Deep fall back to mixed.
        QStringList result = shape == Nested ? nested(lineCount)
                             : shape == Flat ? flat(lineCount)
                             : shape == Deep ? deep(lineCount)
                                             : mixed(lineCount);
        it = made.emplace(std::make_pair(shape, lineCount), std::move(result)).first;
    }
    return it->second;
}

QByteArray fileBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        // Every line gets a trailing newline, including the last one. An empty list gives empty
        // bytes.
        bytes.append(line.toUtf8());
        bytes.append('\n');
    }
    return bytes;
}

QString file(int shape, int lineCount)
{
    // Static, so the folder and its files live until the program ends.
    static QTemporaryDir folder;
    static std::map<std::pair<int, int>, QString> written;
    auto it = written.find({shape, lineCount});
    if (it == written.end()) {
        const QString path = folder.filePath(QStringLiteral("%1-%2.txt").arg(shapeName(shape)).arg(lineCount));
        QFile out(path);
        // Aborts the program rather than returning a path to a missing file.
        if (!out.open(QIODevice::WriteOnly) || out.write(fileBytes(lines(shape, lineCount))) < 0)
            qFatal("cannot write the corpus file %s", qPrintable(path));
        out.close();
        it = written.emplace(std::make_pair(shape, lineCount), path).first;
    }
    return it->second;
}

} // namespace CorpusGenerator
