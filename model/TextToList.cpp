/*
 * Converts an editor text to lines, dropping CRs, and lines back to LF-ended texts.
 */
#include "TextToList.h"

QStringList TextToList::convert(const QString &text)
{
    QStringList lines;
    QString current;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            continue;
        // Each LF closes a line even when it is empty: "a\n\nb" gives "a", "" and "b".
        if (c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

QStringList TextToList::addNewlines(const QStringList &lines)
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString &line : lines)
        result.append(line + QLatin1Char('\n'));
    return result;
}
