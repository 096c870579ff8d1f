#pragma once

#include <QString>
#include <QStringList>

// Joins raw lines into node texts: lines after an unfinished bracket comment
// join it ("\n" between) until a joined text ends with its closing "]"
// (blanks after that "]" do not count).
class CommentConsolidator
{
public:
    CommentConsolidator() = default;

    // Linear in the total length, however long a comment runs.
    static QStringList convertComments(const QStringList &lines);
    static bool isPartialComment(const QString &text);
};
