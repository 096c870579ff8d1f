/*
 * Joins lines into one text, each line ending in "\n"; the size is counted first so the text
 * allocates once.
 */
#include "Converter_ListToStrings.h"

QString Converter_ListToStrings::convert(const QStringList &lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 1;
    text.reserve(size);
    for (const QString &line : lines) {
        text.append(line);
        text.append(QLatin1Char('\n'));
    }
    return text;
}
