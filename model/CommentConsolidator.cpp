#include "CommentConsolidator.h"

#include "NodeTextParser.h"

QStringList CommentConsolidator::convertComments(const QStringList &lines)
{
    QStringList texts;
    QString current;
    // Position of the first "[" of the text under construction, -1 for none.
    // Tracked as lines are appended, so a comment that never closes does not
    // rescan its whole text for every further line.
    qsizetype open = -1;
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
        // Partial: a "[" was met and the text does not end with a "]" after it.
        const bool partial = open >= 0
                             && !(current.endsWith(QLatin1Char(']')) && current.size() - 1 > open);
        if (!partial) {
            texts.append(current);
            current.clear();
            open = -1;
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
