/*
 * Trims the front by Trim's U+0020 rule but the end only of space, tab, CR and LF, so a trailing
 * form feed stays.
 */
#include "Trimmer.h"

#include "Trim.h"

QString Trimmer::trimFromBeginning(const QString &text)
{
    return Trim::trimLeading(text);
}

QString Trimmer::trimFromEnd(const QString &text)
{
    const int end = getLegalCharFromEnd(text);
    // The text comes back unchanged when nothing trails.
    return end == text.size() ? text : text.left(end);
}

bool Trimmer::toBeRemoved(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
           || c == QLatin1Char('\n');
}

int Trimmer::getLegalCharFromEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && toBeRemoved(text.at(end - 1)))
        --end;
    return static_cast<int>(end);
}
