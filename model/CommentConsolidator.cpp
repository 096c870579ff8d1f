#include "CommentConsolidator.h"

#include "NodeTextParser.h"
#include "Trim.h"

namespace {

// Position of the last character the trim keeps, searched from index from
// on; -1 when there is none.
qsizetype lastNonBlank(const QString &text, qsizetype from)
{
    for (qsizetype i = text.size() - 1; i >= from; --i) {
        if (!Trim::isBlankChar(text.at(i)))
            return i;
    }
    return -1;
}

} // namespace

QStringList CommentConsolidator::convertComments(const QStringList &lines)
{
    QStringList texts;
    QString current;
    // Position of the first "[" of the text under construction, -1 for none,
    // and of its last character that is not blank. Both are tracked as lines
    // are appended, so a comment that never closes does not rescan its whole
    // text for every further line.
    qsizetype open = -1;
    qsizetype last = -1;
    for (const QString &line : lines) {
        if (!current.isEmpty())
            current.append(QLatin1Char('\n'));
        const qsizetype base = current.size();
        current.append(line);
        if (open < 0) {
            const qsizetype bracket = line.indexOf(QLatin1Char('['));
            if (bracket >= 0)
                open = base + bracket;
        }
        const qsizetype lastInLine = lastNonBlank(current, base);
        if (lastInLine >= 0)
            last = lastInLine;
        // Partial: a "[" was met and the node text (trimmed, as the node will
        // store it) does not end with a "]" after it. Blanks after the closing
        // "]" are invisible in an editor and must not swallow the next lines.
        const bool partial = open >= 0 && !(last > open && current.at(last) == QLatin1Char(']'));
        if (!partial) {
            texts.append(current);
            current.clear();
            open = -1;
            last = -1;
        }
    }
    if (!current.isEmpty())
        texts.append(current);
    return texts;
}

bool CommentConsolidator::isPartialComment(const QString &text)
{
    return NodeTextParser(text).isPartialComment();
}
