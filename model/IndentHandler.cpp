/*
 * Measures a line's leading blanks, and builds an indentation of spaces from a count.
 */
#include "IndentHandler.h"

int IndentHandler::getNumSpaces(const QString &line)
{
    return getNumSpaces(QStringView(line));
}

int IndentHandler::getNumSpaces(QStringView line)
{
    qsizetype count = 0;
    // A tab counts like a space, so "\t  x" gives 3.
    while (count < line.size()
           && (line.at(count) == QLatin1Char(' ') || line.at(count) == QLatin1Char('\t')))
        ++count;
    // A line of blanks only has no indentation.
    if (count == line.size())
        return 0;
    return static_cast<int>(count);
}

QString IndentHandler::getIndentString(int count)
{
    // A count of 0 or less gives an empty string; 3 gives three spaces.
    return count <= 0 ? QString() : QString(count, QLatin1Char(' '));
}
